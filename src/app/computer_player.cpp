/*
 * Answers bid and card requests through queued signals. Each request bumps m_request, and the
 * zero-delay timer emits only if no newer request or cancel has bumped it since. Bids are 0, and
 * the card is the first legal one in the computer's hand.
 */
#include "app/computer_player.h"

#include <QTimer>

#include "game/rules.h"

namespace app {

void PlaceholderComputer::requestBid(const game::MatchState&, bool) {
  const unsigned request = ++m_request;
  QTimer::singleShot(0, this, [this, request] {
    if (request == m_request) emit bidChosen(0);
  });
}

void PlaceholderComputer::requestCard(const game::MatchState& state) {
  const unsigned request = ++m_request;
  game::CardCode choice = game::NoCard;
  const game::Hand& hand = state.hand[1];
  // Scans slots 1..count of hand[1]. With no lead card the first card is taken, and NoCard is sent
  // when no card is legal.
  for (int slot = 1; slot <= hand.count && choice.isEmpty(); ++slot) {
    const game::CardCode card = hand.card[slot];
    if (state.LeadCard.isEmpty() ||
        game::CheckAnswer(hand, state.LeadCard, state.SixMode, card) == game::AnswerLegal)
      choice = card;
  }
  QTimer::singleShot(0, this, [this, request, choice] {
    // A cancel or a newer request has changed the counter, so this answer is dropped.
    if (request != m_request) return;
    emit progress(100, 0);
    emit cardChosen(choice, game::SixAsGreatestTrump);
  });
}

void PlaceholderComputer::cancel() { ++m_request; }

void ResetComputerMemory(game::MatchState&) {}
void RecordComputerTrick(game::MatchState&, int) {}

}  // namespace app
