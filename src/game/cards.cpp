/*
 * Converts between three forms of a card: a two-byte CardCode (rank and suit bytes, the letters in
 * Windows-1251), a deck number with the six of clubs as 1 and nine to ace of four suits after it,
 * and a rank value for comparing cards. The text forms carry those bytes to and from UTF-8 through
 * the letter table. ShuffleDeck draws a permutation of deck numbers from a RandomSource and fills
 * the deck's card and rank arrays, both indexed from 1. CardsForDeal gives each deal's cards per
 * hand.
 */
#include "game/cards.h"

#include <chrono>

namespace game {

namespace {

constexpr std::array<std::uint8_t, 6> kRanks = {ch::Nine, ch::Ten,  ch::Jack,
                                                ch::Queen, ch::King, ch::Ace};
constexpr std::array<std::uint8_t, 4> kDeckSuits = {ch::Hearts, ch::Diamonds,
                                                    ch::Clubs, ch::Spades};

// The Cyrillic letters a card can hold, as UTF-8 and as Windows-1251.
struct Letter {
  std::string_view utf8;
  std::uint8_t cp1251;
};
constexpr std::array<Letter, 8> kLetters = {{{"В", ch::Jack},
                                             {"Д", ch::Queen},
                                             {"К", ch::King},
                                             {"Т", ch::Ace},
                                             {"ч", ch::Hearts},
                                             {"б", ch::Diamonds},
                                             {"к", ch::Clubs},
                                             {"п", ch::Spades}}};

// A byte that is not in the table, such as a digit or a Latin letter, passes through as one
// character.
std::string letterUtf8(std::uint8_t byte) {
  for (const Letter& l : kLetters)
    if (l.cp1251 == byte) return std::string(l.utf8);
  return std::string(1, static_cast<char>(byte));
}

// The blank code, both bytes Empty, is allowed so that an empty slot converts both ways; anything
// else must be a deck card.
bool isDeckCardOrEmpty(CardCode c) {
  return (c.rank == ch::Empty && c.suit == ch::Empty) || DeckNumber(c) != 0;
}

}  // namespace

std::string CardCode::bytes() const {
  return std::string{static_cast<char>(rank), static_cast<char>(suit)};
}

std::string CardCode::utf8() const { return letterUtf8(rank) + letterUtf8(suit); }

std::optional<CardCode> CardCode::fromBytes(std::string_view s) {
  if (s.size() != 2) return std::nullopt;
  CardCode c{static_cast<std::uint8_t>(s[0]), static_cast<std::uint8_t>(s[1])};
  if (!isDeckCardOrEmpty(c)) return std::nullopt;
  return c;
}

// Each position is either a table letter in UTF-8 or one ASCII byte. The input must yield exactly
// two codes with nothing left over, so three letters fail once n reaches 2.
std::optional<CardCode> CardCode::fromUtf8(std::string_view s) {
  std::uint8_t out[2];
  int n = 0;
  while (!s.empty() && n < 2) {
    bool matched = false;
    for (const Letter& l : kLetters) {
      if (s.substr(0, l.utf8.size()) == l.utf8) {
        out[n++] = l.cp1251;
        s.remove_prefix(l.utf8.size());
        matched = true;
        break;
      }
    }
    if (!matched) {
      // A byte from 0x80 up that matched no letter would split a multibyte character, so it is
      // rejected.
      if (static_cast<std::uint8_t>(s[0]) >= 0x80) return std::nullopt;
      out[n++] = static_cast<std::uint8_t>(s[0]);
      s.remove_prefix(1);
    }
  }
  if (n != 2 || !s.empty()) return std::nullopt;
  CardCode c{out[0], out[1]};
  if (!isDeckCardOrEmpty(c)) return std::nullopt;
  return c;
}

// Nine to ace give 1 to 6 and the six gives 7, above the ace. A card with an empty suit, or a rank
// not in kRanks (the table's fill), gives kEmptyRank.
int RankValue(CardCode card) {
  // By table: the computer player asks this for every card it looks at.
  static constexpr auto kValueOfRank = [] {
    std::array<std::uint8_t, 256> t{};
    t.fill(kEmptyRank);
    for (int i = 0; i < 6; ++i) t[kRanks[i]] = static_cast<std::uint8_t>(i + 1);
    return t;
  }();
  if (card.isSix()) return 7;
  if (card.suit == ch::Empty) return kEmptyRank;
  return kValueOfRank[card.rank];
}

CardCode CardOfNumber(int number) {
  if (number == 1) return CardCode{ch::Six, ch::Clubs};
  if (number < 2 || number > kDeckSize) return kNoCard;
  const int i = number - 2;
  // Numbers from 2 run rank by rank, four suits each in kDeckSuits order. For example, number 7
  // gives i = 5, which is kRanks[1] (ten) and kDeckSuits[1] (diamonds).
  return CardCode{kRanks[i / 4], kDeckSuits[i % 4]};
}

int DeckNumber(CardCode card) {
  if (card.isSix()) return 1;
  for (int r = 0; r < 6; ++r) {
    if (kRanks[r] != card.rank) continue;
    for (int s = 0; s < 4; ++s)
      if (kDeckSuits[s] == card.suit) return 2 + r * 4 + s;
  }
  // 0 means no deck card, including the blank code.
  return 0;
}

int CardsForDeal(int deal) {
  if (deal < 1 || deal > kDealsPerMatch) return 0;
  // Deals 1 to 8 deal as many cards as their number, then the count falls again: deal 9 gives 8,
  // deal 16 gives 1. Out of range gives 0.
  return deal <= 8 ? deal : 17 - deal;
}

ClockRandom::ClockRandom() { reseed(); }

int ClockRandom::uniform(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(m_engine);
}

void ClockRandom::reseed() {
  const auto ticks =
      std::chrono::high_resolution_clock::now().time_since_epoch().count();
  m_engine.seed(static_cast<std::uint64_t>(ticks));
}

void ShuffleDeck(Deck& deck, RandomSource& random) {
  // The source is reseeded before every shuffle.
  random.reseed();
  std::array<int, kDeckSize + 1> perm{};
  std::array<bool, kDeckSize + 1> used{};
  for (int pos = 1; pos <= kDeckSize; ++pos) {
    int n;
    // A number already used is drawn again until a free one comes, so each deck number appears
    // exactly once; later positions may take many draws.
    do {
      n = random.uniform(1, kDeckSize);
    } while (used[n]);
    used[n] = true;
    perm[pos] = n;
  }
  for (int pos = 1; pos <= kDeckSize; ++pos) {
    deck.card[pos] = CardOfNumber(perm[pos]);
    // The rank value is stored next to each card.
    deck.rank[pos] = static_cast<std::uint8_t>(RankValue(deck.card[pos]));
  }
}

}  // namespace game
