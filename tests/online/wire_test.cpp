// Body forms, number formatting and the reply scanning rules, byte for byte.
#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <locale>

#include "online/wire.h"

using namespace online;

TEST(Wire, ListBodyEncodesSpaceAsPlusOthersAsUpperHexAndDoublesTheSeparator) {
  // Spaces become "+", the reserved "&" and "=" become %26 and %3D, and fields are joined with
  // "&&".
  const std::vector<Field> fields = {{"nick", "Ann Lee"}, {"pw", "a&b=c"}, {"label0", "0"}};
  EXPECT_EQ(EncodeListBody(fields), QByteArray("nick=Ann+Lee&&pw=a%26b%3Dc&&label0=0"));
}

TEST(Wire, PercentEncodingKeepsOnlyTheUnreservedSet) {
  EXPECT_EQ(PercentEncode("AZaz09*-._"), QByteArray("AZaz09*-._"));
  // "~" and "%" are escaped too, and non-ASCII text is escaped byte by byte in uppercase hex.
  EXPECT_EQ(PercentEncode("~!#$%+/@\xC3\xA9"), QByteArray("%7E%21%23%24%25%2B%2F%40%C3%A9"));
  EXPECT_EQ(PercentEncode("\xD0\x98\xD1\x8F"), QByteArray("%D0%98%D1%8F"));  // "Ия" as UTF-8
}

TEST(Wire, TextBodyIsRawCp1251WhileListBodyIsPercentEncodedUtf8) {
  const std::vector<Field> fields = {{"nick", "\xD0\x98\xD1\x8F"}, {"city", "a b&c"}};
  // The same fields give different bytes per form. The text body leaves space and "&" raw and
  // turns each character into a single byte, while the list body escapes all three.
  EXPECT_EQ(EncodeTextBody(fields), QByteArray("nick=\xC8\xFF&city=a b&c"));
  EXPECT_EQ(EncodeListBody(fields), QByteArray("nick=%D0%98%D1%8F&&city=a+b%26c"));
}

TEST(Wire, PercentDecodeUndoesEncodingAndRejectsBrokenEscapes) {
  const std::string sample = "x y&z=%\xD0\x98*";
  EXPECT_EQ(PercentDecode(PercentEncode(sample)), QByteArray::fromStdString(sample));
  // A broken escape makes the whole decode return an empty optional. Hex digits are accepted in
  // either case.
  for (const char* broken : {"%", "%4", "%G1", "ab%zz", "%%"}) EXPECT_FALSE(PercentDecode(broken)) << broken;
  EXPECT_EQ(PercentDecode("%4a%4A"), QByteArray("JJ"));
}

TEST(Wire, RealsUseAPointUpToFifteenDigitsAndZeroBelowTheThreshold) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2.5, "2.5"},           {-2.5, "-2.5"},           {0.0, "0"},           {0.000009999, "0"},
      {-0.000009, "0"},       {0.00001, "0.00001"},     {1.0 / 3, "0.333333333333333"},
      {1234.5, "1234.5"},     {100.0, "100"},           {123456789012.345, "123456789012.345"},
      {-0.1, "-0.1"},         {9.9999999999999999, "10"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value), c.text) << c.value;
  EXPECT_EQ(FormatInteger(-42), "-42");
  EXPECT_EQ(FormatInteger(7), "7");
}

TEST(Wire, RealsKeepTheirPointUnderACommaLocale) {
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The comma is installed both as the C++ global locale and as Qt's default. Both are restored
  // afterwards so later tests see the original locales.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
  const QLocale qtBefore;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(FormatReal(2.5), "2.5");
  EXPECT_EQ(ReadReal("2.5"), 2.5);
  EXPECT_EQ(ReadReal("-1234.75"), -1234.75);
  std::locale::global(before);
  QLocale::setDefault(qtBefore);
}

TEST(Wire, MarkersAreFoundAnywhereInTheirCase) {
  // A plain case-sensitive substring search, so "kinosaal" contains "no".
  EXPECT_TRUE(HasMarker("token", "ok"));
  EXPECT_TRUE(HasMarker("$ok#", "ok"));
  EXPECT_FALSE(HasMarker("OK", "ok"));
  EXPECT_FALSE(HasMarker("o k", "ok"));
  EXPECT_TRUE(HasMarker("kinosaal", "no"));
}

// The leading digits of the text after the last "$" with text after it are read, and whatever
// follows them is ignored.
TEST(Wire, NumberAfterTheLastDollar) {
  const struct {
    const char* reply;
    std::optional<int> number;
  } cases[] = {
      {"$12$345", 345},         // only the last "$" counts
      {"abc$0042", 42},         // digits running to the very end
      {"$77 is$", 77},          // a final "$" opens nothing: the one before counts
      {"$12$x3", std::nullopt}, // a letter after the last "$"
      {"123", std::nullopt},    // no "$" at all
      {"$", std::nullopt},
      {"$5#tail", 5},
      {"$99999999999", std::nullopt},  // does not fit: a failure, not a wrapped value
  };
  for (const auto& c : cases) EXPECT_EQ(NumberAfterLastDollar(c.reply), c.number) << c.reply;
}

// The record runs from the first "$" to the next "$" or the end, and is absent when nothing
// follows the "$". SplitWords keeps empty words from doubled or trailing separators.
TEST(Wire, SingleRecordRunsFromTheFirstDollarToTheNext) {
  EXPECT_EQ(SingleRecord("head$a b c$d"), QByteArray("a b c"));
  EXPECT_EQ(SingleRecord("$a b*"), QByteArray("a b*"));
  EXPECT_EQ(SingleRecord("none"), std::nullopt);
  EXPECT_EQ(SingleRecord("only at the end$"), std::nullopt);
  EXPECT_EQ(SplitWords("a  b "), (QList<QByteArray>{"a", "", "b", ""}));
  EXPECT_EQ(SplitWords("x~~y", '~'), (QList<QByteArray>{"x", "", "y"}));
}

// Each record starts at a "$" and ends at the next "*" or the end; text between a "*" and the next
// "$" is dropped. Of the twelve records, only 0 through 9 are kept.
TEST(Wire, RecordListTakesEveryDollarToTheNextStarAndStopsAtTen) {
  EXPECT_EQ(RecordList("$a b*junk$c*$d"), (QList<QByteArray>{"a b", "c", "d"}));
  QByteArray many;
  for (int i = 0; i < 12; ++i) many += "$" + QByteArray::number(i) + "*";
  const QList<QByteArray> ten = RecordList(many);
  ASSERT_EQ(ten.size(), 10);
  EXPECT_EQ(ten.back(), "9");
  EXPECT_TRUE(RecordList("no records$").isEmpty());
}

// The accepted range is exactly that of int: "2147483648" is one past the maximum and fails, while
// the minimum parses. Leading zeros are allowed.
TEST(Wire, IntegersAreStrict) {
  for (const char* bad : {"", " 1", "1 ", "+1", "1.0", "0x10", "2147483648", "-", "1e3"})
    EXPECT_FALSE(StrictInteger(bad)) << bad;
  EXPECT_EQ(StrictInteger("-2147483648"), std::numeric_limits<int>::min());
  EXPECT_EQ(StrictInteger("007"), 7);
}

// Only the first character that is not a digit or a leading minus is turned into the point. An
// empty word reads as 0, and "1e" reads as 1.
TEST(Wire, RealWordsTakeTheirFirstOddCharacterAsTheSeparator) {
  const struct {
    const char* word;
    std::optional<double> value;
  } cases[] = {
      {"2.5", 2.5}, {"2,5", 2.5}, {"-0.25", -0.25}, {"", 0.0}, {"17", 17.0},
      {"1x5", 1.5},                  // any odd character stands for the separator
      {"1.2.3", std::nullopt},       // only the first one is replaced
      {"1e", 1.0}, {"abc", std::nullopt}, {"-", std::nullopt}, {"1,5e2x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadReal(c.word), c.value) << c.word;
}

// Takes the text after the last "$", or the one before it when the last "$" ends the reply, and
// needs "ok" at its second and third characters.
TEST(Wire, ShortAcknowledgementWantsOkAsSecondAndThirdCharacter) {
  const struct {
    const char* reply;
    bool ok;
  } cases[] = {
      {"$ ok#", true},  {"$ok#", false},     {"$xok", true},      {"junk$ ok", true},
      {"$ ok#$ no#", false},  // only the last "$" counts
      {"$ ok#$", true},       // ... unless it ends the reply
      {"$ o#k", false},  {" ok", false},      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortAcknowledgement(c.reply), c.ok) << c.reply;
}

// A failed word leaves its target untouched and stops every later read. Running out of words is
// not a failure and leaves the remaining targets alone.
TEST(Wire, WordReaderStopsAtTheFirstBadNumberAndLeavesMissingWordsAlone) {
  int a = -1, b = -1, c = -1;
  std::string t = "keep";
  WordReader w(SplitWords("5 x 7"));
  w.integer(a);
  w.integer(b);
  w.integer(c);
  w.text(t);
  EXPECT_FALSE(w.ok());
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(t, "keep");

  WordReader shortRecord(SplitWords("9"));
  shortRecord.integer(a);
  shortRecord.integer(b);
  EXPECT_TRUE(shortRecord.ok());
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, -1);
}

TEST(Wire, SafeWordsCannotSplitOpenOrCloseARecord) {
  // Space, "$", "*", "~" and control bytes become "_", while "#" stays. Profile values keep their
  // spaces.
  EXPECT_EQ(SafeWord("a b$c*d~e#f"), QByteArray("a_b_c_d_e#f"));
  EXPECT_EQ(SafeWord(std::string("x\0y\n", 4)), QByteArray("x_y_"));
  EXPECT_EQ(SafeWord("\xD0\x98\xD1\x8F"), QByteArray("\xC8\xFF"));
  EXPECT_EQ(SafeProfileValue("two words~$"), QByteArray("two words__"));
  // The "o" of each lowercase "no" is replaced by a two-byte UTF-8 sequence so the marker search
  // no longer finds it; "None" and "on" stay.
  EXPECT_EQ(BreakNoMarker("Sonora no"), "Son\xD0\xBEra n\xD0\xBE");
  EXPECT_EQ(BreakNoMarker("None on"), "None on");
}

TEST(Wire, IncomingNumbersAcceptOnlyTheFormsWeWrite) {
  // Incoming reals take only an optional minus, digits, and an optional point with digits on both
  // sides, unlike the looser ReadReal.
  EXPECT_EQ(ParseRealValue("2.5"), 2.5);
  EXPECT_EQ(ParseRealValue("-3"), -3.0);
  for (const char* bad : {"", "2,5", ".5", "5.", "1e5", "inf", "nan", "--1", " 1"})
    EXPECT_FALSE(ParseRealValue(bad)) << bad;
  EXPECT_EQ(ParseIntegerValue("-12"), -12);
  EXPECT_FALSE(ParseIntegerValue("12a"));
}
