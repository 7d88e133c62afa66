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

#include "game/hand.h"

namespace duo {

// Limits a sane peer stays within. A name typed in the player dialog of a
// network game has at most 9 characters; club names at most 20.
inline constexpr int MaxNameBytes = 20;
inline constexpr int MaxChatBytes = 255;
inline constexpr int DealLength = 50;
// The longest message without a fixed length: a chat line.
inline constexpr int MaxVariableLength = 1 + MaxChatBytes;

// The handshake prefixes: maker word, game number 14, deck size 25.
inline constexpr char HelloPrefix[] = "zel1425connect1";
inline constexpr char WelcomePrefix[] = "connect2";

enum class Kind {
  Hello,      // guest: "zel" "14" "25" "connect1" name
  Welcome,    // host: "connect2" name
  Deal,       // host: "b" and both hands
  Bid,        // "z1"/"z2" and a digit
  Card,       // "h", the card and the six's marker
  Collect,    // "xslit"
  Chat,       // "s" and the line
  Abort,      // "abort"
  Malformed,  // none of the above; `text` says why
};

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
