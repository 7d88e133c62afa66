#include "server/storage/limits.h"

#include <QStringView>

namespace server::storage {
namespace {

bool isLatin(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isNameSign(char32_t c) {
  switch (c) {
    case U'!': case U'(': case U')': case U',': case U'-': case U'.': case U'@': case U'_':
      return true;
    default:
      return false;
  }
}
bool isCyrillic(char32_t c) {
  return (c >= U'\u0410' && c <= U'\u044F') || c == U'\u0401' || c == U'\u0451';
}
// Controls of both ranges and the surrogate halves a broken UTF-16 string
// leaves behind: none of them belongs in a stored text, and NUL is refused by
// one backend while the other would keep it.
bool isPrintable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c <= 0x10FFFF;
}

bool allowed(char32_t c, TextKind kind) {
  switch (kind) {
    case TextKind::AccountNick:
      return isLatin(c) || isDigit(c) || isNameSign(c);
    case TextKind::Name:
      return isLatin(c) || isDigit(c) || isNameSign(c) || isCyrillic(c);
    case TextKind::Password:
      return isPrintable(c) && c != U' ' && c != U'#' && c != U'$';
    case TextKind::Word:
      return isPrintable(c) && c != U' ' && c != U'$' && c != U'*' && c != U'~';
    case TextKind::Line:
      return isPrintable(c) && c != U'$' && c != U'*' && c != U'~';
  }
  return false;
}

}  // namespace

bool isValid(const QString& value, FieldRule rule) {
  // Cheap refusal before walking a megabyte of text.
  if (value.size() > 2 * rule.maxLength) return false;
  int length = 0;
  const QChar* it = value.constData();
  const QChar* end = it + value.size();
  while (it != end) {
    char32_t c = it->unicode();
    if (it->isHighSurrogate() && it + 1 != end && (it + 1)->isLowSurrogate()) {
      c = QChar::surrogateToUcs4(*it, *(it + 1));
      ++it;
    }
    ++it;
    if (!allowed(c, rule.kind)) return false;
    ++length;
  }
  return length >= rule.minLength && length <= rule.maxLength;
}

}  // namespace server::storage
