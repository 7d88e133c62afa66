/*
 * Checks the text and number helpers from records/formats.h against tables of inputs and expected
 * results. It covers fixed-width six- and two-decimal text with a comma, parsing ratings back, the
 * stored running-mean rating, positional byte sums and strict integer parsing. Each table is
 * walked in a loop, and the failing input is streamed into the message.
 */
#include "records/formats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace records {
namespace {

TEST(FormatFixed6, SixDecimalsWithACommaInTenCharacters) {
  // Output is always ten characters, right-aligned. Values that round to zero, such as -0.0000001,
  // and NaN print as a plain zero with no minus sign.
  const std::pair<double, const char*> cases[] = {
      {0, "  0,000000"},        {0.5, "  0,500000"},    {12.25, " 12,250000"},
      {-1.5, " -1,500000"},     {0.0123456, "  0,012346"}, {99.99, " 99,990000"},
      {-99.99, "-99,990000"},   {-0.0000001, "  0,000000"}, {NAN, "  0,000000"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(FormatFixed6(x), text) << x;
}

TEST(FormatFixed2, TwoDecimalsWithACommaAndTiesToEven) {
  struct Case {
    double x;
    int width;
    const char* text;
  };
  // Width 0 adds no padding, and a wider value such as 1234567.891 at width 6 is not cut. 0.125
  // and 0.375 are exact in binary, so "0,12" and "0,38" show halves going to the even hundredth.
  const Case cases[] = {
      {1.25, 0, "1,25"},    {-0.5, 0, "-0,50"},   {0.07, 0, "0,07"},
      {0, 0, "0,00"},       {0, 10, "      0,00"}, {-0.5, 10, "     -0,50"},
      {1.25, 10, "      1,25"}, {123.456, 6, "123,46"}, {0.125, 0, "0,12"},
      {0.375, 0, "0,38"},   {-12.3, 6, "-12,30"},  {1234567.891, 6, "1234567,89"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed2(c.x, c.width), c.text) << c.x;
}

TEST(ParseRating, AnySeparatorAndSurroundingBlanks) {
  const std::pair<const char*, double> good[] = {
      {"  0,012346", 0.012346}, {" -1,500000", -1.5}, {"12.25", 12.25},
      {"7", 7},                 {" 3,5 ", 3.5},       {"-99,990000", -99.99},
  };
  for (const auto& [text, value] : good) {
    ASSERT_TRUE(ParseRating(text).has_value()) << text;
    EXPECT_DOUBLE_EQ(*ParseRating(text), value) << text;
  }
  // Rejects blank text, more than one separator, a lone sign, inner blanks, infinity and NaN
  // words, and trailing letters.
  for (const char* bad : {"", "   ", "##########", "1,2,3", "-", "1 2", "inf", "nan", "0,5x"})
    EXPECT_FALSE(ParseRating(bad).has_value()) << bad;
}

TEST(StoredRating, RunningMeanKeptToSixDecimalsAndLimited) {
  struct Case {
    int k;
    double previous;
    int score;
    double rating;
  };
  // The cases fit ((k-1)·previous + score/20)/k, rounded to six decimals and limited to ±99.99.
  // For example, k=3, previous 1, score 1 gives (2 + 0.05)/3 = 0.683333.
  const Case cases[] = {
      {1, 0, 25, 1.25},         {2, 1.25, -25, 0},        {3, 1, 1, 0.683333},
      {1, 0, 5000, 99.99},      {1, 0, -5000, -99.99},    {7, 0.5, 0, 0.428571},
      // half a millionth goes to the even millionth
      {2, 0.000001, 0, 0},      {2, 0.000003, 0, 0.000002},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StoredRating(c.k, c.previous, c.score), c.rating) << c.k;
}

TEST(SumBytes, PositionsCountFromOne) {
  // s1 sums every byte, s2 the bytes at even positions (2, 4, 6) and s3 those at positions
  // divisible by three (3, 6).
  const ByteSums s = SumBytes("abcdef");  // 97..102
  EXPECT_EQ(s.s1, 97 + 98 + 99 + 100 + 101 + 102);
  EXPECT_EQ(s.s2, 98 + 100 + 102);
  EXPECT_EQ(s.s3, 99 + 102);
  EXPECT_EQ(SumBytes("\xFF").s1, 255);  // bytes count unsigned
}

TEST(Integers, StrictAndFieldForms) {
  EXPECT_EQ(ParseInteger("042"), 42);
  EXPECT_EQ(ParseInteger("-7"), -7);
  // ParseInteger accepts only an optional minus and digits that fit. ParseField also allows
  // leading blanks, but not inner ones.
  for (const char* bad : {"", "-", " 1", "1 ", "+1", "0x10", "1e3", "99999999999999999999"})
    EXPECT_FALSE(ParseInteger(bad).has_value()) << bad;
  EXPECT_EQ(ParseField("   -12"), -12);
  EXPECT_FALSE(ParseField("  ").has_value());
  EXPECT_FALSE(ParseField(" 1 2").has_value());
}

}  // namespace
}  // namespace records
