#include "computer/card_memory.h"

#include "game/rules.h"

namespace computer {

namespace {

using game::CardCode;
namespace ch = game::ch;

constexpr std::uint8_t kRanksDown[6] = {ch::Ace, ch::King, ch::Queen,
                                        ch::Jack, ch::Ten, ch::Nine};
constexpr std::uint8_t kSideSuits[3] = {ch::Spades, ch::Clubs, ch::Hearts};

void addRanksOfSuit(game::CardMemory& m, std::uint8_t suit, int howMany) {
  for (int i = 0; i < howMany; ++i) AddKnownCard(m, CardCode{kRanksDown[i], suit});
}

// The answer to a six led as the greatest trump shows which higher cards the
// user cannot hold: diamonds above the one played, and, by its rank, the
// higher side cards. The rank rule applies whatever the answer's suit.
void inferFromGreatestTrumpLead(game::CardMemory& m, CardCode r) {
  if (!r.isTrump()) {
    for (int i = 5; i >= 0; --i) AddKnownCard(m, CardCode{kRanksDown[i], ch::Diamonds});
  } else {
    switch (r.rank) {
      case ch::King: addRanksOfSuit(m, ch::Diamonds, 1); break;
      case ch::Queen: addRanksOfSuit(m, ch::Diamonds, 2); break;
      case ch::Jack: addRanksOfSuit(m, ch::Diamonds, 3); break;
      case ch::Ten: addRanksOfSuit(m, ch::Diamonds, 4); break;
      case ch::Nine: addRanksOfSuit(m, ch::Diamonds, 5); break;
      default: break;
    }
  }
  int higherRanks = 0;
  switch (r.rank) {
    case ch::King: higherRanks = 1; break;
    case ch::Queen: higherRanks = 2; break;
    case ch::Jack: higherRanks = 3; break;
    case ch::Ten: higherRanks = 4; break;
    default: break;
  }
  for (int i = 0; i < higherRanks; ++i)
    for (std::uint8_t suit : kSideSuits) AddKnownCard(m, CardCode{kRanksDown[i], suit});
}

}  // namespace

void AddKnownCard(game::CardMemory& m, CardCode card) {
  if (card.isEmpty() || IsKnownCard(m, card)) return;
  if (m.knownNext < 1 || m.knownNext > game::kDeckSize) return;
  m.knownCards[m.knownNext++] = card;
}

bool IsKnownCard(const game::CardMemory& m, CardCode card) {
  for (int i = 1; i <= game::kDeckSize; ++i)
    if (m.knownCards[i] == card) return true;
  return false;
}

CardSet KnownCardSet(const game::CardMemory& m) {
  CardSet known = 0;
  for (int i = 1; i <= game::kDeckSize; ++i) known |= SetOfCard(m.knownCards[i]);
  return known;
}

bool IsPlayedCard(const game::CardMemory& m, CardCode card) {
  if (card.isEmpty()) return false;
  for (int i = 1; i <= 16; ++i)
    if (m.playedCards[i] == card) return true;
  return false;
}

void ResetCardMemory(game::MatchState& state) {
  game::CardMemory& m = state.memory;
  m.knownCards.fill(game::kNoCard);
  m.knownNext = 1;
  m.playedCards.fill(game::kNoCard);
  m.trickNumber = 1;
  m.tightDeal = false;
  for (int i = 1; i <= game::kMaxHand; ++i) AddKnownCard(m, state.hand[1].card[i]);
}

void RecordTrick(game::MatchState& state, int sixMode) {
  game::CardMemory& m = state.memory;
  const CardCode lead = state.leadCard;
  const CardCode reply = state.answerCard;

  // 1. A ninth trick does not exist; a stray call must not write past the
  // table of tricks.
  if (m.trickNumber >= 1 && m.trickNumber <= game::kMaxHand) {
    m.playedCards[2 * m.trickNumber - 1] = lead;
    m.playedCards[2 * m.trickNumber] = reply;
    ++m.trickNumber;
  }

  // 2. Both cards are out of the user's reach now.
  AddKnownCard(m, lead);
  AddKnownCard(m, reply);

  // 3. Only the user's answer to the computer's lead tells anything.
  const bool computerLed = state.turn == game::Turn::Opponent;
  if (!computerLed || reply.isSix() || reply.isEmpty() || lead.isEmpty()) return;
  if (lead.isSix() && sixMode == game::SixAsGreatestTrump) {
    inferFromGreatestTrumpLead(m, reply);
    return;
  }
  // A six led as the six of clubs counts as a club.
  const std::uint8_t ledSuit = lead.suit;
  if (reply.suit != ledSuit) {
    addRanksOfSuit(m, ledSuit, 6);
    if (!reply.isTrump()) addRanksOfSuit(m, ch::Diamonds, 6);
  }
}

}  // namespace computer
