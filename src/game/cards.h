// The card vocabulary of the game: a card as its two Windows-1251 bytes (rank,
// suit), the fixed 25-card deck order, rank values and the random source used
// to shuffle. Everything here is pure data and pure functions; it is shared by
// the rules, the computer player, the wire protocol and the file formats.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace game {

// Rank and suit bytes as they travel on the wire and in files (Windows-1251).
namespace ch {
inline constexpr std::uint8_t Nine = '9';
inline constexpr std::uint8_t Ten = '1';
inline constexpr std::uint8_t Jack = 0xC2;   // В
inline constexpr std::uint8_t Queen = 0xC4;  // Д
inline constexpr std::uint8_t King = 0xCA;   // К
inline constexpr std::uint8_t Ace = 0xD2;    // Т
inline constexpr std::uint8_t Six = '6';
inline constexpr std::uint8_t Hearts = 0xF7;    // ч
inline constexpr std::uint8_t Diamonds = 0xE1;  // б, trump in every deal
inline constexpr std::uint8_t Clubs = 0xEA;     // к
inline constexpr std::uint8_t Spades = 0xEF;    // п
inline constexpr std::uint8_t Empty = '#';
inline constexpr std::uint8_t Trump = Diamonds;
}  // namespace ch

inline constexpr int kEmptyRank = 99;
inline constexpr int kDeckSize = 25;
inline constexpr int kMaxHand = 8;
inline constexpr int kDealsPerMatch = 16;

// A card as rank byte then suit byte; "##" is the empty slot.
struct CardCode {
  std::uint8_t rank = ch::Empty;
  std::uint8_t suit = ch::Empty;

  constexpr bool isEmpty() const { return rank == ch::Empty; }
  constexpr bool isSix() const { return rank == ch::Six && suit == ch::Clubs; }
  constexpr bool isTrump() const { return suit == ch::Trump && !isEmpty(); }
  // The two Windows-1251 bytes ("##" for the empty slot).
  std::string bytes() const;
  // The same card in UTF-8, for logs, JSON and tests ("Тб", "6к", "##").
  std::string utf8() const;

  // Parse two Windows-1251 bytes; only the 25 deck cards and "##" are accepted.
  static std::optional<CardCode> fromBytes(std::string_view twoBytes);
  // Parse the UTF-8 form ("Тб"); only deck cards and "##" are accepted.
  static std::optional<CardCode> fromUtf8(std::string_view text);

  friend constexpr bool operator==(CardCode, CardCode) = default;
};

inline constexpr CardCode kNoCard{};
// The only six in the deck.
inline constexpr CardCode kSixOfClubs{ch::Six, ch::Clubs};

// Rank value 1..6 for nine..ace, 7 for the six of clubs, 99 for "##" (and for
// anything that is not a card).
int RankValue(CardCode card);

// The fixed deck order: number 1 is "6к", then nines, tens, jacks, queens,
// kings and aces, each in the suit order hearts, diamonds, clubs, spades.
CardCode CardOfNumber(int number);  // 1..25; kNoCard outside
int DeckNumber(CardCode card);      // 1..25; 0 for anything else

// Cards per player in deal 1..16: 1..8 then 8..1. 0 outside the match.
int CardsForDeal(int deal);

// Where the randomness of a shuffle or a sample comes from. Injected so that
// tests and self-play can be seeded; the game uses a clock-seeded source.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform integer in lo..hi, both included.
  virtual int uniform(int lo, int hi) = 0;
  // Called at the points where the game reseeds from the clock. A seeded
  // source ignores it so that its sequence stays reproducible.
  virtual void reseed() {}
};

class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}
  int uniform(int lo, int hi) override {
    return std::uniform_int_distribution<int>(lo, hi)(m_engine);
  }

 private:
  std::mt19937_64 m_engine;
};

// Reseeds from the high-resolution clock whenever asked to.
class ClockRandom : public RandomSource {
 public:
  ClockRandom();
  int uniform(int lo, int hi) override;
  void reseed() override;

 private:
  std::mt19937_64 m_engine;
};

// The shuffled deck: card and rank value at positions 1..25 (index 0 unused).
struct Deck {
  std::array<CardCode, kDeckSize + 1> card{};
  std::array<std::uint8_t, kDeckSize + 1> rank{};
};

// Rejection drawing: for each position draw 1..25 until the number is new.
void ShuffleDeck(Deck& deck, RandomSource& random);

}  // namespace game
