/*
 * Checks that EncipherAddress gives text whose length is a multiple of four, and that
 * DecipherAddress turns it back into the same bytes, including for empty input and NUL or high
 * bytes. It also checks that a longer address does not show through and that the result depends
 * only on the input.
 */
#include "records/address_cipher.h"

#include <gtest/gtest.h>

namespace records {
namespace {

TEST(AddressCipher, RoundTripsAndHidesThePlainText) {
  const std::string cases[] = {"", "h", "ht", "http://127.0.0.1:8064/rivlet/records.php",
                               std::string("\0\xFF\x80", 3)};
  for (const std::string& plain : cases) {
    const std::string text = EncipherAddress(plain);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(DecipherAddress(text), plain);
    if (plain.size() > 4) {
      EXPECT_EQ(text.find("127.0.0.1"), std::string::npos);
    }
  }
  // The same address always gives the same text (it is stored, not salted).
  EXPECT_EQ(EncipherAddress("abc"), EncipherAddress("abc"));
  EXPECT_NE(EncipherAddress("abc"), EncipherAddress("abd"));
}

// Wrong lengths, misplaced padding, foreign characters and a line end are all refused.
TEST(AddressCipher, RejectsTextThatIsNotBase64) {
  for (const char* bad : {"abc", "ab=c", "a===", "ab*d", "=abc", "ab==ab==", "Zm9v\n"})
    EXPECT_FALSE(DecipherAddress(bad).has_value()) << bad;
}

}  // namespace
}  // namespace records
