/*
 * Formats numbers and text for the fixed-width club and history files and reads them back. An
 * anonymous helper scales and rounds with ties to even for both decimal formats. The rating rule
 * and the byte sums feed the stored rating and the checksums. Every function works only on its
 * arguments.
 */
#include "records/formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "game/rounding.h"

namespace records {

namespace {

// Non-finite input gives 0. Clamping before scaling keeps the product inside int64 (1e12 * 1e6 =
// 1e18), so the cast cannot overflow.
std::int64_t roundScaled(double x, double scale, double limit) {
  if (!std::isfinite(x)) return 0;
  x = std::clamp(x, -limit, limit);
  return static_cast<std::int64_t>(game::RoundHalfEven(x * scale));
}

}  // namespace

std::string FormatFixed6(double x) {
  const std::int64_t n = roundScaled(x, 1e6, 1e12);
  const std::int64_t a = n < 0 ? -n : n;
  // Splits the scaled magnitude into whole and six-digit fraction, e.g. 12.25 -> 12250000 -> "12"
  // + "," + "250000". The sign follows the rounded value, so a tiny negative that rounds to 0
  // prints without "-".
  std::string text = std::to_string(a / 1000000) + "," + ZeroPadded(a % 1000000, 6);
  if (n < 0) text.insert(text.begin(), '-');
  return RightAligned(text, 10);
}

std::string FormatFixed2(double x, int width) {
  const std::int64_t n = roundScaled(x, 100.0, 1e15);
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string text;
  // Pads short digit strings to at least one whole digit, e.g. 0.07 -> 7 -> "0,07" and 1.25 -> 125
  // -> "1,25".
  if (digits.size() == 1)
    text = n == 0 ? "0,00" : "0,0" + digits;
  else if (digits.size() == 2)
    text = "0," + digits;
  else
    text = digits.substr(0, digits.size() - 2) + "," + digits.substr(digits.size() - 2);
  if (std::isfinite(x) && x < 0) text.insert(text.begin(), '-');
  return RightAligned(text, width);
}

std::optional<double> ParseRating(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    // Only the first foreign character becomes ".". A second separator stays, and from_chars then
    // stops short of end, so the text is rejected.
    if (c != ' ' && c != '-' && (c < '0' || c > '9')) {
      c = '.';
      break;
    }
  }
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const auto last = s.find_last_not_of(' ');
  const char* begin = s.data() + first;
  const char* end = s.data() + last + 1;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

double StoredRating(int matchNumber, double previousRating, int score) {
  double rating = previousRating;
  if (matchNumber >= 1 && std::isfinite(previousRating)) {
    const double k = matchNumber;
    // Running mean, e.g. match 3, previous 0.5, score 14: (2*0.5 + 0.7) * 1e6 / 3 = 566666.67 ->
    // 566667 -> 0.566667. A match number below 1 keeps the previous rating.
    rating = game::RoundHalfEven(((k - 1) * previousRating + score / 20.0) * 1e6 / k) / 1e6;
  }
  if (!std::isfinite(rating)) rating = 0;
  return std::clamp(rating, -99.99, 99.99);
}

ByteSums SumBytes(std::string_view text) {
  ByteSums sums;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int b = static_cast<unsigned char>(text[i]);
    // Positions are 1-based. For "ab": S1 = 97+98, S2 = 98, S3 = 0.
    const std::size_t pos = i + 1;
    sums.s1 += b;
    if (pos % 2 == 0) sums.s2 += b;
    if (pos % 3 == 0) sums.s3 += b;
  }
  return sums;
}

std::string ZeroPadded(std::int64_t value, int digits) {
  std::string text = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
  if (value < 0) text.insert(text.begin(), '-');
  return text;
}

std::string RightAligned(std::string_view text, int width) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width) out.insert(0, width - out.size(), ' ');
  return out;
}

std::string PaddedRight(std::string_view text, int width) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width) out.append(width - out.size(), ' ');
  return out;
}

std::string FixedWidth(std::string_view text, int width) {
  // A negative width cuts to empty and adds no padding.
  return PaddedRight(text.substr(0, static_cast<std::size_t>(std::max(width, 0))), width);
}

std::optional<long long> ParseInteger(std::string_view text) {
  // The length cap and the digit scan leave only overflow, which from_chars reports, for the range
  // check.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  long long value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<long long> ParseField(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = text.find_last_not_of(' ');
  return ParseInteger(text.substr(first, last - first + 1));
}

std::string WithoutControls(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = ' ';
  }
  return out;
}

std::string_view Columns(std::string_view line, std::size_t from, std::size_t count) {
  // A start of 0 or past the end gives an empty view rather than throwing.
  if (from < 1 || from > line.size()) return {};
  return line.substr(from - 1, count);
}

}  // namespace records
