// The relay load: an in-process relay (its own thread, as in the server)
// with M tables, and two scripted players per table playing whole games
// back to back on loopback. Forwarding latency is the time from a player's
// write of a move to the other player's read of it: the relay forwards
// each seat's moves in order, so a queue per table and direction pairs them.
// A move still queued when its game has ended was lost.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <deque>
#include <memory>

#include "load.h"
#include "online/relay/frame.h"
#include "server/relay/memory_books.h"
#include "server/relay/relay.h"
#include "tournament_player.h"

namespace loadgen {

namespace {

using online::relay::Kind;

// Only bids, cards and collects are timed. Both the send hook and the receive hook skip every
// other kind, so movesSent and movesDelivered count the same set of frames.
bool IsForwardedMove(Kind kind) {
  return kind == Kind::FirstBid || kind == Kind::SecondBid || kind == Kind::Card || kind == Kind::Collect;
}

// The relay and its books, living on the relay thread.
struct RelayHost {
  // The relay is given both books. Members are destroyed in reverse order, so the relay goes
  // before the books.
  server::relay::MemorySeatBook seats;
  server::relay::MemoryTourRecords records;
  std::unique_ptr<server::relay::Relay> relay;
};

struct TableRun {
  int number = 0;
  // Indexed by sending seat 1 or 2, with index 0 unused. A player's send pushes onto its own
  // seat's queue, and the opponent's read pops from it.
  std::deque<qint64> inFlight[3];  // send times (ns) of seat 1's and seat 2's moves
  // Null between games and after a game has ended; the drain loop relies on this to tell which
  // tables are still busy.
  std::unique_ptr<onlineclient::TournamentPlayer> players[3];
  // Games started on this table, counted from 1; it feeds the nicks and seeds.
  int game = 0;
};

// Runs a nested event loop on the calling thread for ms milliseconds, so player sockets, signals
// and queued restarts are served while it waits.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

QJsonObject RunRelayLoad(const RelayLoadOptions& o) {
  QThread relayThread;
  relayThread.start();
  QObject anchor;
  // The anchor lives on the relay thread. Each invokeMethod on it with a blocking queued
  // connection runs the lambda there and waits, which is why those lambdas may capture locals by
  // reference.
  anchor.moveToThread(&relayThread);
  auto host = std::make_unique<RelayHost>();
  // Indexed by table number 1..tables; slot 0 stays unused.
  std::vector<quint16> ports(o.tables + 1, 0);
  bool started = false;
  QMetaObject::invokeMethod(&anchor, [&] {
    server::relay::RelayOptions options;
    options.tables = o.tables;
    options.maxPendingPerTable = 4;
    host->relay = std::make_unique<server::relay::Relay>(options, host->seats, host->records);
    started = host->relay->start();
    for (int t = 1; t <= o.tables; ++t) ports[t] = host->relay->port(t);
  }, Qt::BlockingQueuedConnection);
  // Even on failure, the relay objects are destroyed on their own thread before it stops.
  if (!started) {
    QMetaObject::invokeMethod(&anchor, [&] { host.reset(); }, Qt::BlockingQueuedConnection);
    relayThread.quit();
    relayThread.wait();
    return {{"mode", "relay"}, {"ok", false}, {"error", "the relay could not listen"}};
  }

  QElapsedTimer clock;
  clock.start();
  std::vector<double> latencyMs;
  // lost counts moves still queued when their game ended. games counts ended games, split into
  // completed and failedGames.
  long movesSent = 0, movesDelivered = 0, lost = 0, games = 0, completed = 0, failedGames = 0;
  // Cleared when the load time is over; a table whose game ends after that is not restarted.
  bool accepting = true;
  std::vector<std::unique_ptr<TableRun>> tables;

  // This is a std::function rather than a plain lambda because check, defined inside it, calls it
  // again to start the table's next game.
  std::function<void(TableRun&)> startGame = [&](TableRun& table) {
    ++table.game;
    const int n = table.number;
    // Fresh nicks for each game: table 3's second game seats T3A2 and T3B2.
    const QString nick1 = QStringLiteral("T%1A%2").arg(n).arg(table.game);
    const QString nick2 = QStringLiteral("T%1B%2").arg(n).arg(table.game);
    // Both seats go into the relay's seat book before the players connect.
    QMetaObject::invokeMethod(&anchor, [&] {
      host->seats.take(n, 1, nick1, QStringLiteral("127.0.0.1"));
      host->seats.take(n, 2, nick2, QStringLiteral("127.0.0.1"));
    }, Qt::BlockingQueuedConnection);
    for (int seat = 1; seat <= 2; ++seat) {
      onlineclient::TournamentOptions options;
      options.port = ports[n];
      options.seat = seat;
      options.engine = o.engine;
      // Seeds differ per table, game and seat: table 3, game 2, seat 1 gives 3021.
      options.seed = static_cast<std::uint64_t>(n) * 1000 + table.game * 10 + seat;
      options.timeoutMs = 120000;
      options.moveDelayMs = o.moveDelayMs;
      TableRun* run = &table;
      // Stamps the send time of this player's move on its own seat's queue.
      options.onSent = [&, run, seat](const QByteArray& frame) {
        if (!IsForwardedMove(online::relay::Decode(frame).kind)) return;
        run->inFlight[seat].push_back(clock.nsecsElapsed());
        ++movesSent;
      };
      options.onReceived = [&, run, seat](const QByteArray& frame) {
        const online::relay::Message m = online::relay::Decode(frame);
        // Only moves whose sender is the opposite seat (3 − seat, so 2 for seat 1) are matched;
        // all other frames are skipped.
        if (!IsForwardedMove(m.kind) || m.sender != 3 - seat) return;
        std::deque<qint64>& queue = run->inFlight[3 - seat];
        // A move read with no recorded send is neither timed nor counted.
        if (queue.empty()) return;
        // Nanoseconds become milliseconds: 2,500,000 ns gives 2.5.
        latencyMs.push_back((clock.nsecsElapsed() - queue.front()) / 1e6);
        queue.pop_front();
        ++movesDelivered;
      };
      table.players[seat] = std::make_unique<onlineclient::TournamentPlayer>(options);
    }
    // Connected to both players' finished signals. It returns early until both are done, so the
    // second signal counts the game.
    auto check = [&, run = &table] {
      if (!run->players[1]->done() || !run->players[2]->done()) return;
      ++games;
      const bool ok = run->players[1]->result().outcome == onlineclient::TournamentOutcome::Completed &&
                      run->players[2]->result().outcome == onlineclient::TournamentOutcome::Completed;
      ok ? ++completed : ++failedGames;
      for (int s = 1; s <= 2; ++s) {
        // Moves still queued when a game ends were never read by the opponent, so they count as
        // lost.
        lost += static_cast<long>(run->inFlight[s].size());
        run->inFlight[s].clear();
      }
      // This runs inside a finished signal, so the players are released and deleted later rather
      // than destroyed here. The null pointers left behind mark the table as idle.
      run->players[1].release()->deleteLater();
      run->players[2].release()->deleteLater();
      // Deferred through the event loop, so the next game starts only after this handler has
      // returned.
      if (accepting) QTimer::singleShot(0, [&, run] { startGame(*run); });
    };
    for (int seat = 1; seat <= 2; ++seat)
      QObject::connect(table.players[seat].get(), &onlineclient::TournamentPlayer::finished, check);
    table.players[1]->start();
    table.players[2]->start();
  };

  for (int t = 1; t <= o.tables; ++t) {
    tables.push_back(std::make_unique<TableRun>());
    tables.back()->number = t;
    startGame(*tables.back());
  }
  RunFor(o.durationS * 1000);
  accepting = false;
  // Let the games in progress end (bounded).
  QElapsedTimer drain;
  drain.start();
  // A table is busy while either player pointer is still set.
  auto busy = [&] {
    for (const auto& t : tables)
      if (t->players[1] || t->players[2]) return true;
    return false;
  };
  while (busy() && drain.elapsed() < 60000) RunFor(50);
  // The elapsed time covers load plus drain, and moves_per_s divides by all of it.
  const double seconds = clock.elapsed() / 1000.0;
  // Destroys any players still running before the relay is torn down.
  tables.clear();
  QMetaObject::invokeMethod(&anchor, [&] { host.reset(); }, Qt::BlockingQueuedConnection);
  relayThread.quit();
  relayThread.wait();

  // A braced list is evaluated in order, so both Percentile calls have sorted latencyMs before
  // back() is read. That makes back() the maximum.
  QJsonObject out{{"mode", "relay"},
                  {"tables", o.tables},
                  {"engine", QString::fromStdString(o.engine)},
                  {"move_delay_ms", o.moveDelayMs},
                  {"duration_s", seconds},
                  {"games", double(games)},
                  {"games_completed", double(completed)},
                  {"games_failed", double(failedGames)},
                  {"moves_forwarded", double(movesDelivered)},
                  {"moves_per_s", movesDelivered / seconds},
                  {"lost_moves", double(lost)},
                  {"forward_p50_ms", Percentile(latencyMs, 0.50)},
                  {"forward_p99_ms", Percentile(latencyMs, 0.99)},
                  {"forward_max_ms", latencyMs.empty() ? 0.0 : latencyMs.back()}};
  // Passes only with no lost moves, no failed games, at least one completed game, and every timed
  // move both sent and delivered.
  out[QStringLiteral("ok")] = lost == 0 && failedGames == 0 && completed > 0 && movesSent == movesDelivered;
  return out;
}

}  // namespace loadgen
