// The field rules: which characters each kind of field may hold and how its
// length counts.
#include "server/storage/limits.h"

#include <gtest/gtest.h>

namespace {

using namespace server::storage;

// Checks isValid directly against the field rules, with no storage involved: each case pairs a
// string with a rule from field, or a hand-built FieldRule, and the expected verdict. The cases
// cover which characters each kind allows, the refusal of controls, separators and lone
// surrogates, an empty email passing while empty chat text does not, and lengths counted in
// characters rather than UTF-16 code units.
TEST(Limits, EachKindAcceptsItsCharactersAndRefusesSeparatorsAndControls) {
  struct Case {
    QString value;
    FieldRule rule;
    bool valid;
  };
  // The first nick fails only on its 14 characters; the 11-character one with the same punctuation
  // passes.
  const Case cases[] = {
      {QStringLiteral("Ivan_77(!),-.@"), field::kAccountNick, false},  // 14 characters
      {QStringLiteral("Iv(!),-.@_7"), field::kAccountNick, true},
      {QStringLiteral("Иван"), field::kAccountNick, false},
      {QStringLiteral("Иван"), field::kPassportNick, true},
      {QStringLiteral("Ёлка-ёлка"), field::kCity, true},
      {QStringLiteral("New York"), field::kCity, false},
      {QStringLiteral("Tōkyō"), field::kCity, false},
      {QStringLiteral("pass#"), field::kPassword, false},
      {QStringLiteral("pa&s=%ш"), field::kPassword, true},
      {QStringLiteral("a b"), field::kRecordWord, false},
      {QStringLiteral("#"), field::kRecordWord, true},
      {QStringLiteral("a~b"), field::kRecordWord, false},
      {QStringLiteral("a*b"), field::kServerMessage, false},
      {QStringLiteral("with spaces, fine"), field::kServerMessage, true},
      {QStringLiteral("tab\there"), field::kServerMessage, false},
      {QString(QChar(0x7F)), field::kRecordWord, false},
      {QString(QChar(0x98)), field::kRecordWord, false},
      {QString(QChar(0xDC00)), field::kRecordWord, false},
      {QString(), field::kEmail, true},
      {QString(), field::kChatText, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isValid(c.value, c.rule), c.valid) << c.value.toStdString();
  }
}

TEST(Limits, LengthCountsCharactersNotCodeUnits) {
  const QString emoji = QStringLiteral("\U0001F600");  // two UTF-16 units
  // A rule allowing at most two characters: two emoji are four code units yet pass, and a third
  // character fails.
  const FieldRule two{TextKind::Word, 1, 2};
  EXPECT_TRUE(isValid(emoji + emoji, two));
  EXPECT_FALSE(isValid(emoji + emoji + QStringLiteral("a"), two));
  // The caps are 12 characters for an account nick and 15 for a city.
  EXPECT_TRUE(isValid(QString(12, QLatin1Char('n')), field::kAccountNick));
  EXPECT_FALSE(isValid(QString(13, QLatin1Char('n')), field::kAccountNick));
  EXPECT_TRUE(isValid(QString(15, QChar(0x0416)), field::kCity));
  EXPECT_FALSE(isValid(QString(16, QChar(0x0416)), field::kCity));
}

}  // namespace
