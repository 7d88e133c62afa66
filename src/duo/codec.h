// The messages two copies of the game exchange, and their exact bytes.
//
// Every message is a short Windows-1251 text with no terminator, no length
// and no separator; Encode gives the bytes of one message exactly as the
// other program expects them. Decode reads one complete message as cut from
// the stream by MessageStream and checks everything that can be checked
// without the table: the prefix, the length, card codes, rank digits, the
// six's marker, names and chat lines. Whatever it cannot read comes back as
// Kind::Malformed with the reason. Whether a message fits the state of the
// deal is for the match driver to decide.
//
// Text is converted at this edge only: names and chat lines are QString here
// and Windows-1251 on the wire. Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <string_view>

#include "game/hand.h"

namespace duo {

// Limits a sane peer stays within. A name typed in the player dialog of a
// network game has at most 9 characters; club names at most 20.
inline constexpr int MaxNameBytes = 20;
inline constexpr int MaxChatBytes = 255;
inline constexpr int DealLength = 50;

enum class Kind {
  Hello,      // guest: the handshake and the guest's name
  Welcome,    // host: the handshake reply and the host's name
  Deal,       // host: both hands of a new deal
  Bid,        // a bid, first or second
  Card,       // a card and, for the six, how it counts
  Collect,    // the trick's leader collected it
  Chat,       // a chat line
  Abort,      // the peer leaves
  Malformed,  // none of the above; `text` says why
};

// How a message begins on the wire and how long it is. These rows are the
// protocol's whole vocabulary: Encode writes their heads, Decode and
// MessageStream recognise messages by them, and nothing else spells them.
// No head is the beginning of another.
struct WireForm {
  Kind kind;
  std::string_view head;  // the bytes every message of this form begins with
  int length;             // the whole message in bytes; 0 when it has no fixed
                          // length and ends where the stream goes quiet
};

// The handshake: "zel", game number 14 and deck size 25, then the name.
inline constexpr WireForm kHelloForm{Kind::Hello, "zel1425connect1", 0};
inline constexpr WireForm kWelcomeForm{Kind::Welcome, "connect2", 0};
// 16 card codes (guest's hand then host's), 16 rank digits, the dark mark.
inline constexpr WireForm kDealForm{Kind::Deal, "b", DealLength};
// The bid's digit follows.
inline constexpr WireForm kFirstBidForm{Kind::Bid, "z1", 3};
inline constexpr WireForm kSecondBidForm{Kind::Bid, "z2", 3};
// The card's two bytes and the six's marker follow.
inline constexpr WireForm kCardForm{Kind::Card, "h", 4};
inline constexpr WireForm kCollectForm{Kind::Collect, "xslit", 5};
inline constexpr WireForm kChatForm{Kind::Chat, "s", 0};
inline constexpr WireForm kAbortForm{Kind::Abort, "abort", 5};

inline constexpr std::array<WireForm, 9> kWireForms{
    kHelloForm, kWelcomeForm, kDealForm,  kFirstBidForm, kSecondBidForm,
    kCardForm,  kCollectForm, kChatForm, kAbortForm,
};

// The longest message without a fixed length: a chat line.
inline constexpr int MaxVariableLength = int(kChatForm.head.size()) + MaxChatBytes;

// The form whose head the bytes begin with; null when there is none.
const WireForm* FormOf(QByteArrayView bytes);

// A move of the game (deal, bid, card, collect): what a chat line may never
// swallow.
constexpr bool IsMove(const WireForm& form) {
  return form.kind == Kind::Deal || form.kind == Kind::Bid || form.kind == Kind::Card ||
         form.kind == Kind::Collect;
}

// The hands of a deal message, in the order dealt (not sorted). The first
// hand is the host's hand 1, i.e. the guest's own cards.
struct DealHands {
  game::Hand guestHand;
  game::Hand hostHand;
  bool doubleInDark = false;
};

struct Message {
  Kind kind = Kind::Malformed;
  QString text;            // Hello/Welcome: the name; Chat: the line; Malformed: why
  DealHands deal;          // Deal
  bool firstBid = false;   // Bid: "z1" (the first bidder) or "z2"
  int bid = 0;             // Bid: 0..8
  game::CardCode card;     // Card
  int sixMode = 0;         // Card: the six's declaration (game::SixMode)

  static Message hello(const QString& name);
  static Message welcome(const QString& name);
  static Message dealOf(const game::Hand& guestHand, const game::Hand& hostHand,
                        bool doubleInDark);
  static Message bidOf(bool first, int value);
  static Message cardOf(game::CardCode card, int sixMode);
  static Message collect();
  static Message chat(const QString& line);
  static Message abort();
  static Message malformed(const QString& why);

  // Fixed-length messages end by themselves; the others end where the stream
  // goes quiet (or where a deal follows).
  bool hasFixedLength() const;
};

// The bytes of one message. Names and chat lines longer than the limits are
// cut to them; characters without a Windows-1251 form become "?".
//
// A chat line never holds a complete, valid move (deal, bid, card, collect):
// a blank goes after the move's first byte ("z15" is sent as "z 15"). Nor
// does it end with the start of a move's head that the next message's head
// could complete (a line ending in "x" gets a blank, since a following chat
// line begins "s", as in "xslit"). The reader may then end a chat line at
// the first move it finds in it (MessageStream) without ever cutting our own
// line short. Other lines go out byte for byte as typed.
QByteArray Encode(const Message& m);

// Reads one complete message.
Message Decode(QByteArrayView frame);

// A complete, well-formed deal message: "b", 16 card codes or "##" with the
// cards of each hand in slots 1..n (the same n in both, at least 1) and no
// card twice, the matching rank digits or "#", and "И" or "Л".
bool IsDeal(QByteArrayView bytes);
// Whether these bytes (at most 50) can still grow into a well-formed deal.
bool MayStartDeal(QByteArrayView bytes);

// Windows-1251 at the edge.
QByteArray ToWire(const QString& text);
QString FromWire(QByteArrayView bytes);

// How a message reads in logs and errors: the text with Windows-1251 shown as
// UTF-8 and control bytes escaped, cut to a sane length.
QString Printable(QByteArrayView bytes);

}  // namespace duo
