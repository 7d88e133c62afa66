/*
 * Runs player 1's bid and card choices on a dedicated worker thread and returns each answer as a
 * queued signal. Every request raises an atomic generation, copies the state and posts a lambda to
 * the worker object. The worker skips a stale generation, and deliver re-checks it on the object's
 * own thread before emitting. cancel only raises the generation, so a search already running
 * finishes but its progress and answer are dropped.
 */
#include "computer/async_computer.h"

#include <QMetaObject>

namespace computer {

namespace {

// A fixed seed makes a request draw the same samples for the same state; without one the source is
// clock-based.
std::unique_ptr<game::RandomSource> randomSource(std::optional<std::uint64_t> seed) {
  if (seed) return std::make_unique<game::SeededRandom>(*seed);
  return std::make_unique<game::ClockRandom>();
}

}  // namespace

AsyncComputer::AsyncComputer(QObject* parent) : QObject(parent) {
  qRegisterMetaType<game::CardCode>();
  m_worker = new QObject;
  m_worker->moveToThread(&m_thread);
  // The worker has no parent, so it is deleted in its own thread once the event loop stops.
  connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
  m_thread.setObjectName(QStringLiteral("computer"));
  m_thread.start();
}

AsyncComputer::~AsyncComputer() {
  cancel();
  m_thread.quit();
  // Blocks until any running worker lambda has finished, because those lambdas capture this.
  m_thread.wait();
}

void AsyncComputer::cancel() {
  ++m_generation;
  m_pending = false;
}

// Runs on the object's thread; answers of an older request are dropped.
void AsyncComputer::deliver(unsigned generation, std::function<void()> emitAnswer, bool final) {
  // The object is the context: a call queued to an object that is gone is
  // dropped with it.
  QMetaObject::invokeMethod(
      this,
      [this, generation, emitAnswer = std::move(emitAnswer), final] {
        if (m_generation.load() != generation) return;
        // Progress is delivered as non-final, so only the bid or card answer clears pending.
        if (final) m_pending = false;
        emitAnswer();
      },
      Qt::QueuedConnection);
}

void AsyncComputer::requestBid(const game::MatchState& state, bool bidsSecond) {
  const unsigned generation = ++m_generation;
  m_pending = true;
  auto copy = std::make_shared<game::MatchState>(state);
  // Seed and level are read now, so a later setRandomSeed or setLevel does not affect a request
  // already queued.
  const std::optional<std::uint64_t> seed = m_seed;
  const Level* level = m_level;
  QMetaObject::invokeMethod(m_worker, [this, generation, copy, bidsSecond, seed, level] {
    if (m_generation.load() != generation) return;
    const int bid = level->make(randomSource(seed), {})->bid(*copy, bidsSecond);
    deliver(generation, [this, bid] { emit bidChosen(bid); }, true);
  });
}

void AsyncComputer::requestCard(const game::MatchState& state) {
  const unsigned generation = ++m_generation;
  m_pending = true;
  auto copy = std::make_shared<game::MatchState>(state);
  const std::optional<std::uint64_t> seed = m_seed;
  const Level* level = m_level;
  QMetaObject::invokeMethod(m_worker, [this, generation, copy, seed, level] {
    if (m_generation.load() != generation) return;
    int lastPercent = -1;
    const ProgressFn report = [&](int percent, int seconds) {
      // The lambda runs synchronously inside the search, so capturing lastPercent by reference
      // stays within its lifetime.
      if (percent == lastPercent) return;  // one signal per visible step
      lastPercent = percent;
      deliver(generation, [this, percent, seconds] { emit progress(percent, seconds); }, false);
    };
    const CardChoice choice = level->make(randomSource(seed), {})->card(*copy, report);
    deliver(generation, [this, choice] { emit cardChosen(choice.card, choice.sixMode); }, true);
  });
}

}  // namespace computer
