// The wire vocabulary shared by the game's service calls and the server that
// answers them: the two request body forms, number formatting, the reply
// scanning rules and the helpers that keep stored values from adding
// structure to a composed reply.
//
// Request bodies are built from UTF-8 fields:
// - the text body joins "name=value" pairs with "&" and sends them as
//   Windows-1251 bytes with no escaping at all (callers keep "&" and "=" out
//   of the values by their input rules);
// - the list body percent-encodes every name and value from UTF-8 (A-Z, a-z,
//   0-9 and "*-._" as they are, space as "+", every other byte as "%XX" in
//   upper case) and puts two "&" between every two fields.
// Replies are Windows-1251 text scanned byte by byte (one byte, one
// character). Pure functions, no state, safe from any thread; nothing throws.
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// The constants this program identifies itself with.
inline constexpr int kGameId = 14;
inline constexpr int kChatListId = 100;
inline constexpr const char* kGameTag = "crdrv2";
inline constexpr const char* kVersion = "5.7f";
inline constexpr const char* kUserAgent = "ZelSpecAccess";
// The world-records lists: games of a cycle on the desktop, on phones, and
// of accounts.
inline constexpr int kDesktopListId = kGameId;
inline constexpr int kPhoneListId = kGameId + 100;
inline constexpr int kAccountListId = kGameId + 300;
// The id the statistics calls send.
constexpr int StatisticsId(int gameId) { return gameId <= 80 ? gameId : gameId + 720; }

enum class BodyForm { Text, List };

struct Field {
  std::string name;
  std::string value;  // UTF-8
  bool operator==(const Field&) const = default;
};

// --- Numbers as the requests write them ---------------------------------

std::string FormatInteger(long long value);
// Up to 15 significant digits, a point whatever the locale, never an
// exponent; |value| below 0.00001 (and a value that is not finite) is "0".
std::string FormatReal(double value);

// --- Request bodies -------------------------------------------------------

QByteArray EncodeTextBody(const std::vector<Field>& fields);
QByteArray EncodeListBody(const std::vector<Field>& fields);
QByteArray EncodeBody(BodyForm form, const std::vector<Field>& fields);
// Percent-encoding of one name or value of a list body.
QByteArray PercentEncode(std::string_view utf8);
// The inverse ("+" is a space); nothing for a broken "%" escape.
std::optional<QByteArray> PercentDecode(QByteArrayView encoded);

// --- Reply scanning (client side) -----------------------------------------

// R1: the two characters of `marker` anywhere, case as given ("token"
// contains "ok").
bool HasMarker(QByteArrayView reply, const char* marker);
// R2: the digits after the last "$" (a "$" that ends the reply opens
// nothing); nothing when there are none or they do not fit an int.
std::optional<int> NumberAfterLastDollar(QByteArrayView reply);
// R3: the text after the first "$" up to the next "$" or the end; nothing
// when no "$" opens a record.
std::optional<QByteArray> SingleRecord(QByteArrayView reply);
// R4: every "$" opens a record running to the next "*" or the end; at most
// `maxRecords` are taken.
QList<QByteArray> RecordList(QByteArrayView reply, int maxRecords = 10);
// The words of a record, split at every single `separator` (two in a row
// make an empty word).
QList<QByteArray> SplitWords(QByteArrayView record, char separator = ' ');
// Optional "-", decimal digits, a value that fits an int; nothing else.
std::optional<int> StrictInteger(QByteArrayView word);
// R5: the first character that is not a digit, "-" or space stands for the
// decimal separator; an empty word is 0.0; nothing when it does not convert.
std::optional<double> ReadReal(QByteArrayView word);
// R6: the text after the last "$" up to the next "#" has "ok" as its second
// and third characters.
bool ShortAcknowledgement(QByteArrayView reply);

// Fills record fields from the words of one record in order: word k goes to
// the k-th call (1-based). A missing word leaves the field alone; a number
// that does not convert marks the reading failed and stops it, so later
// fields keep their values too.
class WordReader {
 public:
  explicit WordReader(QList<QByteArray> words) : m_words(std::move(words)) {}
  void skip() { ++m_next; }
  void text(std::string& field);
  void integer(int& field);
  void real(double& field);
  void character(QChar& field);  // first character of the word, if any
  bool ok() const { return m_ok; }

 private:
  const QByteArray* nextWord();
  QList<QByteArray> m_words;
  int m_next = 0;
  bool m_ok = true;
};

// --- Reply composition (server side) --------------------------------------

// A value as one word of a space-separated record: space, "$", "*", "~" and
// control characters become "_" so that the value can neither split into
// two words nor open or close a record. "#" stays: no record reply is cut
// at "#". Windows-1251 bytes out; a character the code page lacks is "?".
QByteArray SafeWord(std::string_view utf8);
// A value of a "~"-separated record: like SafeWord, but spaces stay.
QByteArray SafeProfileValue(std::string_view utf8);
// In replies whose reader fails on the marker "no" anywhere, the "o" of
// every "no" inside a stored value becomes the Cyrillic "о" (U+043E), which
// looks the same to the player and cannot be mistaken for the marker.
std::string BreakNoMarker(std::string_view utf8);

// --- Request decoding (server side) ---------------------------------------

// The text and number conversions of incoming values.
std::optional<int> ParseIntegerValue(std::string_view utf8);
// Optional "-", digits, optionally "." and digits (the form FormatReal
// writes); nothing else.
std::optional<double> ParseRealValue(std::string_view utf8);

}  // namespace online
