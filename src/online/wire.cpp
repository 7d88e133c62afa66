/*
 * Implements the shared wire helpers as pure functions: number formatting, the two request body
 * encoders and percent-decoding, the reply scanners that find records by "$", "*" and "#", and the
 * sanitisers for composed replies. StrictInteger underlies both NumberAfterLastDollar and the
 * server's ParseIntegerValue. WordReader walks the words of one record through a single cursor and
 * a sticky ok flag, so fields must be read in word order.
 */
#include "online/wire.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <limits>

#include "game/cp1251.h"

namespace online {

namespace {

// Borrows the bytes as a string_view without copying, so the view lasts only as long as `bytes`
// does.
std::string_view View(QByteArrayView bytes) { return {bytes.data(), size_t(bytes.size())}; }

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

// The last "$" that opens something: never the reply's final character.
qsizetype LastOpeningDollar(QByteArrayView reply) {
  // A "$" that ends the reply is passed over for the one before it: "ab$12$" gives 2, and a reply
  // that is only "$" gives -1.
  qsizetype i = reply.lastIndexOf('$');
  if (i >= 0 && i == reply.size() - 1) i = reply.first(i).lastIndexOf('$');
  return i;
}

QByteArray Replace(std::string_view utf8, std::string_view structure) {
  std::string out(utf8);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    // Works on the UTF-8 bytes before conversion: every byte of a multi-byte character is 0x80 or
    // above and never equals a control or structure character, so only ASCII bytes are replaced.
    if (u < 0x20 || u == 0x7f || structure.find(c) != std::string_view::npos) c = '_';
  }
  return QByteArray::fromStdString(game::ToCp1251(out));
}

}  // namespace

std::string FormatInteger(long long value) { return std::to_string(value); }

std::string FormatReal(double value) {
  // Tiny values, NaN and infinity print as "0" before log10 could see a zero or non-finite input.
  if (!std::isfinite(value) || std::fabs(value) < 0.00001) return "0";
  // Fixed notation with as many decimals as leave 15 significant digits.
  const int magnitude = int(std::floor(std::log10(std::fabs(value))));
  // E.g. 123.456 has magnitude 2, so 12 decimals give "123.456000000000", trimmed below to
  // "123.456"; 1e20 gets 0 decimals.
  const int decimals = std::max(0, 14 - magnitude);
  // The largest finite double has 309 integer digits and gets 0 decimals, and the smallest
  // magnitude that reaches here, -5, gets 19, so 400 bytes hold any result.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

QByteArray EncodeTextBody(const std::vector<Field>& fields) {
  std::string text;
  for (const Field& f : fields) {
    if (!text.empty()) text += '&';
    // Values go in unescaped, so an "&" or "=" inside one would shift the pairs on the other side.
    text += f.name + '=' + f.value;
  }
  return QByteArray::fromStdString(game::ToCp1251(text));
}

QByteArray PercentEncode(std::string_view utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(qsizetype(utf8.size()));
  // E.g. "a b/é" becomes "a+b%2F%C3%A9": the space turns into "+", while "/" and both UTF-8 bytes
  // of "é" are escaped.
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += char(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::optional<QByteArray> PercentDecode(QByteArrayView encoded) {
  QByteArray out;
  out.reserve(encoded.size());
  for (qsizetype i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both hex digits must exist: "%4" at the end, or a lone "%", yields nothing rather than a
      // partial byte.
      if (i + 2 >= encoded.size()) return std::nullopt;
      int value = 0;
      for (int k = 1; k <= 2; ++k) {
        const char h = encoded[i + k];
        int d = -1;
        if (h >= '0' && h <= '9') d = h - '0';
        else if (h >= 'A' && h <= 'F') d = h - 'A' + 10;
        else if (h >= 'a' && h <= 'f') d = h - 'a' + 10;
        if (d < 0) return std::nullopt;
        value = value * 16 + d;
      }
      out += char(value);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

QByteArray EncodeListBody(const std::vector<Field>& fields) {
  QByteArray body;
  for (const Field& f : fields) {
    if (!body.isEmpty()) body += "&&";
    body += PercentEncode(f.name) + '=' + PercentEncode(f.value);
  }
  return body;
}

QByteArray EncodeBody(BodyForm form, const std::vector<Field>& fields) {
  return form == BodyForm::Text ? EncodeTextBody(fields) : EncodeListBody(fields);
}

bool HasMarker(QByteArrayView reply, const char* marker) { return reply.contains(QByteArrayView(marker)); }

std::optional<int> NumberAfterLastDollar(QByteArrayView reply) {
  const qsizetype dollar = LastOpeningDollar(reply);
  if (dollar < 0) return std::nullopt;
  qsizetype end = dollar + 1;
  while (end < reply.size() && reply[end] >= '0' && reply[end] <= '9') ++end;
  if (end == dollar + 1) return std::nullopt;
  return StrictInteger(reply.sliced(dollar + 1, end - dollar - 1));
}

std::optional<QByteArray> SingleRecord(QByteArrayView reply) {
  const qsizetype dollar = reply.indexOf('$');
  // Only the first "$" counts, and if it is the last byte no record follows it; "$abc$def" gives
  // "abc".
  if (dollar < 0 || dollar == reply.size() - 1) return std::nullopt;
  qsizetype end = reply.indexOf('$', dollar + 1);
  if (end < 0) end = reply.size();
  return reply.sliced(dollar + 1, end - dollar - 1).toByteArray();
}

QList<QByteArray> RecordList(QByteArrayView reply, int maxRecords) {
  QList<QByteArray> records;
  // The i < size - 1 test stops at a "$" that ends the reply. Records end at "*", not at the next
  // "$", so "$a$b" gives "a$b" and "b".
  for (qsizetype i = reply.indexOf('$'); i >= 0 && i < reply.size() - 1 && records.size() < maxRecords;
       i = reply.indexOf('$', i + 1)) {
    qsizetype end = reply.indexOf('*', i + 1);
    if (end < 0) end = reply.size();
    records.append(reply.sliced(i + 1, end - i - 1).toByteArray());
  }
  return records;
}

QList<QByteArray> SplitWords(QByteArrayView record, char separator) {
  return record.toByteArray().split(separator);
}

std::optional<int> StrictInteger(QByteArrayView word) {
  int value = 0;
  const std::string_view text = View(word);
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes an optional "-" but no "+" or leading spaces, and the end check rejects
  // trailing text: "12a" and "+5" both give nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ReadReal(QByteArrayView word) {
  if (word.isEmpty()) return 0.0;
  std::string text(View(word));
  for (char& c : text) {
    // Only the first such character is rewritten: "3,14" reads 3.14, while "1,2,3" becomes "1.2,3"
    // and fails the end check.
    if (!(c >= '0' && c <= '9') && c != '-' && c != ' ') {
      c = '.';  // the decimal separator, whatever the locale calls it
      break;
    }
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool ShortAcknowledgement(QByteArrayView reply) {
  const qsizetype dollar = LastOpeningDollar(reply);
  if (dollar < 0) return false;
  QByteArrayView rest = reply.sliced(dollar + 1);
  const qsizetype hash = rest.indexOf('#');
  if (hash >= 0) rest = rest.first(hash);
  // The byte before "ok" may be anything: "$1ok#x" is accepted, "$ok" is not.
  return rest.size() >= 3 && rest[1] == 'o' && rest[2] == 'k';
}

const QByteArray* WordReader::nextWord() {
  // The cursor advances even when no word is returned, so the k-th call always maps to word k;
  // once m_ok is false, every later call returns null.
  const int k = m_next++;
  if (!m_ok || k >= m_words.size()) return nullptr;
  return &m_words[k];
}

void WordReader::text(std::string& field) {
  if (const QByteArray* w = nextWord()) field = game::FromCp1251(View(*w));
}

void WordReader::integer(int& field) {
  if (const QByteArray* w = nextWord()) {
    if (const auto v = StrictInteger(*w)) field = *v;
    else m_ok = false;
  }
}

void WordReader::real(double& field) {
  if (const QByteArray* w = nextWord()) {
    if (const auto v = ReadReal(*w)) field = *v;
    else m_ok = false;
  }
}

void WordReader::character(QChar& field) {
  if (const QByteArray* w = nextWord(); w && !w->isEmpty()) {
    const QString text = QString::fromStdString(game::FromCp1251(View(w->first(1))));
    field = text.at(0);
  }
}

QByteArray SafeWord(std::string_view utf8) { return Replace(utf8, " $*~"); }

QByteArray SafeProfileValue(std::string_view utf8) { return Replace(utf8, "$~"); }

std::string BreakNoMarker(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 8);
  for (size_t i = 0; i < utf8.size(); ++i) {
    // The test looks at the input, not the output, so every "o" after an "n" is replaced: "nono"
    // changes both, while "No" and "nO" stay.
    if (utf8[i] == 'o' && i > 0 && utf8[i - 1] == 'n') out += "\xD0\xBE";  // U+043E
    else out += utf8[i];
  }
  return out;
}

std::optional<int> ParseIntegerValue(std::string_view utf8) {
  return StrictInteger(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

std::optional<double> ParseRealValue(std::string_view utf8) {
  // The hand-written scan admits only "-", digits and an optional point followed by digits, so
  // "1.", ".5", "+1" and "1e3" are refused before from_chars runs.
  size_t i = 0;
  if (i < utf8.size() && utf8[i] == '-') ++i;
  const size_t digits = i;
  while (i < utf8.size() && utf8[i] >= '0' && utf8[i] <= '9') ++i;
  if (i == digits) return std::nullopt;
  if (i < utf8.size() && utf8[i] == '.') {
    const size_t fraction = ++i;
    while (i < utf8.size() && utf8[i] >= '0' && utf8[i] <= '9') ++i;
    if (i == fraction) return std::nullopt;
  }
  if (i != utf8.size()) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace online
