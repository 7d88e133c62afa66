#include "computer/async_computer.h"

#include <QMetaObject>

#include "computer/bidding.h"
#include "computer/card_play.h"
#include "game/rules.h"

namespace computer {

AsyncComputer::AsyncComputer(QObject* parent) : QObject(parent) {
  qRegisterMetaType<game::CardCode>();
  m_worker = new QObject;
  m_worker->moveToThread(&m_thread);
  connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
  m_thread.setObjectName(QStringLiteral("computer"));
  m_thread.start();
}

AsyncComputer::~AsyncComputer() {
  cancel();
  m_thread.quit();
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
        if (final) m_pending = false;
        emitAnswer();
      },
      Qt::QueuedConnection);
}

void AsyncComputer::requestBid(const game::MatchState& state, bool bidsSecond) {
  const unsigned generation = ++m_generation;
  m_pending = true;
  const game::Hand hand = state.hand[1];
  const int deal = state.DealNumber;
  const int n = state.cards();
  const int opponentBid = state.Bid[2];
  QMetaObject::invokeMethod(m_worker, [this, generation, hand, deal, n, bidsSecond, opponentBid] {
    if (m_generation.load() != generation) return;
    const int bid = deal == game::DarkDeal ? 3 : ChooseComputerBid(hand, n, bidsSecond, opponentBid);
    deliver(generation, [this, bid] { emit bidChosen(bid); }, true);
  });
}

void AsyncComputer::requestCard(const game::MatchState& state) {
  const unsigned generation = ++m_generation;
  m_pending = true;
  auto copy = std::make_shared<game::MatchState>(state);
  const std::optional<std::uint64_t> seed = m_seed;
  QMetaObject::invokeMethod(m_worker, [this, generation, copy, seed] {
    if (m_generation.load() != generation) return;
    std::unique_ptr<game::RandomSource> random;
    if (seed)
      random = std::make_unique<game::SeededRandom>(*seed);
    else
      random = std::make_unique<game::ClockRandom>();
    int lastPercent = -1;
    const game::CardCode card = ChooseComputerCard(
        *copy, *random, [&](int percent, int seconds) {
          if (percent == lastPercent) return;  // one signal per visible step
          lastPercent = percent;
          deliver(generation, [this, percent, seconds] { emit progress(percent, seconds); }, false);
        });
    const int sixMode = copy->SixMode;
    deliver(generation, [this, card, sixMode] { emit cardChosen(card, sixMode); }, true);
  });
}

}  // namespace computer
