// The computer opponent as the window sees it: asked for a bid or a card, it
// answers later through a signal, so the window never waits for it. This is
// a stand-in that bids 0 and plays its first legal card; it has the shape of
// the real player so that the two can be exchanged in one place.
#pragma once

#include <QObject>

#include "game/match_state.h"

namespace app {

class PlaceholderComputer : public QObject {
  Q_OBJECT
 public:
  explicit PlaceholderComputer(QObject* parent = nullptr) : QObject(parent) {}

  void requestBid(const game::MatchState& state, bool bidsSecond);
  void requestCard(const game::MatchState& state);
  // Drops an answer that has not been given yet.
  void cancel();

 signals:
  void bidChosen(int bid);
  void cardChosen(game::CardCode card, int sixMode);
  void progress(int percent, int elapsedSeconds);

 private:
  unsigned m_request = 0;
};

// The computer's card memory, reset at each deal and fed every trick.
void ResetComputerMemory(game::MatchState& state);
void RecordComputerTrick(game::MatchState& state, int sixMode);

}  // namespace app
