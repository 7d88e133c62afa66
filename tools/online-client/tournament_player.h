// TournamentPlayer sits at a tournament table's relay connection and plays
// a whole game with a computer engine: it names its seat with "connect",
// takes the relay's deals, bids when the relay gives it the turn ("o") or
// after the first bidder, plays held legal cards, collects the tricks it
// led, and (on seat 1) asks for the next deal with "bnext" once a deal is
// scored. The game is followed with the same referee the relay uses, so a
// frame the relay would refuse is never sent.
//
// It reports once through `finished`: a completed game (16 deals), the
// opponent leaving ("a") or timing out ("T"), a lost connection, or the
// overall time limit. Hooks let the load generator see every frame sent
// and received. Lives on the thread that owns it; needs its event loop.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "computer/player.h"
#include "game/match_state.h"
#include "online/relay/frame.h"
#include "server/relay/referee.h"

namespace onlineclient {

struct TournamentOptions {
  QString host = QStringLiteral("127.0.0.1");
  quint16 port = 0;
  int seat = 1;
  std::string engine = "classic";
  std::uint64_t seed = 1;
  int timeoutMs = 600000;
  // Thinking time before each of our moves (0: at once).
  int moveDelayMs = 0;
  // The local address to connect from (empty: the system's choice).
  QString bindAddress;
  // Every frame written to / read from the relay (whole frames).
  std::function<void(const QByteArray& frame)> onSent;
  std::function<void(const QByteArray& frame)> onReceived;
};

enum class TournamentOutcome { Completed, OpponentLeft, OpponentTimedOut, ConnectionLost, TimedOut, Refused };
const char* TournamentOutcomeName(TournamentOutcome outcome);

struct TournamentResult {
  TournamentOutcome outcome = TournamentOutcome::ConnectionLost;
  int seat = 0;
  int deals = 0;           // deals scored
  int score[3] = {0, 0, 0};  // match scores by seat, as the referee counted
  int movesSent = 0;       // bids, cards, collects, "bnext"
  int movesReceived = 0;   // the opponent's bids, cards and collects
  int unexpectedFrames = 0;  // frames that did not fit the game (ignored)
  QString error;
  bool won() const { return outcome == TournamentOutcome::OpponentLeft ||
                            outcome == TournamentOutcome::OpponentTimedOut ||
                            (outcome == TournamentOutcome::Completed && score[seat] > score[3 - seat]); }
};

class TournamentPlayer : public QObject {
  Q_OBJECT
 public:
  explicit TournamentPlayer(TournamentOptions options, QObject* parent = nullptr);
  ~TournamentPlayer() override;

  void start();
  bool done() const { return m_done; }
  const TournamentResult& result() const { return m_result; }

 signals:
  void finished(const onlineclient::TournamentResult& result);

 private:
  void onReadable();
  void handle(const QByteArray& frame);
  void takeDeal(const QByteArray& message);
  // Applies a move of either seat to the referee and the engine's state.
  bool apply(int seat, const online::relay::Message& move);
  // Makes every move that is ours now.
  void act();
  void send(const QByteArray& frame);
  void finish(TournamentOutcome outcome, const QString& error = {});
  game::MatchState view();

  TournamentOptions m_options;
  QTcpSocket m_socket;
  QTimer m_deadline;
  online::relay::FrameReader m_reader{online::relay::Direction::FromRelay};
  server::relay::Referee m_referee;
  std::unique_ptr<computer::Player> m_engine;
  game::MatchState m_state;
  game::CardMemory m_memory;
  int m_turnDeal = 0;         // the deal for which the relay last sent "o"
  bool m_askedNext = false;   // "bnext" sent for the current scored deal
  bool m_done = false;
  TournamentResult m_result;
};

}  // namespace onlineclient

Q_DECLARE_METATYPE(onlineclient::TournamentResult)
