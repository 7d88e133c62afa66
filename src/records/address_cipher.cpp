/*
 * Hides a string by XORing each byte with the high byte of a 16-bit running key and writing the
 * result as padded Base64; DecipherAddress reverses both steps. The key starts at kStartKey and
 * after each byte advances from the scrambled byte, not the plain one. Encipher and decipher
 * therefore feed the same byte to nextKey and walk the same key sequence. Empty input gives empty
 * text, and empty text gives an empty string.
 */
#include "records/address_cipher.h"

#include <array>
#include <cstdint>

namespace records {

namespace {

constexpr std::uint16_t kStartKey = 0x6B3D;
constexpr std::uint16_t kMul = 40543;
constexpr std::uint16_t kAdd = 18211;
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The arithmetic runs in int and is truncated to 16 bits, so the key wraps modulo 65536.
std::uint16_t nextKey(std::uint8_t cipherByte, std::uint16_t key) {
  return static_cast<std::uint16_t>((cipherByte + key) * kMul + kAdd);
}

std::string toBase64(const std::string& bytes) {
  std::string out;
  std::size_t i = 0;
  // Each whole 3-byte group becomes 4 characters; the loop ends with 0, 1 or 2 bytes left.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<std::uint8_t>(bytes[i]) << 16) |
                       (static_cast<std::uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<std::uint8_t>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    // One leftover byte ends with two '=' and two leftover bytes end with one, so the output
    // length is always a multiple of 4.
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> fromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned v = 0;
    int pads = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=') {
        // Padding only at the very end, in the last two places.
        if (i + 4 != text.size() || j < 2) return std::nullopt;
        ++pads;
        v <<= 6;
        continue;
      }
      // A data character after '=' is refused, so "AB=C" fails.
      if (pads > 0) return std::nullopt;
      const auto at = kAlphabet.find(c);
      if (at == std::string_view::npos) return std::nullopt;
      v = (v << 6) | static_cast<unsigned>(at);
    }
    // Each '=' still shifts v, so the 24-bit layout is kept and pads says how many trailing bytes
    // to drop: one pad gives two bytes, two pads give one.
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pads < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pads < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

}  // namespace

std::string EncipherAddress(std::string_view plain) {
  std::string scrambled;
  std::uint16_t key = kStartKey;
  for (char ch : plain) {
    const auto c = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) ^ (key >> 8));
    scrambled += static_cast<char>(c);
    key = nextKey(c, key);
  }
  return toBase64(scrambled);
}

std::optional<std::string> DecipherAddress(std::string_view text) {
  const auto scrambled = fromBase64(text);
  // Text that is not well-formed Base64 gives nothing; well-formed Base64 of any bytes always
  // deciphers to some string.
  if (!scrambled) return std::nullopt;
  std::string plain;
  std::uint16_t key = kStartKey;
  for (char ch : *scrambled) {
    const auto c = static_cast<std::uint8_t>(ch);
    plain += static_cast<char>(c ^ (key >> 8));
    key = nextKey(c, key);
  }
  return plain;
}

}  // namespace records
