// The frames of the tournament relay connection and their exact bytes.
//
// Every message a player sends to the relay, and every short message the
// relay sends itself, is one frame of exactly 20 Windows-1251 bytes: the
// message, padded with "#" to 20 characters, whose 20th character is then
// overwritten with the sender's seat digit ("1" or "2"). A message longer
// than 20 characters keeps its length and still has its 20th character
// overwritten; a reader of fixed frames then sees its tail as the start of
// the next frame, so senders keep messages within 19 characters (a chat line
// within kMaxChatBytes). The relay's own short messages ("o", "a", "T") carry
// the seat digit kRelaySeat = '0', which no player has, so a reader can tell
// them from a forwarded player frame.
//
// The one unframed message is the relay's deal: "b", the 25 cards of the
// shuffled deck (two bytes each, deck order) and their 25 rank values as
// digits, 76 bytes. Seat 1 holds deck cards 1..n, seat 2 deck cards 9..8+n,
// n from the deal schedule.
//
// FrameReader cuts a byte stream into frames: 20 bytes each, except that on
// the relay's side of the stream (Direction::FromRelay) a frame beginning
// with "b" is the 76-byte deal. Decode reads one frame without allocating;
// moves (bids, cards, collect) and control frames are accepted only in their
// exact padded form, chat lines with any text.
//
// Pure functions and plain data; any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "game/cards.h"
#include "game/hand.h"

namespace online::relay {

inline constexpr int kFrameLength = 20;
inline constexpr int kDealMessageLength = 1 + 2 * game::kDeckSize + game::kDeckSize;  // 76
inline constexpr char kPad = '#';
// The seat digit of the relay's own frames.
inline constexpr char kRelaySeat = '0';
// The longest chat text that fits one frame: "s", the text, the seat digit.
inline constexpr int kMaxChatBytes = kFrameLength - 2;
// Seat 2's hand starts at this deck position.
inline constexpr int kSeat2DeckStart = 9;

// The message padded with "#" to 20 bytes, byte 20 set to `seatDigit`.
QByteArray FrameWithDigit(QByteArrayView message, char seatDigit);
// A player's frame: seat 1 or 2.
QByteArray Frame(QByteArrayView message, int seat);

// The relay's own frames.
QByteArray TurnFrame();             // "o": the first bidder of the deal may bid
QByteArray OpponentLeftFrame();     // "a": the other player has left
QByteArray OpponentTimedOutFrame(); // "T": the other player's time is up

// The player's frames, for clients and tests. A chat line longer than
// kMaxChatBytes is cut; "#" ends the text on the other side.
QByteArray ConnectFrame(int seat);
QByteArray BidFrame(bool first, int value, int seat);
QByteArray CardFrame(game::CardCode card, int sixMode, int seat);
QByteArray CollectFrame(int seat);
QByteArray ChatFrame(QByteArrayView cp1251Text, int seat);
QByteArray NextDealFrame(int seat);
QByteArray TimeOutFrame(int seat);
QByteArray LeaveFrame(int seat);

// The deal message of a shuffled deck.
QByteArray DealMessage(const game::Deck& deck);
// Reads a deal message: every card once, each with its own rank value.
bool ParseDeal(QByteArrayView message, game::Deck& deck);
// The hands of deal 1..16 from the deck, in deck order (not sorted).
void SeatHands(const game::Deck& deck, int deal, game::Hand& seat1, game::Hand& seat2);

enum class Direction {
  ToRelay,    // a player's frames: 20 bytes each
  FromRelay,  // frames and the 76-byte deal message
};

// The length of the frame at the start of `pending`, or 0 while it is not
// complete.
int NextFrameLength(QByteArrayView pending, Direction direction);

// Buffers reads and hands out whole frames in order, however the stream was
// cut into reads.
class FrameReader {
 public:
  explicit FrameReader(Direction direction) : m_direction(direction) {}
  void append(QByteArrayView bytes) { m_buffer.append(bytes.data(), bytes.size()); }
  // The next whole frame; false when none is complete yet.
  bool next(QByteArray& frame);
  qsizetype pending() const { return m_buffer.size() - m_start; }

 private:
  Direction m_direction;
  QByteArray m_buffer;
  qsizetype m_start = 0;
};

enum class Kind {
  Connect,          // "connect" and the seat
  FirstBid,         // "z1" and a digit
  SecondBid,        // "z2" and a digit
  Card,             // "h", the card, the six's marker
  Collect,          // "xslit"
  Chat,             // "s" and text up to the first "#"
  NextDeal,         // "bnext", seat 1 after a finished deal
  TimeOut,          // "TOut": the sender's own time is up
  Leave,            // "disA": the sender leaves the seat
  Turn,             // "o" from the relay
  OpponentLeft,     // "a" from the relay
  OpponentTimedOut, // "T" from the relay
  Deal,             // the relay's deal message
  Malformed,        // anything else
};

struct Message {
  Kind kind = Kind::Malformed;
  // The digit in byte 20: 1 or 2 for a player, 0 for the relay, -1 for
  // anything else (and for a deal message, which has none).
  int sender = -1;
  int seat = 0;       // Connect: the seat asked for
  int bid = 0;        // FirstBid, SecondBid: 0..8
  game::CardCode card;
  int sixMode = 0;    // Card: how the six counts (game::SixMode); 0 otherwise
};

// Reads one frame as cut by NextFrameLength.
Message Decode(QByteArrayView frame);
// The chat text of a chat frame: up to the first "#" (Windows-1251).
QByteArrayView ChatText(QByteArrayView frame);

}  // namespace online::relay
