#include "duo/headless_table.h"

#include <algorithm>

namespace duo {

// Slots run from 1 to the hand's count. With no lead card the player leads and every slot is
// legal; otherwise CheckAnswer judges each slot against the lead and sixMode. An empty hand gives
// an empty list.
std::vector<int> LegalSlots(const game::MatchState& s, int player) {
  std::vector<int> slots;
  for (int slot = 1; slot <= s.hand[player].count; ++slot) {
    const bool leads = s.leadCard.isEmpty();
    if (leads ||
        game::CheckAnswer(s.hand[player], slot, s.leadCard, s.sixMode) == game::AnswerLegal)
      slots.push_back(slot);
  }
  return slots;
}

int RandomPlayer::bid(const game::MatchState& view, bool) {
  // Both bounds are inclusive (see the index pick below), so bids range from 0 to cards().
  return m_random.uniform(0, view.cards());
}

computer::CardChoice RandomPlayer::card(game::MatchState& view, const computer::ProgressFn&) {
  const std::vector<int> slots = LegalSlots(view, 1);
  // With no legal slot it returns kNoCard and the view's own sixMode.
  if (slots.empty()) return {game::kNoCard, view.sixMode};
  const game::CardCode card =
      view.hand[1].card[slots[m_random.uniform(0, static_cast<int>(slots.size()) - 1)]];
  return {card, m_random.uniform(0, 1)};
}

// ---------------------------------------------------------------- table

HeadlessTable::HeadlessTable(Post post, std::function<void()> changed)
    : m_post(std::move(post)), m_changed(std::move(changed)) {}

void HeadlessTable::playCue(game::Cue, bool wait, game::Done done) {
  // A waited cue completes later through the event loop; an unwaited cue only pokes the user.
  if (wait)
    finish(std::move(done));
  else
    m_changed();
}

void HeadlessTable::finish(game::Done done) {
  m_post([this, done = std::move(done)] {
    // done runs first, so the user's step sees the state the driver moved to.
    done();
    m_changed();
  });
}

// ---------------------------------------------------------------- player

AutomaticUser::AutomaticUser(computer::Player& player, Post post)
    : m_player(player), m_post(std::move(post)) {}

game::MatchState AutomaticUser::view(const game::MatchState& state) const {
  return computer::SeatView(state, 2, m_memory);
}

void AutomaticUser::poke() {
  // At most one step is pending. The flag is cleared before step so that step may queue the next
  // one.
  if (m_stepPosted) return;
  m_stepPosted = true;
  m_post([this] {
    m_stepPosted = false;
    step();
  });
}

void AutomaticUser::step() {
  // When the driver is busy nothing happens; the next change pokes again.
  if (!m_driver || m_driver->busy()) return;
  const game::MatchState& s = m_driver->state();
  switch (m_driver->phase()) {
    case game::Phase::Play:
      if (m_driver->userMayPlay()) {
        game::MatchState v = view(s);
        const computer::CardChoice choice = m_player.card(v, {});
        m_memory = v.memory;
        // Remembered for askUserSixMode, which is asked later. A card that is not a six resets it
        // to SixAsSix.
        m_sixMode = choice.card.isSix() ? choice.sixMode : game::SixAsSix;
        const game::Verdict verdict = m_driver->clickCard(game::FindSlot(s.hand[2], choice.card));
        // A player with rules of its own must not stall the match: the
        // table's rules have the last word.
        if (verdict == game::Verdict::Illegal || verdict == game::Verdict::NotInHand) {
          // Uses the driver's real state for seat 2, not the player's view, and takes the first
          // legal slot.
          const std::vector<int> legal = LegalSlots(s, 2);
          if (!legal.empty()) m_driver->clickCard(legal.front());
        }
      }
      break;
    case game::Phase::TrickComplete:
    case game::Phase::AwaitingNextDeal:
      if (m_driver->actionEnabled()) m_driver->actionButton();
      break;
    case game::Phase::MatchOver:
      if (m_driver->exitEnabled()) m_driver->exitButton();
      break;
    default:
      break;
  }
}

void AutomaticUser::askUserBid(int, bool) {
  m_post([this] {
    // Deferred, so it checks again that seat 2 is still the awaited bidder. The second argument
    // tells the player whether seat 1 has bid, and the answer is clamped to 0..cards().
    if (!m_driver || m_driver->awaitedBidder() != 2) return;
    const game::MatchState& s = m_driver->state();
    const int value = std::clamp(m_player.bid(view(s), s.bid[1] != game::kNoBid), 0, s.cards());
    m_driver->bid(2, value);
  });
}

void AutomaticUser::askUserSixMode() {
  m_post([this] {
    if (m_driver) m_driver->declareSix(m_sixMode);
  });
}

void AutomaticUser::dealStarted(game::MatchState& state) {
  game::MatchState v = view(state);
  m_player.dealStarted(v);
  m_memory = v.memory;
  // Passes the deal number, which HeadlessPeer uses for its deliberate vanish.
  if (m_onDeal) m_onDeal(state.dealNumber);
}

void AutomaticUser::trickDown(game::MatchState& state, int sixMode) {
  game::MatchState v = view(state);
  m_player.trickDown(v, sixMode);
  m_memory = v.memory;
}

void AutomaticUser::matchFinished(const game::MatchState&) {
  if (m_onFinished) m_onFinished();
}

}  // namespace duo
