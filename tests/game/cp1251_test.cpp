#include "game/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace game {
namespace {

// The system's own converter as the reference for every assigned byte.
std::string viaIconv(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = bytes, out(bytes.size() * 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  const size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - ol);
  return out;
}

TEST(Cp1251, EveryAssignedByteDecodesAsTheSystemConverterDoesAndRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;
    const std::string byte(1, static_cast<char>(b));
    const std::string reference = viaIconv(byte);
    if (reference.empty()) GTEST_SKIP() << "no CP1251 in this system's iconv";
    EXPECT_EQ(FromCp1251(byte), reference) << "byte " << b;
    EXPECT_EQ(ToCp1251(FromCp1251(byte)), byte) << "byte " << b;
  }
}

// The unassigned byte too: text read from a file writes back the bytes it
// came as, whatever they are.
TEST(Cp1251, EveryByteStringRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToCp1251(FromCp1251(all)), all);
  EXPECT_EQ(FromCp1251("\x98"), "\xC2\x98");  // U+0098, the C1 control at the byte's place
  EXPECT_EQ(ToCp1251("\xEF\xBF\xBD"), "?");   // U+FFFD is no stand-in for a byte
}

TEST(Cp1251, GameTextsAndReplacements) {
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"и", "\xE8"},
      {"л", "\xEB"},
      {"Mr.X", "Mr.X"},
      {"Ёлка №1", "\xA8\xEB\xEA\xE0 \xB9" "1"},
      {"中文", "??"},                       // not in the code page
      {"a\xC3" "b", "a?b"},                 // cut sequence
      {"\xFF", "?"},                        // not UTF-8 at all
  };
  for (const auto& c : cases) EXPECT_EQ(ToCp1251(c.utf8), c.bytes) << c.utf8;
  EXPECT_EQ(Cp1251Length("Ёлка"), 4u);
}

}  // namespace
}  // namespace game
