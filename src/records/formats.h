// Number and text formats shared by the club and history files: the fixed
// decimal formats with a comma whatever the locale, the rating reader, the
// rating rule itself, and the positional byte sums behind every checksum.
//
// All text here is Windows-1251 bytes; positions count from 1 as in the file
// layouts. Pure functions, no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// x with six decimals and a comma, right-aligned in 10 characters:
// 0 -> "  0,000000", 12.25 -> " 12,250000", -1.5 -> " -1,500000".
std::string FormatFixed6(double x);

// x rounded to two decimals (ties to even), comma separator, "-" when x is
// negative, blanks in front up to `width`: 1.25 -> "1,25", 0.07 -> "0,07".
std::string FormatFixed2(double x, int width = 0);

// Reads a rating written with any decimal separator: the first character that
// is neither a blank, "-" nor a digit stands for the separator. Surrounding
// blanks are ignored. Empty or malformed text gives nothing.
std::optional<double> ParseRating(std::string_view text);

// The rating after match `matchNumber` (1 for a player's first): the running
// mean of result/20, kept to six decimals (ties to even) and limited to
// -99.99..99.99.
double StoredRating(int matchNumber, double previousRating, int score);

// Sums of byte values at positions 1..n (S1), at even positions (S2) and at
// positions divisible by 3 (S3).
struct ByteSums {
  std::int64_t s1 = 0, s2 = 0, s3 = 0;
};
ByteSums SumBytes(std::string_view text);

// `value` in decimal with zeros in front up to `digits`.
std::string ZeroPadded(std::int64_t value, int digits);

// Blanks in front (RightAligned) or behind (PaddedRight) up to `width`; text
// already as wide or wider is returned whole.
std::string RightAligned(std::string_view text, int width);
std::string PaddedRight(std::string_view text, int width);

// Padded with blanks and cut to exactly `width` bytes.
std::string FixedWidth(std::string_view text, int width);

// Strict decimal integer: optional "-", digits only, nothing else.
std::optional<long long> ParseInteger(std::string_view text);

// The same, blanks around the number allowed (numbers in fixed-width fields).
std::optional<long long> ParseField(std::string_view text);

// Control characters (below 32, and 127) replaced by blanks, so free text
// can never break a line-oriented file.
std::string WithoutControls(std::string_view text);

// Characters `from`..`from+count-1` (1-based) of `line`, cut at its end.
std::string_view Columns(std::string_view line, std::size_t from, std::size_t count);

}  // namespace records
