#include <gtest/gtest.h>

#include "duo/codec.h"
#include "duo/message_stream.h"
#include "game/hand.h"

using namespace duo;

namespace {

QByteArray W(const char* utf8) { return ToWire(QString::fromUtf8(utf8)); }

QByteArray RandomDeal(game::RandomSource& random) {
  game::Deck deck;
  game::ShuffleDeck(deck, random);
  game::Hand a, b;
  game::DealCards(deck, random.uniform(1, 16), a, b);
  return Encode(Message::dealOf(a, b, random.uniform(0, 1) == 1));
}

QString RandomText(game::RandomSource& random, int maxLength) {
  static const QString letters = QString::fromUtf8("abz1#9 hbxИЛчбкпТ.sc");
  QString s;
  const int n = random.uniform(0, maxLength);
  for (int i = 0; i < n; ++i) s += letters[random.uniform(0, letters.size() - 1)];
  return s;
}

// A stream as the peer could send it: messages, and the quiet points between
// reads. A message without a fixed length is always followed by a quiet
// point or by a deal, which is what lets the reader find its end.
struct Script {
  QList<QByteArray> messages;
  QList<QByteArray> segments;  // the bytes between quiet points
};

Script RandomScript(std::uint64_t seed) {
  game::SeededRandom random(seed);
  Script s;
  QByteArray segment;
  const int count = random.uniform(1, 40);
  bool openVariable = false;
  for (int i = 0; i < count; ++i) {
    QByteArray m;
    bool variable = false;
    int kind = random.uniform(0, 8);
    // After a variable message only a deal may follow without a pause.
    if (openVariable && kind != 0 && random.uniform(0, 1) == 0) kind = 0;
    switch (kind) {
      case 0: m = RandomDeal(random); break;
      case 1: m = Encode(Message::bidOf(random.uniform(0, 1) == 1, random.uniform(0, 8))); break;
      case 2: m = Encode(Message::cardOf(game::CardOfNumber(random.uniform(1, 25)), random.uniform(0, 1))); break;
      case 3: m = Encode(Message::collect()); break;
      case 4: m = Encode(Message::abort()); break;
      case 5: m = Encode(Message::hello(RandomText(random, 9) + "x")); variable = true; break;
      case 6: m = Encode(Message::welcome(RandomText(random, 9) + "x")); variable = true; break;
      default: m = Encode(Message::chat(RandomText(random, 60))); variable = true; break;
    }
    if (openVariable && kind != 0) {
      s.segments << segment;
      segment.clear();
    }
    segment += m;
    s.messages << m;
    openVariable = variable;
  }
  s.segments << segment;
  return s;
}

// Feeds every segment cut at the given points and reports quiet after each.
QList<QByteArray> Read(const Script& s, const std::function<QList<int>(const QByteArray&)>& cuts) {
  MessageStream stream;
  QList<QByteArray> frames;
  for (const QByteArray& segment : s.segments) {
    int from = 0;
    for (int cut : cuts(segment)) {
      stream.feed(segment.mid(from, cut - from), frames);
      from = cut;
    }
    stream.feed(segment.mid(from), frames);
    stream.quiet(frames);
  }
  EXPECT_EQ(stream.pending(), 0);
  return frames;
}

}  // namespace

TEST(MessageStream, SameMessagesHoweverTheReadsAreSplit) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    const Script s = RandomScript(seed);
    game::SeededRandom random(seed * 31);
    EXPECT_EQ(Read(s, [](const QByteArray&) { return QList<int>{}; }), s.messages) << "whole";
    EXPECT_EQ(Read(s, [](const QByteArray& seg) {
                QList<int> all;
                for (int i = 1; i < seg.size(); ++i) all << i;
                return all;
              }),
              s.messages)
        << "byte by byte";
    EXPECT_EQ(Read(s, [&](const QByteArray& seg) {
                QList<int> some;
                for (int i = 1; i < seg.size(); ++i)
                  if (random.uniform(0, 9) == 0) some << i;
                return some;
              }),
              s.messages)
        << "random splits";
  }
}

TEST(MessageStream, HandshakeReplyAndFirstDealInOneRead) {
  const QByteArray welcome = Encode(Message::welcome("Bob"));
  const QByteArray deal = W("b9ч##############Тб##############1#######6#######Л");
  MessageStream stream;
  QList<QByteArray> frames;
  stream.feed(welcome + deal, frames);
  EXPECT_EQ(frames, (QList<QByteArray>{welcome, deal}));
  EXPECT_FALSE(stream.waitingForQuiet());
}

TEST(MessageStream, VariableMessagesEndAtQuiet) {
  MessageStream stream;
  QList<QByteArray> frames;
  stream.feed("sHel", frames);
  stream.feed("lo b", frames);
  EXPECT_TRUE(frames.isEmpty());
  EXPECT_TRUE(stream.waitingForQuiet());
  stream.quiet(frames);
  EXPECT_EQ(frames, QList<QByteArray>{"sHello b"});
  // A lone "z" may still become a bid: quiet does not cut it.
  frames.clear();
  stream.feed("z", frames);
  EXPECT_FALSE(stream.waitingForQuiet());
  stream.quiet(frames);
  EXPECT_TRUE(frames.isEmpty());
  stream.feed("13xsl", frames);
  EXPECT_EQ(frames, QList<QByteArray>{"z13"});
}

TEST(MessageStream, AnAwaitedMoveEndsAChatLineThatCameWithIt) {
  const QByteArray chat = Encode(Message::chat(QString::fromUtf8("Привет")));
  const QByteArray deal = W("b9ч##############Тб##############1#######6#######Л");
  const QByteArray bid = Encode(Message::bidOf(false, 1));
  const QByteArray card = Encode(Message::cardOf(game::CardCode::fromBytes(W("Кч").toStdString()).value(), 0));
  const QByteArray collect = Encode(Message::collect());
  const struct {
    const char* what;
    QByteArray read;
    bool awaited;  // what MoveFits answers
    QList<QByteArray> frames;  // before quiet
  } rows[] = {
      {"chat and a bid", chat + bid, true, {chat, bid}},
      {"chat and a card", chat + card, true, {chat, card}},
      {"chat and a collect", chat + collect, true, {chat, collect}},
      {"chat, a card and a collect", chat + card + collect, true, {chat, card, collect}},
      {"a deal ends a line as before", chat + deal, false, {chat, deal}},
      {"a move the table does not await stays text", chat + bid, false, {}},
      {"an old peer's line with a move in it", W("sI said z15"), false, {}},
      {"a move still on its way holds the line", chat + "xsl", true, {}},
      {"an invalid move is text", chat + "z19", true, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    for (bool byteByByte : {false, true}) {
      MessageStream stream;
      int asked = 0;
      stream.setMoveFits([&](const Message&) {
        ++asked;
        return r.awaited;
      });
      QList<QByteArray> frames;
      if (byteByByte)
        for (char c : r.read) stream.feed(QByteArrayView(&c, 1), frames);
      else
        stream.feed(r.read, frames);
      EXPECT_EQ(frames, r.frames) << byteByByte;
      // Whatever is left is one line, ended by quiet as before.
      if (r.frames.isEmpty()) {
        stream.quiet(frames);
        EXPECT_EQ(frames, QList<QByteArray>{r.read});
      }
      EXPECT_EQ(stream.pending(), 0);
    }
  }
  // Without MoveFits (the handshake) only deals and quiet end a line.
  MessageStream plain;
  QList<QByteArray> frames;
  plain.feed(chat + bid, frames);
  EXPECT_TRUE(frames.isEmpty());
}

TEST(MessageStream, MovesAreTakenOneAtATime) {
  // The second move fits only once the first was applied: next() asks when
  // it comes to it.
  const QByteArray read = Encode(Message::bidOf(true, 1)) + Encode(Message::chat("hi")) +
                          Encode(Message::bidOf(false, 1));
  MessageStream stream;
  bool firstApplied = false;
  stream.setMoveFits([&](const Message& m) { return !m.firstBid && firstApplied; });
  stream.append(read);
  QByteArray frame;
  ASSERT_TRUE(stream.next(frame));
  EXPECT_EQ(frame, "z11");
  firstApplied = true;
  ASSERT_TRUE(stream.next(frame));
  EXPECT_EQ(frame, "shi");
  ASSERT_TRUE(stream.next(frame));
  EXPECT_EQ(frame, "z21");
  EXPECT_FALSE(stream.next(frame));
}

TEST(MessageStream, JunkComesOutAtOnceAndIsNotHoarded) {
  MessageStream stream;
  QList<QByteArray> frames;
  stream.feed("GET / HTTP/1.1\r\n", frames);
  ASSERT_EQ(frames.size(), 1);
  EXPECT_EQ(Decode(frames[0]).kind, Kind::Malformed);
  EXPECT_EQ(stream.pending(), 0);

  // A chat line that never ends is cut once no message can be that long.
  frames.clear();
  const QByteArray endless = "s" + QByteArray(1 << 20, 'a');
  for (int i = 0; i < endless.size(); i += 4096) stream.feed(endless.mid(i, 4096), frames);
  ASSERT_FALSE(frames.isEmpty());
  EXPECT_EQ(Decode(frames[0]).kind, Kind::Malformed);
  EXPECT_LT(stream.pending(), 4096 + MaxVariableLength + DealLength);

  // A "b" that cannot begin a deal is not waited on for 50 bytes.
  MessageStream other;
  frames.clear();
  other.feed("bad", frames);
  EXPECT_EQ(frames, QList<QByteArray>{"bad"});
}
