// The relay through real sockets on loopback: whole matches between two
// scripted players, the endings, impostors and stale seats.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <memory>
#include <vector>

#include "game/rules.h"
#include "game/scoring.h"
#include "online/relay/frame.h"
#include "server/relay/memory_books.h"
#include "server/relay/relay.h"

using namespace server::relay;
namespace frame = online::relay;
using frame::Kind;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

void Settle(int ms) {
  WaitFor([] { return false; }, ms);
}

// One player at a table. It follows the game by itself from the deal
// messages and the other player's moves, with the game's rules, and makes
// random legal moves; it knows nothing of the relay's own bookkeeping.
class Player {
 public:
  enum class Style {
    Honest,  // plays the game
    Silent,  // connects and never moves (it may chat)
  };

  Player(int seat, std::uint64_t seed) : m_seat(seat), m_random(seed) {}
  ~Player() { m_socket.abort(); }

  // Bytes go out in pieces of this size, each in its own write after a
  // pause, so that the relay sees frames cut across reads (0: whole writes).
  int piece = 0;
  // Frames are held back and sent together, several to one write.
  bool batch = false;
  Style style = Style::Honest;
  // Stop playing before this deal's bidding (0: never).
  int stopAtDeal = 0;

  void connectTo(quint16 port, bool announce = true) {
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
    QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { closedByRelay = true; });
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    if (announce) send(frame::ConnectFrame(m_seat));
  }
  void send(const QByteArray& bytes) {
    if (piece > 0 || batch) {
      m_out.append(bytes);
      QTimer::singleShot(batch ? 5 : 1, &m_socket, [this] { drain(); });
      return;
    }
    m_socket.write(bytes);
    sent.append(bytes);
  }
  void sendRaw(const QByteArray& bytes) { m_socket.write(bytes); }
  void close() { m_socket.abort(); }
  QTcpSocket& socket() { return m_socket; }

  // What it saw.
  int deals = 0;
  int turns = 0;
  bool matchOver = false;
  int score[3] = {0, 0, 0};
  QList<QByteArray> sent;           // its own move and chat frames
  QList<QByteArray> fromOther;      // the other player's frames as forwarded
  QList<QByteArray> fromRelay;      // "o", "a", "T" and anything else of the relay
  bool closedByRelay = false;
  QString error;

 private:
  void drain() {
    if (m_out.isEmpty()) return;
    if (batch) {
      m_socket.write(m_out);
      sent.append(m_pendingFrames());
      m_out.clear();
      return;
    }
    const QByteArray chunk = m_out.left(piece);
    m_out.remove(0, chunk.size());
    m_socket.write(chunk);
    m_socket.flush();
    m_sentBytes.append(chunk);
    while (m_sentBytes.size() >= frame::kFrameLength) {
      sent.append(m_sentBytes.left(frame::kFrameLength));
      m_sentBytes.remove(0, frame::kFrameLength);
    }
    if (!m_out.isEmpty()) QTimer::singleShot(2, &m_socket, [this] { drain(); });
  }
  QList<QByteArray> m_pendingFrames() const {
    QList<QByteArray> frames;
    for (qsizetype at = 0; at + frame::kFrameLength <= m_out.size(); at += frame::kFrameLength)
      frames.append(m_out.mid(at, frame::kFrameLength));
    return frames;
  }

  void read() {
    m_reader.append(m_socket.readAll());
    QByteArray f;
    while (m_reader.next(f)) handle(f);
  }

  void fail(const QString& why) {
    if (error.isEmpty()) error = why;
  }

  int other() const { return 3 - m_seat; }
  int firstBidder() const { return deals % 2 == 1 ? 1 : 2; }

  void handle(const QByteArray& f) {
    const frame::Message m = frame::Decode(f);
    if (m.kind == Kind::Deal) {
      game::Deck deck;
      frame::ParseDeal(f, deck);
      startDeal(deck);
      return;
    }
    if (m.sender == 0) {
      fromRelay.append(f);
      if (m.kind == Kind::Turn) {
        ++turns;
        if (firstBidder() != m_seat) fail("o sent to the second bidder");
        if (m_bid[m_seat] >= 0) fail("o after the bid");
        bidNow(true);
      }
      return;
    }
    if (m.sender != other()) {
      fail("a frame with the wrong seat digit");
      return;
    }
    fromOther.append(f);
    switch (m.kind) {
      case Kind::FirstBid:
        m_bid[other()] = m.bid;
        bidNow(false);
        break;
      case Kind::SecondBid:
        m_bid[other()] = m.bid;
        maybePlay();
        break;
      case Kind::Card:
        put(other(), m.card, m.sixMode);
        maybePlay();
        break;
      case Kind::Collect:
        collect();
        break;
      default:
        break;
    }
  }

  void startDeal(const game::Deck& deck) {
    ++deals;
    const int n = game::CardsForDeal(deals);
    m_hand[1].clear();
    m_hand[2].clear();
    for (int i = 1; i <= n; ++i) {
      m_hand[1].card[i] = deck.card[i];
      m_hand[2].card[i] = deck.card[8 + i];
    }
    m_left[1] = m_left[2] = n;
    m_bid[1] = m_bid[2] = -1;
    m_tricks[1] = m_tricks[2] = 0;
    m_leader = firstBidder();
    m_lead = m_answer = game::kNoCard;
  }

  bool stopped() const { return style == Style::Silent || (stopAtDeal && deals >= stopAtDeal); }

  void bidNow(bool first) {
    if (stopped()) return;
    const int value = m_random.uniform(0, game::CardsForDeal(deals));
    m_bid[m_seat] = value;
    send(frame::BidFrame(first, value, m_seat));
    if (!first) maybePlay();
  }

  // Plays when both bids are in and it is this seat's turn.
  void maybePlay() {
    if (stopped() || m_bid[1] < 0 || m_bid[2] < 0 || m_trickDone || m_left[m_seat] == 0) return;
    const bool leads = m_lead.isEmpty();
    if ((leads && m_leader != m_seat) || (!leads && m_leader == m_seat)) return;
    std::vector<game::CardCode> legal;
    for (int i = 1; i <= game::kMaxHand; ++i) {
      const game::CardCode c = m_hand[m_seat].card[i];
      if (c.isEmpty()) continue;
      if (leads || game::CheckAnswer(m_hand[m_seat], m_lead, m_sixMode, c) == game::AnswerLegal)
        legal.push_back(c);
    }
    if (legal.empty()) {
      fail("no legal card");
      return;
    }
    const game::CardCode c = legal[static_cast<size_t>(m_random.uniform(0, int(legal.size()) - 1))];
    const int mode = c.isSix() ? m_random.uniform(0, 1) : 0;
    send(frame::CardFrame(c, mode, m_seat));
    put(m_seat, c, mode);
  }

  void put(int seat, game::CardCode c, int mode) {
    if (!m_hand[seat].holds(c)) fail("a card nobody holds");
    game::RemoveCard(m_hand[seat], c);
    --m_left[seat];
    if (c.isSix()) m_sixMode = mode;
    if (m_lead.isEmpty()) {
      m_lead = c;
      return;
    }
    m_answer = c;
    m_winner = game::TrickWinner(m_leader, m_lead, m_answer, m_sixMode);
    ++m_tricks[m_winner];
    m_trickDone = true;
    // The leader collects.
    if (m_leader == m_seat && !stopped()) {
      send(frame::CollectFrame(m_seat));
      collect();
    }
  }

  void collect() {
    if (!m_trickDone) {
      fail("a collect without a trick");
      return;
    }
    m_trickDone = false;
    m_leader = m_winner;
    m_lead = m_answer = game::kNoCard;
    if (m_left[1] > 0) {
      maybePlay();
      return;
    }
    const int d = game::DealScore(m_bid[2], m_tricks[2]) - game::DealScore(m_bid[1], m_tricks[1]);
    score[1] -= d;
    score[2] += d;
    if (deals == game::kDealsPerMatch)
      matchOver = true;
    else if (m_seat == 1 && !stopped())
      send(frame::NextDealFrame(1));
  }

  const int m_seat;
  game::SeededRandom m_random;
  QTcpSocket m_socket;
  frame::FrameReader m_reader{frame::Direction::FromRelay};
  QByteArray m_out;
  QByteArray m_sentBytes;
  game::Hand m_hand[3];
  int m_left[3] = {0, 0, 0};
  int m_bid[3] = {0, -1, -1};
  int m_tricks[3] = {0, 0, 0};
  int m_leader = 1;
  int m_winner = 0;
  int m_sixMode = 0;
  bool m_trickDone = false;
  game::CardCode m_lead, m_answer;
};

// A relay on loopback with in-memory books, fixed shuffles and short clocks.
struct Fixture {
  MemorySeatBook seats;
  MemoryTourRecords records;
  game::SeededRandom shuffles{42};
  RelayOptions options;
  std::unique_ptr<Relay> relay;

  explicit Fixture(int moveTimeoutMs = 20000) {
    options.tables = 3;
    options.helloTimeoutMs = 400;
    options.moveTimeoutMs = moveTimeoutMs;
    options.seatGraceMs = 20000;
    options.seatSweepMs = 100;
  }
  void start() {
    relay = std::make_unique<Relay>(options, seats, records, &shuffles);
    QString error;
    ASSERT_TRUE(relay->start(&error)) << error.toStdString();
  }
  ~Fixture() {
    relay.reset();
    Settle(20);
  }
};

// Two players seated at table 2 and connected.
struct Game {
  Fixture& f;
  Player one{1, 11}, two{2, 22};
  explicit Game(Fixture& fixture) : f(fixture) {
    f.seats.take(2, 1, "ann", "127.0.0.1");
    f.seats.take(2, 2, "bob");
  }
  void connect() {
    one.connectTo(f.relay->port(2));
    two.connectTo(f.relay->port(2));
  }
};

}  // namespace

TEST(Relay, TablesListenOnTheirOwnPorts) {
  Fixture f;
  f.start();
  ASSERT_EQ(f.relay->tables(), 3);
  for (int k = 1; k <= 3; ++k) EXPECT_NE(f.relay->port(k), 0);
  EXPECT_NE(f.relay->port(1), f.relay->port(2));
  EXPECT_EQ(f.relay->port(0), 0);
  EXPECT_EQ(f.relay->port(4), 0);
}

TEST(Relay, TwoPlayersPlayAWholeMatch) {
  // Whole writes; frames cut into pieces; frames merged into one write.
  struct Case {
    int piece1, piece2;
    bool batch2;
  };
  for (const Case c : {Case{0, 0, false}, Case{7, 13, false}, Case{0, 0, true}, Case{1, 0, true}}) {
    SCOPED_TRACE(testing::Message() << "pieces " << c.piece1 << "/" << c.piece2 << " batch " << c.batch2);
    Fixture f;
    f.start();
    Game g(f);
    g.one.piece = c.piece1;
    g.two.piece = c.piece2;
    g.two.batch = c.batch2;
    g.connect();
    ASSERT_TRUE(WaitFor([&] { return f.relay->gamesReported() == 1; }, 60000));
    ASSERT_TRUE(WaitFor([&] { return g.one.closedByRelay && g.two.closedByRelay; }));
    EXPECT_TRUE(g.one.error.isEmpty()) << g.one.error.toStdString();
    EXPECT_TRUE(g.two.error.isEmpty()) << g.two.error.toStdString();
    for (Player* p : {&g.one, &g.two}) {
      EXPECT_EQ(p->deals, 16);
      EXPECT_TRUE(p->matchOver);
    }
    // Each seat's first bidder got "o" once per deal it opens: 8 each.
    EXPECT_EQ(g.one.turns, 8);
    EXPECT_EQ(g.two.turns, 8);
    // Everything one player sent reached the other byte for byte, except
    // seat 1's requests for the next deal, which are the relay's.
    QList<QByteArray> oneMoves;
    for (const QByteArray& s : g.one.sent)
      if (frame::Decode(s).kind != Kind::NextDeal && frame::Decode(s).kind != Kind::Connect)
        oneMoves.append(s);
    QList<QByteArray> twoMoves = g.two.sent;
    twoMoves.removeIf([](const QByteArray& s) { return frame::Decode(s).kind == Kind::Connect; });
    EXPECT_EQ(g.two.fromOther, oneMoves);
    EXPECT_EQ(g.one.fromOther, twoMoves);
    // The players and the relay agree on the result, and it went to the records.
    EXPECT_EQ(g.one.score[1], g.two.score[1]);
    ASSERT_EQ(f.records.games().size(), 1);
    const GameReport& r = f.records.games().front();
    EXPECT_EQ(r.outcome, Outcome::Completed);
    EXPECT_EQ(r.dealsScored, 16);
    EXPECT_EQ(r.nick[1], "ann");
    EXPECT_EQ(r.nick[2], "bob");
    EXPECT_EQ(r.matchScore[1], g.one.score[1]);
    EXPECT_EQ(f.records.record("ann").score, g.one.score[1]);
    EXPECT_EQ(f.records.record("bob").score, -g.one.score[1]);
    EXPECT_EQ(f.records.record("ann").games, 1);
    // Both seats are free for the next players.
    EXPECT_FALSE(f.seats.holder(2, 1));
    EXPECT_FALSE(f.seats.holder(2, 2));
    EXPECT_FALSE(f.relay->playing(2));
  }
}

TEST(Relay, EndingsDuringAMatch) {
  enum class Act { TimeOut, Leave, Close, Silence, SilenceWithChat };
  struct Case {
    const char* name;
    Act act;
    int quitter;      // the seat that ends it
    int stopAtDeal;   // the quitter stops playing at the start of this deal
    QByteArray told;  // what the other seat hears
    Outcome outcome;
  };
  const Case cases[] = {
      {"time out", Act::TimeOut, 2, 3, frame::OpponentTimedOutFrame(), Outcome::TimedOut},
      {"leave", Act::Leave, 1, 2, frame::OpponentLeftFrame(), Outcome::Left},
      {"closed socket", Act::Close, 2, 4, frame::OpponentLeftFrame(), Outcome::Vanished},
      // Deal 1 opens with seat 1: a seat 1 that stays silent loses by silence.
      {"silent player", Act::Silence, 1, 1, frame::OpponentLeftFrame(), Outcome::Silent},
      // Chat does not keep a player who is to move in the game.
      {"silent but chatty", Act::SilenceWithChat, 2, 2, frame::OpponentLeftFrame(), Outcome::Silent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.act == Act::Silence || c.act == Act::SilenceWithChat ? 400 : 20000);
    f.start();
    Game g(f);
    Player& quitter = c.quitter == 1 ? g.one : g.two;
    Player& stayer = c.quitter == 1 ? g.two : g.one;
    quitter.stopAtDeal = c.stopAtDeal;
    g.connect();
    ASSERT_TRUE(WaitFor([&] { return quitter.deals >= c.stopAtDeal; }));
    QTimer chatter;
    switch (c.act) {
      case Act::TimeOut:
        quitter.send(frame::TimeOutFrame(c.quitter));
        break;
      case Act::Leave:
        quitter.send(frame::LeaveFrame(c.quitter));
        break;
      case Act::Close:
        Settle(50);
        quitter.close();
        break;
      case Act::Silence:
        break;
      case Act::SilenceWithChat:
        QObject::connect(&chatter, &QTimer::timeout,
                         [&] { quitter.sendRaw(frame::ChatFrame("still here", c.quitter)); });
        chatter.start(50);
        break;
    }
    ASSERT_TRUE(WaitFor([&] { return f.relay->gamesReported() == 1; }));
    chatter.stop();
    ASSERT_TRUE(WaitFor([&] { return stayer.closedByRelay; }));
    ASSERT_FALSE(stayer.fromRelay.isEmpty());
    EXPECT_EQ(stayer.fromRelay.back(), c.told);
    const GameReport& r = f.records.games().front();
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.loserSeat, c.quitter);
    EXPECT_EQ(r.result[c.quitter], Result::Loss);
    EXPECT_EQ(r.result[3 - c.quitter], Result::Win);
    EXPECT_EQ(r.points[1], -r.points[2]);
    EXPECT_GE(r.points[3 - c.quitter], 0);
    EXPECT_EQ(f.records.record(r.nick[c.quitter]).games, 1);
    EXPECT_LT(f.records.record(r.nick[c.quitter]).rating, kStartRating);
    EXPECT_FALSE(f.seats.holder(2, 1));
    EXPECT_FALSE(f.seats.holder(2, 2));
    // Reported once, whatever else arrives afterwards.
    Settle(100);
    EXPECT_EQ(f.relay->gamesReported(), 1);
    EXPECT_EQ(f.records.games().size(), 1);
  }
}

TEST(Relay, MovesThatDoNotFitAreNotForwarded) {
  Fixture f;
  f.start();
  Game g(f);
  g.one.style = Player::Style::Silent;
  g.connect();
  ASSERT_TRUE(WaitFor([&] { return g.one.turns == 1 && f.relay->playing(2); }));
  // Seat 2 out of turn, a bid too big, a card it may or may not hold but out
  // of turn anyway, a frame claiming seat 1, a collect with no trick.
  for (const QByteArray& bad :
       {frame::BidFrame(false, 0, 2), frame::BidFrame(true, 0, 2), frame::CardFrame(game::kSixOfClubs, 0, 2),
        frame::CollectFrame(2), frame::NextDealFrame(2), frame::BidFrame(true, 0, 1),
        QByteArray("z20x###############2")})
    g.two.sendRaw(bad);
  // A chat line is forwarded as it is.
  g.two.sendRaw(frame::ChatFrame("hello", 2));
  ASSERT_TRUE(WaitFor([&] { return !g.one.fromOther.isEmpty(); }));
  Settle(100);
  EXPECT_EQ(g.one.fromOther, QList<QByteArray>{frame::ChatFrame("hello", 2)});
  EXPECT_TRUE(f.relay->playing(2));
}

TEST(Relay, ChatFloodIsCapped) {
  Fixture f;
  f.start();
  Game g(f);
  g.one.style = Player::Style::Silent;
  g.two.style = Player::Style::Silent;
  g.connect();
  ASSERT_TRUE(WaitFor([&] { return f.relay->playing(2); }));
  QByteArray flood;
  for (int i = 0; i < 200; ++i) flood += frame::ChatFrame(QByteArray::number(i), 2);
  g.two.sendRaw(flood);
  Settle(300);
  EXPECT_EQ(g.one.fromOther.size(), kChatBurst);
  EXPECT_EQ(g.one.fromOther.front(), frame::ChatFrame("0", 2));
}

TEST(Relay, ConnectionsThatMayNotSit) {
  struct Case {
    const char* name;
    int table, seat;
    QByteArray first;  // what the stranger sends first (empty: nothing)
    const char* holderAddress;
  };
  const Case cases[] = {
      {"seat not taken", 2, 2, frame::ConnectFrame(2), nullptr},
      {"taken from another address", 2, 1, frame::ConnectFrame(1), "10.1.2.3"},
      {"no connect first", 2, 1, frame::ChatFrame("hi", 1), "127.0.0.1"},
      {"seat digit not the seat asked for", 2, 1, frame::Frame("connect1", 2), "127.0.0.1"},
      {"silent", 2, 1, QByteArray(), "127.0.0.1"},
      {"half a frame", 2, 1, QByteArray("connect1####"), "127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.start();
    if (c.holderAddress) f.seats.take(c.table, c.seat, "ann", c.holderAddress);
    Player stranger(c.seat, 1);
    stranger.connectTo(f.relay->port(c.table), false);
    if (!c.first.isEmpty()) stranger.sendRaw(c.first);
    ASSERT_TRUE(WaitFor([&] { return stranger.closedByRelay; }, 3000));
    EXPECT_EQ(f.relay->boundSeats(c.table), 0);
    EXPECT_FALSE(f.seats.connected(c.table, c.seat));
    // A seat that was taken stays with its holder.
    EXPECT_EQ(bool(f.seats.holder(c.table, c.seat)), c.holderAddress != nullptr);
  }
}

TEST(Relay, ASeatHasOneConnectionAndOneNick) {
  Fixture f;
  f.start();
  f.seats.take(1, 1, "ann");
  f.seats.take(1, 2, "ann");  // the same nick on both seats
  Player first(1, 1), second(1, 2), twin(2, 3);
  first.connectTo(f.relay->port(1));
  ASSERT_TRUE(WaitFor([&] { return f.relay->boundSeats(1) == 1; }));
  EXPECT_TRUE(f.seats.connected(1, 1));
  second.connectTo(f.relay->port(1));
  ASSERT_TRUE(WaitFor([&] { return second.closedByRelay; }, 3000));
  twin.connectTo(f.relay->port(1));
  ASSERT_TRUE(WaitFor([&] { return twin.closedByRelay; }, 3000));
  EXPECT_FALSE(first.closedByRelay);
  EXPECT_EQ(f.relay->boundSeats(1), 1);
  EXPECT_FALSE(f.relay->playing(1));
}

TEST(Relay, SeatsAreFreedWhenTheirPlayersDoNotStay) {
  Fixture f;
  f.options.seatGraceMs = 300;
  f.start();
  f.seats.take(1, 1, "ann");  // connects, then leaves before the match
  f.seats.take(1, 2, "bob");  // never connects
  f.seats.take(3, 1, "cid");  // connects, then closes the connection
  Player ann(1, 1), cid(1, 3);
  ann.connectTo(f.relay->port(1));
  cid.connectTo(f.relay->port(3));
  ASSERT_TRUE(WaitFor([&] { return f.relay->boundSeats(1) == 1 && f.relay->boundSeats(3) == 1; }));
  ann.send(frame::LeaveFrame(1));
  cid.close();
  ASSERT_TRUE(WaitFor([&] { return !f.seats.holder(1, 1) && !f.seats.holder(3, 1); }, 3000));
  EXPECT_TRUE(ann.closedByRelay);
  // Bob's seat goes once its grace is over, and not before.
  EXPECT_TRUE(f.seats.holder(1, 2));
  ASSERT_TRUE(WaitFor([&] { return !f.seats.holder(1, 2); }, 3000));
  EXPECT_EQ(f.relay->gamesReported(), 0);
}

TEST(Relay, StoppingCancelsAMatchInProgress) {
  Fixture f;
  f.start();
  Game g(f);
  g.one.style = Player::Style::Silent;
  g.connect();
  ASSERT_TRUE(WaitFor([&] { return f.relay->playing(2); }));
  f.relay->stop();
  ASSERT_EQ(f.records.games().size(), 1);
  EXPECT_EQ(f.records.games().front().outcome, Outcome::Cancelled);
  EXPECT_EQ(f.records.record("ann").games, 0);
  EXPECT_TRUE(WaitFor([&] { return g.one.closedByRelay && g.two.closedByRelay; }, 3000));
}
