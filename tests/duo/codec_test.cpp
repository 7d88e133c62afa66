/*
 * Pins the duo wire format byte for byte: the encoding of each message kind, decoding back to the
 * same kind and bytes, the table of wire forms that the stream cuts by, the layout of the deal
 * message, the inputs the decoder must call Malformed, and the escaping that keeps any move from
 * being read inside a chat line. W gives the Windows-1251 bytes of an expected frame, and Dealt
 * keeps the cards in the order written so that slot order on the wire can be checked.
 */
#include <gtest/gtest.h>

#include "../game/test_cards.h"
#include "duo/codec.h"
#include "game/rules.h"

using namespace duo;
using testing_cards::C;

namespace {

// Windows-1251 bytes of a text written in UTF-8.
QByteArray W(const char* utf8) { return ToWire(QString::fromUtf8(utf8)); }

// A hand as dealt (no sorting): slots 1..n in the order given.
game::Hand Dealt(const std::string& cards) { return testing_cards::H(cards); }

}  // namespace

TEST(Codec, MessagesAreByteExact) {
  struct Row {
    const char* what;
    Message message;
    QByteArray bytes;
  };
  const Row rows[] = {
      {"guest's handshake", Message::hello("Ann"), "zel1425connect1Ann"},
      {"host's reply", Message::welcome(QString::fromUtf8("Боб")), W("connect2Боб")},
      {"deal 1 of the example",
       Message::dealOf(Dealt("9ч"), Dealt("Тб"), false),
       W("b9ч##############Тб##############1#######6#######Л")},
      {"first bid", Message::bidOf(true, 3), "z13"},
      {"zero bid sent second", Message::bidOf(false, 0), "z20"},
      {"six as the six of clubs", Message::cardOf(C("6к"), game::SixAsSix), W("h6кЛ")},
      {"six as the greatest trump", Message::cardOf(C("6к"), game::SixAsGreatestTrump), W("h6кИ")},
      {"plain card", Message::cardOf(C("Кч"), game::SixAsGreatestTrump), W("hКч#")},
      {"collect", Message::collect(), "xslit"},
      {"chat", Message::chat(QString::fromUtf8("Привет!")), W("sПривет!")},
      {"abort", Message::abort(), "abort"},
  };
  // Each row is checked three ways: encoding gives the bytes, decoding gives the same kind and
  // encodes back to the same bytes, and FormOf finds a form of that kind.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(Encode(r.message), r.bytes);
    const Message back = Decode(r.bytes);
    // ASSERT stops the row here, because the checks after it only make sense for the right kind;
    // the streamed back.text is the text that a Malformed result carries.
    ASSERT_EQ(back.kind, r.message.kind) << back.text.toStdString();
    EXPECT_EQ(Encode(back), r.bytes);
    // The table of wire forms that the stream cuts by agrees with the bytes.
    const WireForm* form = FormOf(r.bytes);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->kind, r.message.kind);
    // A form's length is nonzero exactly when the message has a fixed length, and then it must
    // equal the byte count; variable forms such as chat or the handshake have length 0.
    EXPECT_EQ(r.message.hasFixedLength(), form->length != 0);
    if (form->length != 0) {
      EXPECT_EQ(r.bytes.size(), form->length);
    }
  }
  // The handshake is 18 bytes: the 15 bytes before the name plus the three of "Ann".
  EXPECT_EQ(Encode(Message::hello("Ann")).size(), 18);
}

// Since the stream commits to a form once a head agrees, a head that is a prefix of another would
// make the stream cut the longer message at the shorter head.
TEST(Codec, NoWireHeadBeginsAnother) {
  // The stream decides a message's form as soon as one head agrees.
  for (const WireForm& a : kWireForms)
    for (const WireForm& b : kWireForms)
      if (&a != &b) {
        EXPECT_FALSE(b.head.starts_with(a.head)) << a.head << " / " << b.head;
      }
}

TEST(Codec, DealMessageCarriesBothHandsInDealtOrder) {
  const game::Hand guest = Dealt("Тп 9ч 6к 1б Вк Дп Кч 9б");
  const game::Hand host = Dealt("Дб Тч 1к 9к Кк Вп Тб 1ч");
  const QByteArray bytes = Encode(Message::dealOf(guest, host, true));
  // Layout of the DealLength bytes, traced on the example: byte 0 is "b", bytes 1..16 the guest's
  // eight two-byte slots, 17..32 the host's, 33..40 the guest's rank digits, 41..48 the host's,
  // and byte 49 the dark marker.
  ASSERT_EQ(bytes.size(), DealLength);
  // An eight-card deal has no empty slot anywhere.
  EXPECT_EQ(bytes.mid(1, 48).indexOf('#'), -1);
  // doubleInDark true gives И here, while the false deal at the top of the file ends in Л.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[49]), 0xC8);  // И
  EXPECT_EQ(bytes.mid(33, 8), "61723451");  // the guest's rank values
  EXPECT_EQ(bytes.mid(41, 8), "46215362");  // the host's
  const Message m = Decode(bytes);
  ASSERT_EQ(m.kind, Kind::Deal);
  EXPECT_TRUE(m.deal.doubleInDark);
  EXPECT_EQ(testing_cards::Text(m.deal.guestHand), "Тп 9ч 6к 1б Вк Дп Кч 9б");
  EXPECT_EQ(testing_cards::Text(m.deal.hostHand), "Дб Тч 1к 9к Кк Вп Тб 1ч");
  EXPECT_EQ(m.deal.guestHand.count, 8);
  // rank is indexed from 1, so rank[3] is the third guest digit in "61723451", the 7 given to 6к.
  EXPECT_EQ(m.deal.guestHand.rank[3], 7);
  EXPECT_TRUE(IsDeal(bytes));
  // Every prefix of a valid deal, from the empty one to the whole message, must count as a
  // possible start of a deal.
  for (int n = 0; n <= DealLength; ++n) EXPECT_TRUE(MayStartDeal(bytes.first(n))) << n;
}

TEST(Codec, WhatCannotBeRightIsMalformed) {
  const QByteArray deal = W("b9ч##############Тб##############1#######6#######Л");
  // Overwrites the deal at byte pos with the Windows-1251 bytes of utf8, keeping the length, so
  // each row spoils exactly one field of an otherwise valid deal.
  auto with = [&](int pos, const char* utf8) {
    QByteArray b = deal;
    const QByteArray piece = W(utf8);
    b.replace(pos, piece.size(), piece);
    return b;
  };
  struct Row {
    const char* what;
    QByteArray bytes;
  };
  // Offsets follow the deal layout: 1 and 5 are guest slots 1 and 3, 17 and 19 host slots 1 and 2,
  // 33 and 34 the guest's first two rank digits, and 49 the marker.
  const Row rows[] = {
      {"empty", ""},
      {"unknown first letter", "o"},
      {"deal one byte short", deal.left(49)},
      {"deal one byte long", deal + "#"},
      {"deal repeats a card", with(17, "9ч")},
      {"deal holds an unknown card", with(1, "6ч")},
      {"deal rank digit wrong", with(33, "2")},
      {"deal rank digit for an empty slot", with(34, "1")},
      {"deal gives the hands different counts", with(19, "Кп")},
      {"deal with a card after an empty slot", with(5, "Кп")},
      {"deal deals nothing",
       W("b################################################Л")},
      {"deal ends with neither И nor Л", with(49, "#")},
      {"bid above eight", "z19"},
      {"bid that is no digit", "z2x"},
      {"bid too long", "z112"},
      {"card message of the empty slot", "h###"},
      {"card that does not exist", W("h6ч#")},
      {"six without its declaration", W("h6к#")},
      {"plain card with a six's marker", W("hКчИ")},
      {"card message too short", W("hКч")},
      {"collect misspelt", "xslix"},
      {"handshake of another game", "zel1525connect1Ann"},
      {"handshake without a name", "zel1425connect1"},
      {"name too long", "connect2" + QByteArray(MaxNameBytes + 1, 'a')},
      {"name with a line break", "connect2A\nB"},
      {"chat line too long", "s" + QByteArray(MaxChatBytes + 1, 'a')},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Message m = Decode(r.bytes);
    EXPECT_EQ(m.kind, Kind::Malformed);
    EXPECT_FALSE(m.text.isEmpty());
  }
}

TEST(Codec, ChatKeepsToOneLine) {
  // The tab and the carriage return each become one space, so the text keeps its length and stays
  // on one line.
  const Message m = Decode(QByteArray("sa\tb\rc"));
  ASSERT_EQ(m.kind, Kind::Chat);
  EXPECT_EQ(m.text, "a b c");
  // A line typed longer than the limit is cut on sending, not refused.
  EXPECT_EQ(Encode(Message::chat(QString(400, u'x'))).size(), 1 + MaxChatBytes);
  // A character with no Windows-1251 form still travels as one byte.
  EXPECT_EQ(Encode(Message::chat(QString::fromUtf8("€✓"))).size(), 3);
}

TEST(Codec, AChatLineNeverHoldsAMove) {
  const QByteArray deal = W("b9ч##############Тб##############1#######6#######Л");
  // Each row pairs what the user typed with the bytes sent: the encoder puts a space into any head
  // that could start a move, as "z15" becoming "z 15" and "hКч#" becoming "h Кч#".
  const struct {
    const char* what;
    QByteArray typed;
    QByteArray wire;
  } rows[] = {
      {"plain text as typed", W("Привет, как дела?"), W("sПривет, как дела?")},
      {"heads without a valid move", W("hello z9 z1x xsli abort"), W("shello z9 z1x xsli abort")},
      {"a bid", "I said z15", "sI said z 15"},
      {"a card", W("play hКч# now"), W("splay h Кч# now")},
      {"the six with its mark", W("h6кЛ"), W("sh 6кЛ")},
      {"a collect", "xslit!", "sx slit!"},
      {"moves overlapping", "z1z15", "sz1z 15"},
      {"a deal", "a" + deal, "sab " + deal.mid(1)},
      {"ends where a chat line could finish a collect", "thx", "sthx "},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // FromWire turns the typed Windows-1251 bytes into the text that is sent as chat.
    const QByteArray wire = Encode(Message::chat(FromWire(r.typed)));
    EXPECT_EQ(wire, r.wire);
    const Message back = Decode(wire);
    ASSERT_EQ(back.kind, Kind::Chat);
    // No move starts anywhere inside the line.
    for (qsizetype i = 1; i < wire.size(); ++i) {
      const WireForm* form = FormOf(QByteArrayView(wire).sliced(i));
      if (!form || !IsMove(*form) || wire.size() - i < form->length) continue;
      EXPECT_EQ(Decode(QByteArrayView(wire).sliced(i, form->length)).kind, Kind::Malformed) << i;
    }
  }
  // A line at the length limit that ends in "x" loses the "x" rather than
  // grow past the limit.
  const QByteArray longest = Encode(Message::chat(QString(MaxChatBytes, u'x')));
  // The size is still 1 + MaxChatBytes, the head byte plus the capped text, with the last byte now
  // a space.
  EXPECT_EQ(longest.size(), 1 + MaxChatBytes);
  EXPECT_TRUE(longest.endsWith(" "));
}
