#include "duo/headless_table.h"

#include <algorithm>

namespace duo {

std::vector<int> LegalSlots(const game::MatchState& s) {
  std::vector<int> slots;
  for (int slot = 1; slot <= s.hand[2].count; ++slot) {
    const bool leads = s.LeadCard.isEmpty();
    if (leads || game::CheckAnswer(s.hand[2], slot, s.LeadCard, s.SixMode) == game::AnswerLegal)
      slots.push_back(slot);
  }
  return slots;
}

int RandomEngine::chooseBid(const game::MatchState& s, bool) {
  return m_random.uniform(0, s.cards());
}

game::CardCode RandomEngine::chooseCard(const game::MatchState& s, int& sixMode) {
  const std::vector<int> slots = LegalSlots(s);
  if (slots.empty()) return game::NoCard;
  const game::CardCode card =
      s.hand[2].card[slots[m_random.uniform(0, static_cast<int>(slots.size()) - 1)]];
  sixMode = m_random.uniform(0, 1);
  return card;
}

// ---------------------------------------------------------------- table

HeadlessTable::HeadlessTable(Post post, std::function<void()> changed)
    : m_post(std::move(post)), m_changed(std::move(changed)) {}

void HeadlessTable::playCue(game::Cue, bool wait, game::Done done) {
  if (wait)
    finish(std::move(done));
  else
    m_changed();
}

void HeadlessTable::finish(game::Done done) {
  m_post([this, done = std::move(done)] {
    done();
    m_changed();
  });
}

// ---------------------------------------------------------------- player

EnginePlayer::EnginePlayer(Engine& engine, Post post)
    : m_engine(engine), m_post(std::move(post)) {}

void EnginePlayer::poke() {
  if (m_stepPosted) return;
  m_stepPosted = true;
  m_post([this] {
    m_stepPosted = false;
    step();
  });
}

void EnginePlayer::step() {
  if (!m_driver || m_driver->busy()) return;
  const game::MatchState& s = m_driver->state();
  switch (m_driver->phase()) {
    case game::Phase::Play:
      if (m_driver->userMayPlay()) {
        int mode = game::SixAsSix;
        const game::CardCode card = m_engine.chooseCard(s, mode);
        m_sixMode = mode;
        const game::Verdict v = m_driver->clickCard(game::FindSlot(s.hand[2], card));
        // An engine with rules of its own must not stall the match: the
        // table's rules have the last word.
        if (v == game::Verdict::Illegal || v == game::Verdict::NotInHand) {
          const std::vector<int> legal = LegalSlots(s);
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

void EnginePlayer::askUserBid(int, bool) {
  m_post([this] {
    if (!m_driver || m_driver->awaitedBidder() != 2) return;
    const game::MatchState& s = m_driver->state();
    const int value = std::clamp(m_engine.chooseBid(s, s.Bid[1] != game::NoBid), 0, s.cards());
    m_driver->bid(2, value);
  });
}

void EnginePlayer::askUserSixMode() {
  m_post([this] {
    if (m_driver) m_driver->declareSix(m_sixMode);
  });
}

void EnginePlayer::dealStarted(game::MatchState& state) {
  m_engine.dealStarted(state);
  if (m_onDeal) m_onDeal(state.DealNumber);
}

void EnginePlayer::trickDown(game::MatchState& state, int sixMode) {
  m_engine.trickDown(state, sixMode);
}

void EnginePlayer::matchFinished(const game::MatchState&) {
  if (m_onFinished) m_onFinished();
}

}  // namespace duo
