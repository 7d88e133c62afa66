#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

#include "../game/test_cards.h"
#include "duo_pair.h"
#include "game/rules.h"

using namespace duo;
using duotest::Pair;
using duotest::Side;
using game::Phase;
using testing_cards::C;

namespace {

QByteArray W(const char* utf8) { return ToWire(QString::fromUtf8(utf8)); }

// What a bad message must not touch.
struct Snapshot {
  explicit Snapshot(const game::MatchState& s)
      : hand1(s.hand[1].card), hand2(s.hand[2].card), bid(s.bid), tricks(s.tricks),
        score(s.score), lead(s.leadCard), answer(s.answerCard), deal(s.dealNumber) {}
  bool operator==(const Snapshot&) const = default;
  std::array<game::CardCode, 9> hand1, hand2;
  game::PerPlayer<std::uint8_t> bid, tricks;
  game::PerPlayer<std::int32_t> score;
  game::CardCode lead, answer;
  int deal;
};

void ExpectMirrored(const game::MatchState& host, const game::MatchState& guest) {
  EXPECT_EQ(host.score[2], guest.score[1]);
  EXPECT_EQ(host.score[1], guest.score[2]);
  EXPECT_EQ(host.score[2], -guest.score[2]);
  for (int deal = 1; deal <= game::kDealsPerMatch; ++deal) {
    SCOPED_TRACE(deal);
    EXPECT_EQ(host.sheet.at(deal, game::ColBid2), guest.sheet.at(deal, game::ColBid1));
    EXPECT_EQ(host.sheet.at(deal, game::ColTricks2), guest.sheet.at(deal, game::ColTricks1));
    EXPECT_EQ(host.sheet.at(deal, game::ColDeal2), guest.sheet.at(deal, game::ColDeal1));
    EXPECT_EQ(host.sheet.at(deal, game::ColDeal1), guest.sheet.at(deal, game::ColDeal2));
  }
}

}  // namespace

TEST(DuoMatch, BothTablesPlayTheSameMatch) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Pair p(seed);
    p.host.driver.setRules({seed % 2 == 0, seed % 3 == 0});
    // The guest plays with the host's option whatever its own says.
    p.guest.driver.setRules({seed % 2 == 1, false});
    p.start();
    ASSERT_TRUE(p.sched.runUntil([&] { return p.over(); }));
    EXPECT_TRUE(p.host.state().matchOver);
    EXPECT_TRUE(p.guest.state().matchOver);
    EXPECT_EQ(p.host.link.deals(), 16);
    EXPECT_EQ(p.guest.link.deals(), 16);
    EXPECT_EQ(p.guest.driver.rules().doubleInDark, seed % 2 == 0);
    ExpectMirrored(p.host.state(), p.guest.state());
    EXPECT_TRUE(p.host.endings.empty());
    EXPECT_TRUE(p.guest.endings.empty());
  }
}

TEST(DuoMatch, ChangingTheDarkOptionDuringADealDoesNotSplitTheScores) {
  Pair p(11);
  p.start();
  // The host's user flips the option while every deal is under way; each
  // deal is scored with the value its deal message carried.
  bool on = false;
  for (int guard = 0; guard < 1000000 && !p.over(); ++guard) {
    if (p.host.driver.phase() == Phase::Play && p.host.driver.rules().doubleInDark == on) {
      on = !on;
      p.host.driver.setRules({on, false});
    }
    if (!p.sched.runOne()) break;
  }
  ASSERT_TRUE(p.over());
  ExpectMirrored(p.host.state(), p.guest.state());
}

TEST(DuoMatch, TheGuestLoadsTheDealAsSent) {
  duotest::Scheduler sched;
  Side guest(sched, Role::Guest, 5);
  guest.link.startMatch({});
  EXPECT_EQ(guest.driver.phase(), Phase::AwaitingNextDeal);
  EXPECT_FALSE(guest.link.chatEnabled());
  guest.inject(W("b9ч##############Тб##############1#######6#######Л"));
  ASSERT_TRUE(guest.endings.empty()) << guest.detail.toStdString();
  EXPECT_EQ(guest.state().hand[2].card[1], C("9ч"));
  EXPECT_EQ(guest.state().hand[2].rank[1], 1);
  EXPECT_EQ(guest.state().hand[1].card[1], C("Тб"));
  EXPECT_EQ(guest.state().hand[1].rank[1], 6);
  EXPECT_EQ(guest.state().hand[1].count, 1);
  EXPECT_TRUE(guest.link.chatEnabled());
  EXPECT_FALSE(guest.driver.rules().doubleInDark);
  guest.sched.runAll();
  // Deal 1: the host bids first; the guest waits for "z1".
  EXPECT_EQ(guest.driver.awaitedBidder(), 1);
  guest.inject("z11");
  guest.sched.runAll();
  EXPECT_EQ(guest.state().bid[1], 1);
  ASSERT_EQ(guest.out.sent.size(), 1u);
  EXPECT_EQ(guest.out.sent[0].left(2), "z2");
}

TEST(DuoMatch, TheBlindHandOpensAfterTheUsersOwnBid) {
  Pair p(81);
  p.start();
  // Deal 9: the host bids first, blind; its hand opens while the guest,
  // still blind, thinks about its own bid.
  auto bidding9 = [](Side& s) { return s.state().dealNumber == 9 && s.driver.phase() == Phase::Bidding; };
  ASSERT_TRUE(p.sched.runUntil([&] { return bidding9(p.host) && p.host.driver.awaitedBidder() == 2; }));
  EXPECT_TRUE(p.host.state().darkHidden);
  ASSERT_TRUE(p.sched.runUntil([&] { return bidding9(p.host) && p.host.driver.awaitedBidder() == 1; }));
  p.sched.runUntil([&] { return !p.host.driver.busy(); });
  EXPECT_FALSE(p.host.state().darkHidden);
  ASSERT_TRUE(p.sched.runUntil([&] { return bidding9(p.guest) && p.guest.driver.awaitedBidder() == 2; }));
  EXPECT_TRUE(p.guest.state().darkHidden);
  EXPECT_EQ(p.host.driver.phase(), Phase::Bidding);
}

TEST(DuoMatch, TheHostSendsTheCardsInTheOrderDealt) {
  Pair p(71);
  p.host.link.startMatch({});
  for (int deal = 1; deal <= 3; ++deal) {
    SCOPED_TRACE(deal);
    ASSERT_TRUE(p.sched.runUntil([&] { return p.host.link.deals() == deal; }));
    const QByteArray sent = [&] {
      for (auto it = p.host.out.sent.rbegin(); it != p.host.out.sent.rend(); ++it)
        if (it->startsWith('b')) return *it;
      return QByteArray();
    }();
    const game::Deck& deck = p.host.state().deck;
    QByteArray expected("b");
    for (int slot = 1; slot <= 8; ++slot)
      expected += QByteArray::fromStdString(slot <= deal ? deck.card[slot].bytes() : "##");
    for (int slot = 1; slot <= 8; ++slot)
      expected += QByteArray::fromStdString(slot <= deal ? deck.card[deal + slot].bytes() : "##");
    EXPECT_EQ(sent.left(33), expected);
    if (deal == 1) p.guest.link.startMatch({});
  }
}

TEST(DuoMatch, TheLeaderCollectsAndTheOtherSideFollows) {
  Pair p(21);
  p.start();
  // Deal 1: the host leads. Stop when the guest has answered.
  ASSERT_TRUE(p.sched.runUntil([&] { return p.guest.driver.phase() == Phase::TrickComplete; }));
  // The guest completed the host's trick: its button stays off.
  EXPECT_FALSE(p.guest.driver.actionEnabled());
  EXPECT_EQ(p.guest.driver.actionButton(), game::Verdict::NotNow);
  ASSERT_TRUE(p.sched.runUntil([&] { return p.host.driver.phase() == Phase::TrickComplete; }));
  EXPECT_TRUE(p.host.driver.actionEnabled());
  const std::size_t guestSent = p.guest.out.sent.size();
  ASSERT_TRUE(p.sched.runUntil([&] { return p.guest.driver.phase() == Phase::AwaitingNextDeal; }));
  EXPECT_EQ(p.host.out.sent.back(), "xslit");
  // The guest collected on "xslit" and sent nothing back.
  EXPECT_EQ(p.guest.out.sent.size(), guestSent);
  // Only the host starts the next deal.
  EXPECT_FALSE(p.guest.driver.actionEnabled());
}

TEST(DuoMatch, MessagesBeforeTheMatchStartsWait) {
  Pair p(31);
  p.host.link.startMatch({});
  p.sched.runAll();  // the deal reaches a guest whose match has not begun
  EXPECT_TRUE(p.guest.endings.empty());
  p.guest.link.startMatch({});
  ASSERT_TRUE(p.sched.runUntil([&] { return p.over(); }));
  ExpectMirrored(p.host.state(), p.guest.state());
}

TEST(DuoMatch, ChatTravelsOnceOpen) {
  Pair p(41);
  p.start();
  EXPECT_TRUE(p.host.link.sendChat(QString::fromUtf8("Привет")));
  EXPECT_FALSE(p.guest.link.sendChat("hi"));  // no deal yet
  ASSERT_TRUE(p.sched.runUntil([&] { return p.guest.link.chatEnabled(); }));
  EXPECT_TRUE(p.guest.link.sendChat("hi"));
  p.sched.runUntil([&] { return !p.host.chats.isEmpty(); });
  EXPECT_EQ(p.guest.chats, QStringList{QString::fromUtf8("Привет")});
  EXPECT_EQ(p.host.chats, QStringList{"hi"});
}

// ---------------------------------------------------------------- hostile peer

namespace {

struct Attack {
  const char* what;
  Role victim;
  // Where the honest match is stopped.
  std::function<bool(Side& v)> when;
  // What the peer says instead, worked out from the victim's table.
  std::function<QByteArray(Side& v)> says;
};

bool PeerToLead(Side& v) {
  return v.driver.phase() == Phase::Play && !v.driver.busy() && v.driver.playerToPlay() == 1 &&
         v.state().leadCard.isEmpty();
}

bool UserLedAndPeerToAnswer(Side& v) {
  return v.driver.phase() == Phase::Play && !v.driver.busy() && v.driver.playerToPlay() == 1 &&
         !v.state().leadCard.isEmpty() && v.state().hand[1].count >= 2;
}

QByteArray CardMsg(game::CardCode c) { return Encode(Message::cardOf(c, game::SixAsSix)); }

// A card of the peer's hand that may not answer the lead, or nothing.
game::CardCode IllegalAnswer(const game::MatchState& s) {
  for (int i = 1; i <= s.hand[1].count; ++i)
    if (game::CheckAnswer(s.hand[1], s.leadCard, s.sixMode, s.hand[1].card[i]) != game::AnswerLegal)
      return s.hand[1].card[i];
  return game::kNoCard;
}

QByteArray ValidDeal(int cards) {
  game::Deck deck;
  game::SeededRandom r(cards);
  game::ShuffleDeck(deck, r);
  game::Hand a, b;
  game::DealCards(deck, cards, a, b);
  return Encode(Message::dealOf(a, b, false));
}

const Attack kAttacks[] = {
    {"a deal sent to the host", Role::Host,
     [](Side& v) { return v.driver.phase() == Phase::Play; },
     [](Side&) { return ValidDeal(1); }},
    {"a deal in the middle of a deal", Role::Guest,
     [](Side& v) { return v.driver.phase() == Phase::Play; },
     [](Side& v) { return ValidDeal(v.state().dealNumber); }},
    {"a deal with the wrong number of cards", Role::Guest,
     [](Side& v) { return v.driver.phase() == Phase::AwaitingNextDeal && v.state().dealNumber == 3; },
     [](Side&) { return ValidDeal(4); }},
    {"a deal that repeats a card", Role::Guest,
     [](Side& v) { return v.driver.phase() == Phase::AwaitingNextDeal && v.state().dealNumber == 2; },
     [](Side&) { return W("b9ч9п############9п9ч############11######11######Л"); }},
    {"a bid above the deal's cards", Role::Guest,
     [](Side& v) { return v.driver.awaitedBidder() == 1 && v.state().dealNumber == 3; },
     [](Side&) { return QByteArray("z14"); }},
    {"z2 where z1 is due", Role::Guest,
     [](Side& v) { return v.driver.awaitedBidder() == 1 && v.state().bid[2] == game::kNoBid; },
     [](Side&) { return QByteArray("z20"); }},
    {"z1 in answer to the user's bid", Role::Host,
     [](Side& v) { return v.driver.awaitedBidder() == 1 && v.state().bid[2] != game::kNoBid; },
     [](Side&) { return QByteArray("z10"); }},
    {"a bid while the user bids", Role::Host,
     [](Side& v) { return v.driver.awaitedBidder() == 2 && !v.driver.busy(); },
     [](Side&) { return QByteArray("z10"); }},
    {"a card during the bidding", Role::Guest,
     [](Side& v) { return v.driver.awaitedBidder() == 1; },
     [](Side& v) { return CardMsg(v.state().hand[1].card[1]); }},
    {"a card the peer does not hold", Role::Host, PeerToLead,
     [](Side& v) { return CardMsg(v.state().hand[2].card[1]); }},
    {"a card already played", Role::Guest, UserLedAndPeerToAnswer,
     [](Side& v) { return CardMsg(v.state().leadCard); }},
    {"an illegal answer", Role::Guest,
     [](Side& v) { return UserLedAndPeerToAnswer(v) && !IllegalAnswer(v.state()).isEmpty(); },
     [](Side& v) { return CardMsg(IllegalAnswer(v.state())); }},
    {"a collect of the user's trick", Role::Host,
     [](Side& v) {
       return v.driver.phase() == Phase::TrickComplete && v.state().trickLeader == 2 && !v.driver.busy();
     },
     [](Side&) { return QByteArray("xslit"); }},
    {"a collect with no trick down", Role::Guest, PeerToLead,
     [](Side&) { return QByteArray("xslit"); }},
    {"the handshake again", Role::Guest, PeerToLead,
     [](Side&) { return QByteArray("connect2Bob"); }},
    {"a message of the online relay", Role::Host, PeerToLead,
     [](Side&) { return QByteArray("o"); }},
    {"a chat line over any sane length", Role::Host, PeerToLead,
     [](Side&) { return "s" + QByteArray(1000, 'a'); }},
    {"megabytes of junk", Role::Guest, PeerToLead,
     [](Side&) {
       QByteArray junk(4 << 20, '\0');
       game::SeededRandom r(9);
       for (char& c : junk) c = static_cast<char>(r.uniform(0, 255));
       return junk;
     }},
};

}  // namespace

TEST(DuoMatch, APeerThatLiesEndsTheMatchCleanly) {
  for (const Attack& a : kAttacks) {
    SCOPED_TRACE(a.what);
    bool tried = false;
    for (std::uint64_t seed = 1; seed <= 60 && !tried; ++seed) {
      Pair p(seed);
      Side& v = a.victim == Role::Host ? p.host : p.guest;
      p.start();
      // Only where nothing is moving, so that whatever changes afterwards can
      // only be the lie's doing.
      if (!p.sched.runUntil([&] { return (a.when(v) && !v.driver.busy()) || p.over(); }) || p.over())
        continue;
      tried = true;
      p.cut = true;  // from here on only the liar speaks
      const Snapshot before(v.state());
      v.inject(a.says(v));
      p.sched.runAll();
      ASSERT_EQ(v.endings.size(), 1u);
      EXPECT_EQ(v.endings[0], MatchLink::Ending::PeerBroken);
      EXPECT_FALSE(v.detail.isEmpty());
      EXPECT_TRUE(v.boxText.endsWith(QString::fromUtf8("\n\rНажмите OK для выхода в главное меню...")));
      EXPECT_TRUE(v.out.closed);
      EXPECT_TRUE(v.link.ended());
      EXPECT_EQ(v.driver.phase(), Phase::Idle);
      EXPECT_TRUE(Snapshot(v.state()) == before) << "the bad message changed the table";
      // Nothing the peer says afterwards is applied.
      v.inject("xslit");
      EXPECT_EQ(v.endings.size(), 1u);
    }
    EXPECT_TRUE(tried) << "no match reached the point of the attack";
  }
}

TEST(DuoMatch, AMessageThatWaitedForAnEffectIsStillChecked) {
  // The user's own card is still flying when the peer's answer arrives: it is
  // queued, and refused when its turn comes.
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    Pair p(seed);
    Side& v = p.guest;
    p.start();
    const bool reached = p.sched.runUntil([&] {
      const game::MatchState& s = v.state();
      return v.driver.busy() && v.driver.phase() == Phase::Play && s.turn == game::Turn::User &&
             !s.leadCard.isEmpty() && s.answerCard.isEmpty() && s.hand[1].count >= 2;
    });
    if (!reached || p.over()) continue;
    p.cut = true;
    // Whatever the lead, the lead card itself can never be the answer.
    v.inject(CardMsg(v.state().leadCard));
    EXPECT_TRUE(v.endings.empty());  // queued
    p.sched.runAll();
    ASSERT_EQ(v.endings.size(), 1u);
    EXPECT_EQ(v.endings[0], MatchLink::Ending::PeerBroken);
    EXPECT_EQ(v.driver.phase(), Phase::Idle);
    return;
  }
  FAIL() << "no flying card found";
}

// ---------------------------------------------------------------- lost peer

TEST(DuoMatch, PeerGoneDuringTheMatchInterruptsIt) {
  Pair p(51);
  p.start();
  ASSERT_TRUE(p.sched.runUntil([&] {
    return p.host.state().dealNumber == 5 && p.host.driver.phase() == Phase::Play;
  }));
  p.cut = true;
  p.host.link.connectionLost();
  ASSERT_EQ(p.host.endings.size(), 1u);
  EXPECT_EQ(p.host.endings[0], MatchLink::Ending::PeerLeft);
  EXPECT_EQ(p.host.boxText, QString::fromUtf8("Клиент прервал игру!\n\rНажмите OK для выхода в главное меню..."));
  EXPECT_EQ(p.host.driver.phase(), Phase::Idle);
  EXPECT_FALSE(p.host.link.chatEnabled());
  p.guest.link.connectionLost();
  EXPECT_EQ(p.guest.boxText, QString::fromUtf8("Сервер прервал игру!\n\rНажмите OK для выхода в главное меню..."));
}

// The window deletes an ended session's link later, from the event loop; by
// then the next session's link may serve the same driver and must keep it.
TEST(DuoMatch, AnOldLinkDeletedLateLeavesTheNextOneInPlace) {
  duotest::Scheduler sched;
  Side host(sched, Role::Host, 61);
  duotest::PipeOutbox oldOut, newOut;
  auto old = std::make_unique<MatchLink>(host.driver, oldOut, Role::Host);
  old->detach();  // the session ends
  MatchLink next(host.driver, newOut, Role::Host);
  old.reset();  // the deferred deletion runs
  next.startMatch({});
  sched.runUntil([&] { return !newOut.sent.empty(); });
  EXPECT_FALSE(newOut.sent.empty());  // the first deal went out
  EXPECT_TRUE(oldOut.sent.empty());
}

TEST(DuoMatch, PeerGoneAfterTheLastCardLetsTheMatchEnd) {
  // The peer leaves right after its last card, even before collecting the
  // trick it led: the match is decided and ends here without a box.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Pair p(seed);
    Side& v = seed % 2 ? p.host : p.guest;
    p.start();
    ASSERT_TRUE(p.sched.runUntil([&] {
      return v.link.deals() == 16 && v.state().hand[1].count + v.state().hand[2].count == 0;
    }));
    p.cut = true;
    v.link.connectionLost();
    v.sched.runAll();
    EXPECT_TRUE(v.endings.empty());
    EXPECT_EQ(v.closedAfterMatch, 1);
    EXPECT_TRUE(v.state().matchOver);
    EXPECT_EQ(v.driver.phase(), Phase::Idle);  // the engine pressed "exit"
    int deals = 0;
    for (int d = 1; d <= 16; ++d) deals += v.state().sheet.played(d);
    EXPECT_EQ(deals, 16);
  }
}

TEST(DuoMatch, PeerGoneBeforeTheLastCardIsAnInterruption) {
  Pair p(61);
  p.start();
  ASSERT_TRUE(p.sched.runUntil([&] {
    return p.host.link.deals() == 16 && p.host.driver.phase() == Phase::Play;
  }));
  p.cut = true;
  p.host.link.connectionLost();
  ASSERT_EQ(p.host.endings.size(), 1u);
  EXPECT_EQ(p.host.endings[0], MatchLink::Ending::PeerLeft);
}

// ---------------------------------------------------------------- chat and moves

// A peer's chat line and its next move arriving in one read (a delayed
// segment, a busy reader): every move of a whole match comes glued to a chat
// line, and none may vanish into the line's text.
TEST(DuoMatch, AMoveThatArrivesWithAChatLineIsStillAMove) {
  const char* lines[] = {"Привет", "thx", "I said z15", "hКч# xslit", "x"};
  Pair p(61);
  int said = 0;
  auto chatty = [&](Side& to) {
    return [&](const QByteArray& move) {
      const QByteArray read = Encode(Message::chat(QString::fromUtf8(lines[said++ % 5]))) + move;
      p.sched.queue.push_back([&to, read] { to.feed(read); });
    };
  };
  p.host.out.deliver = chatty(p.guest);
  p.guest.out.deliver = chatty(p.host);
  p.start();
  p.sched.runAll();
  ASSERT_TRUE(p.host.endings.empty()) << p.host.detail.toStdString();
  ASSERT_TRUE(p.guest.endings.empty()) << p.guest.detail.toStdString();
  EXPECT_TRUE(p.host.state().matchOver);
  EXPECT_TRUE(p.guest.state().matchOver);
  ExpectMirrored(p.host.state(), p.guest.state());
  // Every line arrived whole, apart from the blanks that keep moves out of it.
  ASSERT_EQ(p.host.chats.size() + p.guest.chats.size(), said);
  for (const QString& line : p.host.chats + p.guest.chats)
    EXPECT_TRUE(std::any_of(std::begin(lines), std::end(lines), [&](const char* l) {
      return QString(line).remove(u' ') == QString::fromUtf8(l).remove(u' ');
    })) << line.toStdString();
}

TEST(DuoMatch, APeerSilentWhileItIsToMoveEndsTheMatch) {
  // Runs the Qt event loop (the links' timers) until `done` or `ms` passed.
  auto spin = [](const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  };
  Pair p(62);
  p.host.link.setSilenceLimit(200);
  p.guest.link.setSilenceLimit(200);
  p.start();
  // Deal 2: the guest bids first. Its user is to move and thinks: the link
  // never blames the peer for that.
  ASSERT_TRUE(p.sched.runUntil([&] {
    return p.guest.state().dealNumber == 2 && p.guest.driver.awaitedBidder() == 2 && !p.guest.driver.busy();
  }));
  EXPECT_FALSE(p.guest.link.peerToMove());
  EXPECT_FALSE(spin([&] { return !p.guest.endings.empty(); }, 500));
  // The guest bids; the bid is lost on the way and the host never answers.
  p.cut = true;
  p.sched.runAll();
  ASSERT_EQ(p.guest.driver.awaitedBidder(), 1);
  EXPECT_TRUE(p.guest.link.peerToMove());
  ASSERT_TRUE(spin([&] { return !p.guest.endings.empty(); }, 3000));
  EXPECT_EQ(p.guest.endings[0], MatchLink::Ending::PeerSilent);
  EXPECT_EQ(p.guest.boxText,
            QString::fromUtf8("Программа соперника давно не отвечает. Игра прервана!\n\rНажмите OK для выхода в главное меню..."));
  EXPECT_EQ(p.guest.driver.phase(), Phase::Idle);
  EXPECT_TRUE(p.guest.out.closed);
  EXPECT_FALSE(p.guest.link.chatEnabled());
  // The host waited for the guest's bid that never came: the same box.
  ASSERT_TRUE(spin([&] { return !p.host.endings.empty(); }, 3000));
  EXPECT_EQ(p.host.endings[0], MatchLink::Ending::PeerSilent);
}
