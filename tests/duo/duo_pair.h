// Test fixture: two duo sides (host and guest) in one process, joined by an
// in-process pipe that carries the encoded bytes through a MessageStream, as
// the socket would. Everything runs from one manual queue, so a test can stop
// at any point of a match and look at (or tamper with) either side.
#pragma once

#include <QList>
#include <deque>
#include <functional>
#include <memory>

#include "duo/codec.h"
#include "duo/headless_table.h"
#include "duo/match_link.h"
#include "duo/message_stream.h"
#include "duo/outbox.h"

namespace duotest {

struct Scheduler {
  std::deque<std::function<void()>> queue;
  duo::Post post() {
    return [this](std::function<void()> f) { queue.push_back(std::move(f)); };
  }
  bool runOne() {
    if (queue.empty()) return false;
    auto f = std::move(queue.front());
    queue.pop_front();
    f();
    return true;
  }
  // Runs until `done` holds (checked after every item) or nothing is left.
  bool runUntil(const std::function<bool()>& done, int limit = 1000000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!runOne()) return done();
    }
    return false;
  }
  void runAll() { runUntil([] { return false; }); }
};

struct PipeOutbox : duo::Outbox {
  std::vector<QByteArray> sent;
  bool closed = false;
  std::function<void(const QByteArray&)> deliver;
  void send(const duo::Message& m) override {
    if (closed) return;
    const QByteArray bytes = duo::Encode(m);
    sent.push_back(bytes);
    if (deliver) deliver(bytes);
  }
  void close() override { closed = true; }
};

struct Side {
  Side(Scheduler& s, duo::Role role, std::uint64_t seed)
      : sched(s),
        engine(seed * 7 + 1),
        random(seed),
        player(engine, s.post()),
        table(s.post(), [this] { player.poke(); }),
        driver(table, player, random),
        link(driver, out, role) {
    player.setDriver(&driver);
    driver.setRules({false, false});
    QObject::connect(&link, &duo::MatchLink::interrupted,
                     [this](duo::MatchLink::Ending why, const QString& text, const QString& detail) {
                       endings.push_back(why);
                       boxText = text;
                       this->detail = detail;
                     });
    QObject::connect(&link, &duo::MatchLink::peerClosedAfterMatch, [this] { ++closedAfterMatch; });
    QObject::connect(&link, &duo::MatchLink::chatReceived, [this](const QString& l) { chats << l; });
    stream.setMoveFits([this](const duo::Message& m) { return link.awaits(m); });
  }

  // Bytes of one read, followed by a quiet moment. As the connection does,
  // each message is applied before the next is cut.
  void feed(const QByteArray& bytes) {
    stream.append(bytes);
    QByteArray frame;
    while (stream.next(frame)) link.receive(duo::Decode(frame));
    QList<QByteArray> frames;
    stream.quiet(frames);
    for (const QByteArray& f : frames) link.receive(duo::Decode(f));
  }
  void inject(const QByteArray& bytes) { feed(bytes); }

  const game::MatchState& state() const { return driver.state(); }

  Scheduler& sched;
  duo::RandomPlayer engine;
  game::SeededRandom random;
  duo::AutomaticUser player;
  duo::HeadlessTable table;
  game::MatchDriver driver;
  PipeOutbox out;
  duo::MatchLink link;
  duo::MessageStream stream;

  std::vector<duo::MatchLink::Ending> endings;
  QString boxText, detail;
  int closedAfterMatch = 0;
  QStringList chats;
};

struct Pair {
  explicit Pair(std::uint64_t seed = 1)
      : host(sched, duo::Role::Host, seed), guest(sched, duo::Role::Guest, seed + 1000) {
    host.out.deliver = [this](const QByteArray& b) {
      sched.queue.push_back([this, b] {
        if (!cut) guest.feed(b);
      });
    };
    guest.out.deliver = [this](const QByteArray& b) {
      sched.queue.push_back([this, b] {
        if (!cut) host.feed(b);
      });
    };
  }
  void start() {
    guest.link.startMatch({});
    host.link.startMatch({});
  }
  bool over() const {
    return host.driver.phase() == game::Phase::Idle && guest.driver.phase() == game::Phase::Idle;
  }

  Scheduler sched;
  Side host;
  Side guest;
  bool cut = false;  // nothing more travels between the two
};

}  // namespace duotest
