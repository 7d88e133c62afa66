// The relay frames to the byte: padding, the seat digit, the deal message,
// decoding and cutting a stream into frames.
#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QList>

#include "game/rules.h"
#include "online/relay/frame.h"

using namespace online::relay;

namespace {

// Dereferences the parsed code without a check, so every string passed here must name a real card.
game::CardCode Card(const char* utf8) { return *game::CardCode::fromUtf8(utf8); }

// The deck in its fixed order: "6к" first, then nines to aces.
game::Deck OrderedDeck() {
  // Cards sit at positions 1 to kDeckSize, and slot 0 stays unused, as in every deck loop here.
  // Each position's rank is computed from its own card, so the pair is consistent by construction.
  game::Deck deck;
  for (int i = 1; i <= game::kDeckSize; ++i) {
    deck.card[i] = game::CardOfNumber(i);
    deck.rank[i] = static_cast<std::uint8_t>(game::RankValue(deck.card[i]));
  }
  return deck;
}

}  // namespace

// Each golden is exactly 20 bytes: a kind prefix, the body, '#' padding, and a seat digit as the
// last byte. Frames the relay itself sends carry seat 0. A six of clubs gets an extra byte after
// its card code, one value per declared mode, so its two goldens differ only there.
TEST(RelayFrame, GoldenFrames) {
  struct Case {
    QByteArray frame;
    QByteArray golden;
  };
  const Case cases[] = {
      {ConnectFrame(1), "connect1###########1"},
      {ConnectFrame(2), "connect2###########2"},
      {BidFrame(true, 0, 1), "z10################1"},
      {BidFrame(false, 8, 2), "z28################2"},
      {CardFrame(Card("Кч"), 0, 2), "h\xCA\xF7################2"},
      {CardFrame(Card("6к"), game::SixAsSix, 1), "h6\xEA\xCB###############1"},
      {CardFrame(Card("6к"), game::SixAsGreatestTrump, 1), "h6\xEA\xC8###############1"},
      {CollectFrame(1), "xslit##############1"},
      {NextDealFrame(1), "bnext##############1"},
      {TimeOutFrame(2), "TOut###############2"},
      {LeaveFrame(2), "disA###############2"},
      {ChatFrame("hi", 2), "shi################2"},
      {TurnFrame(), "o##################0"},
      {OpponentLeftFrame(), "a##################0"},
      {OpponentTimedOutFrame(), "T##################0"},
      // A message longer than a frame keeps its length; byte 20 is the seat.
      {Frame("s123456789012345678901234", 1), "s123456789012345678101234"},
      // Exactly 20: only the last byte changes.
      {Frame("abcdefghijklmnopqrst", 2), "abcdefghijklmnopqrs2"},
  };
  // Printing the golden names the failing case, since the table has no other label.
  for (const Case& c : cases) EXPECT_EQ(c.frame, c.golden) << c.golden.constData();
}

// A chat frame holds the prefix "s", 18 text bytes and the seat digit. Of the 23 bytes given, only
// "0123456789abcdefgh" fits.
TEST(RelayFrame, ChatIsCutToOneFrame) {
  const QByteArray f = ChatFrame("0123456789abcdefghijXYZ", 1);
  EXPECT_EQ(f, "s0123456789abcdefgh1");
  EXPECT_EQ(ChatText(f).toByteArray(), "0123456789abcdefgh");
  // ChatText stops at the first '#', so a '#' inside the text cuts it: "a#b" reads back as "a".
  // Empty text reads back empty.
  EXPECT_EQ(ChatText(ChatFrame("a#b", 2)).toByteArray(), "a");
  EXPECT_EQ(ChatText(ChatFrame("", 2)).toByteArray(), "");
}

// The deal message is not a 20-byte frame. It is 'b', 25 two-byte card codes and 25 rank digits: 1
// + 50 + 25 = 76 bytes.
TEST(RelayFrame, DealMessageOfTheOrderedDeck) {
  const QByteArray m = DealMessage(OrderedDeck());
  ASSERT_EQ(m.size(), kDealMessageLength);
  // "b", the 25 cards in deck order, their 25 rank values.
  EXPECT_EQ(m,
            QByteArray("b6\xEA"
                       "9\xF7" "9\xE1" "9\xEA" "9\xEF"
                       "1\xF7" "1\xE1" "1\xEA" "1\xEF"
                       "\xC2\xF7\xC2\xE1\xC2\xEA\xC2\xEF"
                       "\xC4\xF7\xC4\xE1\xC4\xEA\xC4\xEF"
                       "\xCA\xF7\xCA\xE1\xCA\xEA\xCA\xEF"
                       "\xD2\xF7\xD2\xE1\xD2\xEA\xD2\xEF"
                       "7111122223333444455556666"));
  // ParseDeal must give back the same cards position by position, so building and parsing agree on
  // order.
  game::Deck back;
  ASSERT_TRUE(ParseDeal(m, back));
  for (int i = 1; i <= game::kDeckSize; ++i) EXPECT_EQ(back.card[i], OrderedDeck().card[i]);
}

// Each bad input breaks one rule: a card repeated in place of another, a rank digit that no longer
// matches its card, a byte that is no card, one byte short (75) and one byte over (77).
TEST(RelayFrame, BrokenDealMessagesAreRefused) {
  const QByteArray good = DealMessage(OrderedDeck());
  QByteArray twice = good;
  twice[3] = good[1];  // the six of clubs twice
  twice[4] = good[2];
  QByteArray wrongRank = good;
  wrongRank[kDealMessageLength - 1] = '5';
  QByteArray notACard = good;
  notACard[1] = 'x';
  game::Deck deck;
  for (const QByteArray& bad : {twice, wrongRank, notACard, good.left(75), good + "#"})
    EXPECT_FALSE(ParseDeal(bad, deck));
}

// SeatHands deals seat 1 deck positions 1..n and seat 2 positions 9..8+n, where n is that deal's
// card count. Deal 8 gives n = 8 and seat 2 cards 9..16. Deal 14 gives n = 3, so seat 2 ends at
// position 11 and slot 4 stays empty.
TEST(RelayFrame, SeatHandsFollowTheDealSchedule) {
  const game::Deck deck = OrderedDeck();
  game::Hand one, two;
  SeatHands(deck, 1, one, two);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.card[1], deck.card[1]);
  EXPECT_EQ(two.card[1], deck.card[9]);
  SeatHands(deck, 8, one, two);
  EXPECT_EQ(one.card[8], deck.card[8]);
  EXPECT_EQ(two.card[1], deck.card[9]);
  EXPECT_EQ(two.card[8], deck.card[16]);
  SeatHands(deck, 14, one, two);  // 3 cards
  EXPECT_EQ(two.count, 3);
  EXPECT_EQ(two.card[3], deck.card[11]);
  EXPECT_TRUE(two.card[4].isEmpty());
}

// Sender is judged apart from kind. It is 0 for relay frames and -1 for the deal, for a digit that
// is no seat, or for input that is not a frame. A malformed body still reports the digit's seat.
// "TOut…9" is a TimeOut with sender -1.
TEST(RelayFrame, DecodeTable) {
  struct Case {
    QByteArray bytes;
    Kind kind;
    int sender;
  };
  const Case cases[] = {
      {ConnectFrame(2), Kind::Connect, 2},
      {BidFrame(true, 3, 1), Kind::FirstBid, 1},
      {BidFrame(false, 0, 2), Kind::SecondBid, 2},
      {CardFrame(Card("Тб"), 0, 1), Kind::Card, 1},
      {CollectFrame(2), Kind::Collect, 2},
      {ChatFrame("hello", 1), Kind::Chat, 1},
      {NextDealFrame(1), Kind::NextDeal, 1},
      {TimeOutFrame(1), Kind::TimeOut, 1},
      {LeaveFrame(2), Kind::Leave, 2},
      {TurnFrame(), Kind::Turn, 0},
      {OpponentLeftFrame(), Kind::OpponentLeft, 0},
      {OpponentTimedOutFrame(), Kind::OpponentTimedOut, 0},
      {DealMessage(OrderedDeck()), Kind::Deal, -1},
      // Moves only in their exact form.
      {"z19################1", Kind::Malformed, 1},   // bid 9
      {"z1x################1", Kind::Malformed, 1},
      {"z3#################1", Kind::Malformed, 1},
      {"z10x###############1", Kind::Malformed, 1},   // junk after the digit
      {"h6\xEA################1", Kind::Malformed, 1},  // the six without its marker
      {"h\xCA\xF7\xC8###############1", Kind::Malformed, 1},  // a marker on another card
      {"h##################1", Kind::Malformed, 1},
      {"xslit#############x1", Kind::Malformed, 1},
      {"connect3###########3", Kind::Malformed, -1},
      {"connect1", Kind::Malformed, -1},               // not a whole frame
      {"TOut###############9", Kind::TimeOut, -1},    // a digit no seat has
      {QByteArray(20, '\0'), Kind::Malformed, -1},
  };
  for (const Case& c : cases) {
    const Message m = Decode(c.bytes);
    EXPECT_EQ(m.kind, c.kind) << c.bytes.toHex().constData();
    EXPECT_EQ(m.sender, c.sender) << c.bytes.toHex().constData();
  }
  // Decoding keeps the payload as well as the kind: the card and six mode, the bid value, and the
  // seat a connect asks for.
  const Message six = Decode(CardFrame(Card("6к"), game::SixAsGreatestTrump, 2));
  EXPECT_EQ(six.card, game::kSixOfClubs);
  EXPECT_EQ(six.sixMode, game::SixAsGreatestTrump);
  EXPECT_EQ(Decode(BidFrame(false, 7, 1)).bid, 7);
  EXPECT_EQ(Decode(ConnectFrame(2)).seat, 2);
}

// However a stream is cut into reads, the same frames come out.
TEST(RelayFrame, ReaderIsIndependentOfHowReadsAreCut) {
  const QByteArray deal = DealMessage(OrderedDeck());
  const QList<QByteArray> fromRelay = {deal, TurnFrame(), BidFrame(true, 1, 2), deal,
                                       CollectFrame(1)};
  const QList<QByteArray> toRelay = {ConnectFrame(1), NextDealFrame(1), ChatFrame("b", 1),
                                     BidFrame(false, 2, 1)};
  struct Case {
    Direction direction;
    QList<QByteArray> frames;
  };
  for (const Case& c : {Case{Direction::FromRelay, fromRelay}, Case{Direction::ToRelay, toRelay}}) {
    const QByteArray stream = c.frames.join();
    // Piece sizes straddle the 20-byte frame (19, 20, 21) and the 76-byte deal (76, 77). Size 1000
    // delivers the whole stream in one append.
    for (int piece : {1, 3, 19, 20, 21, 76, 77, 1000}) {
      FrameReader reader(c.direction);
      QList<QByteArray> out;
      for (qsizetype at = 0; at < stream.size(); at += piece) {
        // The last slice is shortened to the bytes that remain.
        reader.append(QByteArrayView(stream).sliced(at, std::min<qsizetype>(piece, stream.size() - at)));
        QByteArray f;
        while (reader.next(f)) out.append(f);
      }
      EXPECT_EQ(out, c.frames) << "piece " << piece;
      // No bytes may be left buffered once every whole frame has been taken.
      EXPECT_EQ(reader.pending(), 0);
    }
  }
}

// A result of 0 means the buffer does not yet hold a whole frame. The length depends on direction
// and the first byte.
TEST(RelayFrame, NextFrameLength) {
  EXPECT_EQ(NextFrameLength("", Direction::FromRelay), 0);
  EXPECT_EQ(NextFrameLength(QByteArray(19, 'o'), Direction::FromRelay), 0);
  EXPECT_EQ(NextFrameLength(QByteArray(20, 'o'), Direction::FromRelay), 20);
  // "bnext" is an ordinary frame on the way to the relay...
  EXPECT_EQ(NextFrameLength(NextDealFrame(1), Direction::ToRelay), 20);
  // ...while a "b" from the relay is the deal.
  EXPECT_EQ(NextFrameLength(QByteArray(20, 'b'), Direction::FromRelay), 0);
  // With 80 bytes starting 'b' from the relay, one 76-byte deal is complete and 4 bytes stay for
  // the next frame.
  EXPECT_EQ(NextFrameLength(QByteArray(80, 'b'), Direction::FromRelay), 76);
}
