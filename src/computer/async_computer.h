// AsyncComputer runs the computer's decisions off the GUI thread, at any
// registered level (player.h). A request copies the state it is given, the
// work runs on the object's own worker thread, and the answer comes back as
// a queued signal on the thread the object lives in. At most one answer is awaited: a new request or cancel()
// makes every earlier answer (and its progress) never arrive.
//
// The state handed to requestCard must already hold the card memory (fed by
// ResetCardMemory and RecordTrick at the deal and after every trick); the
// search works on its copy, so the caller's state is never touched from the
// worker thread. Every request gets a fresh player of the level with a fresh
// random source, so an answer depends only on the state and the seed.
#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

#include "computer/player.h"
#include "game/match_state.h"

Q_DECLARE_METATYPE(game::CardCode)

namespace computer {

class AsyncComputer : public QObject {
  Q_OBJECT

 public:
  explicit AsyncComputer(QObject* parent = nullptr);
  ~AsyncComputer() override;

  // The bid of player 1 (in the dark deal without looking at the hand).
  void requestBid(const game::MatchState& state, bool bidsSecond);
  // The card of player 1, leading or answering the user's led card.
  void requestCard(const game::MatchState& state);
  // Forget the request in progress: its answer is dropped.
  void cancel();
  // An answer is awaited.
  bool pending() const { return m_pending; }

  // Samples are drawn from a clock-seeded source; tests fix the seed here.
  void setRandomSeed(std::optional<std::uint64_t> seed) { m_seed = seed; }

  // The level of play for the requests that follow (Classic by default).
  void setLevel(const Level& level) { m_level = &level; }
  const Level& level() const { return *m_level; }

 signals:
  void bidChosen(int bid);
  void cardChosen(game::CardCode card, int sixMode);
  void progress(int percent, int elapsedSeconds);

 private:
  void deliver(unsigned generation, std::function<void()> emitAnswer, bool final);

  QThread m_thread;
  QObject* m_worker = nullptr;  // lives in m_thread
  std::atomic<unsigned> m_generation{0};
  bool m_pending = false;
  std::optional<std::uint64_t> m_seed;
  const Level* m_level = &ClassicLevel();
};

}  // namespace computer
