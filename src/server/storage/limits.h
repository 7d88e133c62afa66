// The length and character rules every stored text passes, shared with the
// request handlers so they can refuse a value before it reaches storage.
//
// Replies are plain text in which " ", "$", "*", "~" and "#" separate or
// mark fields, with no escaping, so a stored value containing one of them
// could forge fields in somebody else's reply. Each field therefore has a
// kind that says which characters it may hold, and a maximum length in
// characters. Values are refused, never truncated. Pure functions.
#pragma once

#include <QString>

namespace server::storage {

enum class TextKind {
  // An account nick: Latin letters, digits and ! ( ) , - . @ _ only.
  AccountNick,
  // A name shown in lists (passport nick, city): as AccountNick, plus
  // Cyrillic letters.
  Name,
  // A password: any printable character but space, "#", "$"; the reply never
  // carries it.
  Password,
  // One word of a reply (country, code, sex, version, date, reserved
  // fields): printable, no space, "$", "*", "~".
  Word,
  // Free text read up to the next "$" or "~" (profile fields, server
  // message): printable with spaces, no "$", "*", "~".
  Line,
};

struct FieldRule {
  TextKind kind;
  int minLength;
  int maxLength;  // in characters (code points)
};

namespace field {
inline constexpr FieldRule kAccountNick{TextKind::AccountNick, 2, 12};
inline constexpr FieldRule kPassword{TextKind::Password, 4, 12};
inline constexpr FieldRule kCity{TextKind::Name, 2, 15};
inline constexpr FieldRule kEmail{TextKind::Word, 0, 30};
inline constexpr FieldRule kCountry1{TextKind::Word, 0, 32};
inline constexpr FieldRule kCountry2{TextKind::Word, 0, 8};
inline constexpr FieldRule kSex{TextKind::Word, 1, 1};
inline constexpr FieldRule kDateR{TextKind::Word, 0, 20};
inline constexpr FieldRule kReserved{TextKind::Word, 0, 32};
inline constexpr FieldRule kPassportNick{TextKind::Name, 1, 12};
inline constexpr FieldRule kRecordCity{TextKind::Name, 1, 15};
inline constexpr FieldRule kRecordWord{TextKind::Word, 0, 32};
inline constexpr FieldRule kChatStamp{TextKind::Word, 0, 64};
inline constexpr FieldRule kChatText{TextKind::Word, 1, 80};
inline constexpr FieldRule kServerMessage{TextKind::Line, 0, 200};
inline constexpr FieldRule kIp{TextKind::Line, 0, 64};
}  // namespace field

// The profile fields' limits, in Profile's member order.
inline constexpr int kProfileLimits[14] = {20, 20, 50, 20, 50, 50, 50,
                                           50, 50, 50, 60, 50, 50, 50};

// True when `value` satisfies `rule`.
bool isValid(const QString& value, FieldRule rule);

}  // namespace server::storage
