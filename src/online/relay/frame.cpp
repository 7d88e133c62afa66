/*
 * Builds and reads the fixed-length frames exchanged with the relay. Each message is padded with
 * kPad to kFrameLength bytes, and its last byte names the sender: seat 1, seat 2 or the relay. A
 * deal is the exception: a longer message starting with 'b' that carries every card and its rank
 * digit. FrameReader cuts a byte stream into frames with NextFrameLength, and Decode classifies
 * one frame. ParseDeal and SeatHands turn a deal into a checked deck and the two hands.
 */
#include "online/relay/frame.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "game/rules.h"

namespace online::relay {

namespace {

// The six's markers: "И" (greatest trump) and "Л" (the plain six of clubs).
constexpr char kGreatestTrumpMark = '\xC8';
constexpr char kSixOfClubsMark = '\xCB';

char SeatDigit(int seat) { return seat == 2 ? '2' : '1'; }

bool StartsWith(QByteArrayView bytes, const char* head) {
  const qsizetype n = static_cast<qsizetype>(std::strlen(head));
  return bytes.size() >= n && std::memcmp(bytes.data(), head, static_cast<size_t>(n)) == 0;
}

// Bytes from..18 (0-based) are all padding.
bool PaddedFrom(QByteArrayView frame, qsizetype from) {
  for (qsizetype i = from; i < kFrameLength - 1; ++i)
    if (frame[i] != kPad) return false;
  return true;
}

int Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

}  // namespace

QByteArray FrameWithDigit(QByteArrayView message, char seatDigit) {
  QByteArray frame(message.data(), message.size());
  if (frame.size() < kFrameLength) frame.append(kFrameLength - frame.size(), kPad);
  // The last byte is overwritten even when the message reaches it, so a message must leave that
  // byte free.
  frame[kFrameLength - 1] = seatDigit;
  return frame;
}

QByteArray Frame(QByteArrayView message, int seat) {
  return FrameWithDigit(message, SeatDigit(seat));
}

QByteArray TurnFrame() { return FrameWithDigit("o", kRelaySeat); }
QByteArray OpponentLeftFrame() { return FrameWithDigit("a", kRelaySeat); }
QByteArray OpponentTimedOutFrame() { return FrameWithDigit("T", kRelaySeat); }

QByteArray ConnectFrame(int seat) {
  // The seat appears twice: inside the text, where Decode reads it as the seat, and as the sender
  // byte.
  const char text[] = {'c', 'o', 'n', 'n', 'e', 'c', 't', SeatDigit(seat)};
  return Frame(QByteArrayView(text, sizeof text), seat);
}

QByteArray BidFrame(bool first, int value, int seat) {
  // Example: first bid 5 from seat 2 is "z15", padded, ending in '2'; the clamp keeps the value to
  // one character.
  const char text[] = {'z', first ? '1' : '2', static_cast<char>('0' + std::clamp(value, 0, 9))};
  return Frame(QByteArrayView(text, sizeof text), seat);
}

QByteArray CardFrame(game::CardCode card, int sixMode, int seat) {
  char mark = kPad;
  // Only a six carries a mark, telling which way it is played; Decode does not take a six without
  // a mark, or any other card with one, as a card.
  if (card.isSix()) mark = sixMode == game::SixAsGreatestTrump ? kGreatestTrumpMark : kSixOfClubsMark;
  const char text[] = {'h', static_cast<char>(card.rank), static_cast<char>(card.suit), mark};
  return Frame(QByteArrayView(text, sizeof text), seat);
}

QByteArray CollectFrame(int seat) { return Frame("xslit", seat); }

QByteArray ChatFrame(QByteArrayView cp1251Text, int seat) {
  QByteArray text("s");
  // The text is cut to kMaxChatBytes bytes; it arrives as Windows-1251 bytes and is not converted
  // here.
  text.append(cp1251Text.first(std::min<qsizetype>(cp1251Text.size(), kMaxChatBytes)));
  return Frame(text, seat);
}

QByteArray NextDealFrame(int seat) { return Frame("bnext", seat); }
QByteArray TimeOutFrame(int seat) { return Frame("TOut", seat); }
QByteArray LeaveFrame(int seat) { return Frame("disA", seat); }

QByteArray DealMessage(const game::Deck& deck) {
  QByteArray m;
  m.reserve(kDealMessageLength);
  m.append('b');
  for (int i = 1; i <= game::kDeckSize; ++i) {
    m.append(static_cast<char>(deck.card[i].rank));
    m.append(static_cast<char>(deck.card[i].suit));
  }
  // Positions are 1-based, and each rank is written as its last decimal digit.
  for (int i = 1; i <= game::kDeckSize; ++i) m.append(static_cast<char>('0' + deck.rank[i] % 10));
  return m;
}

bool ParseDeal(QByteArrayView message, game::Deck& deck) {
  if (message.size() != kDealMessageLength || message[0] != 'b') return false;
  // Indexed by deck number 1..kDeckSize, so a card repeated in the deal is refused.
  bool seen[game::kDeckSize + 1] = {};
  game::Deck parsed;
  for (int i = 1; i <= game::kDeckSize; ++i) {
    const auto card = game::CardCode::fromBytes(std::string_view(message.data() + 1 + 2 * (i - 1), 2));
    if (!card || card->isEmpty()) return false;
    const int number = game::DeckNumber(*card);
    if (number == 0 || seen[number]) return false;
    seen[number] = true;
    const int rank = Digit(message[1 + 2 * game::kDeckSize + (i - 1)]);
    // The rank digit must equal the rank the rules give that card, so a deal cannot contradict
    // itself.
    if (rank != game::RankValue(*card)) return false;
    parsed.card[i] = *card;
    parsed.rank[i] = static_cast<std::uint8_t>(rank);
  }
  // deck is written only after every card passed, so on false the caller's deck is untouched.
  deck = parsed;
  return true;
}

void SeatHands(const game::Deck& deck, int deal, game::Hand& seat1, game::Hand& seat2) {
  const int n = game::CardsForDeal(deal);
  seat1.clear();
  seat2.clear();
  for (int i = 1; i <= n; ++i) {
    seat1.card[i] = deck.card[i];
    seat1.rank[i] = deck.rank[i];
    // Seat 2's cards start at kSeat2DeckStart; with n equal to 3, seat 2 gets the cards at
    // kSeat2DeckStart, +1 and +2.
    seat2.card[i] = deck.card[kSeat2DeckStart - 1 + i];
    seat2.rank[i] = deck.rank[kSeat2DeckStart - 1 + i];
  }
  seat1.count = seat2.count = static_cast<std::uint8_t>(n);
}

int NextFrameLength(QByteArrayView pending, Direction direction) {
  if (pending.isEmpty()) return 0;
  const int length =
      direction == Direction::FromRelay && pending[0] == 'b' ? kDealMessageLength : kFrameLength;
  return pending.size() >= length ? length : 0;
}

bool FrameReader::next(QByteArray& frame) {
  // m_start marks what has already been handed out, so taking a frame moves no bytes; call next
  // repeatedly until it returns false.
  const QByteArrayView rest = QByteArrayView(m_buffer).sliced(m_start);
  const int length = NextFrameLength(rest, m_direction);
  if (length == 0) {
    // Keep the buffer from growing with what has been handed out.
    if (m_start > 0) {
      m_buffer.remove(0, m_start);
      m_start = 0;
    }
    return false;
  }
  frame = rest.first(length).toByteArray();
  m_start += length;
  return true;
}

Message Decode(QByteArrayView frame) {
  Message m;
  // The deal is checked before the length test because it is longer than a frame; a deal that
  // fails ParseDeal keeps the default kind.
  if (frame.size() == kDealMessageLength && frame[0] == 'b') {
    game::Deck deck;
    if (ParseDeal(frame, deck)) m.kind = Kind::Deal;
    return m;
  }
  if (frame.size() != kFrameLength) return m;
  const char digit = frame[kFrameLength - 1];
  // An unknown sender byte gives -1.
  m.sender = digit == '1' ? 1 : digit == '2' ? 2 : digit == kRelaySeat ? 0 : -1;

  // A form is its head and the fixed bytes after it; the rest is padding.
  auto exact = [&](const char* head, Kind kind) {
    if (!StartsWith(frame, head) || !PaddedFrom(frame, static_cast<qsizetype>(std::strlen(head))))
      return false;
    m.kind = kind;
    return true;
  };
  switch (frame[0]) {
    case 's':
      m.kind = Kind::Chat;
      return m;
    case 'c':
      if (StartsWith(frame, "connect") && (frame[7] == '1' || frame[7] == '2') && PaddedFrom(frame, 8)) {
        m.kind = Kind::Connect;
        m.seat = frame[7] - '0';
      }
      return m;
    case 'z':
      // Bids are accepted only for values 0 to 8.
      if ((frame[1] == '1' || frame[1] == '2') && Digit(frame[2]) >= 0 && Digit(frame[2]) <= 8 &&
          PaddedFrom(frame, 3)) {
        m.kind = frame[1] == '1' ? Kind::FirstBid : Kind::SecondBid;
        m.bid = Digit(frame[2]);
      }
      return m;
    case 'h': {
      const auto card = game::CardCode::fromBytes(std::string_view(frame.data() + 1, 2));
      if (!card || card->isEmpty() || !PaddedFrom(frame, 4)) return m;
      const char mark = frame[3];
      if (card->isSix()) {
        if (mark != kGreatestTrumpMark && mark != kSixOfClubsMark) return m;
        m.sixMode = mark == kGreatestTrumpMark ? game::SixAsGreatestTrump : game::SixAsSix;
      } else if (mark != kPad) {
        return m;
      }
      m.kind = Kind::Card;
      m.card = *card;
      return m;
    }
    default:
      break;
  }
  // The remaining forms must match their head exactly with only padding after it, so "T" and
  // "TOut" never match each other.
  exact("xslit", Kind::Collect) || exact("bnext", Kind::NextDeal) || exact("TOut", Kind::TimeOut) ||
      exact("disA", Kind::Leave) || exact("o", Kind::Turn) || exact("a", Kind::OpponentLeft) ||
      exact("T", Kind::OpponentTimedOut);
  return m;
}

QByteArrayView ChatText(QByteArrayView frame) {
  // The text runs from after the 's' to the first pad byte or the sender byte, whichever comes
  // first, so a pad byte inside the text ends it early.
  if (frame.isEmpty() || frame[0] != 's') return {};
  const qsizetype end = std::min<qsizetype>(frame.size(), kFrameLength - 1);
  qsizetype i = 1;
  while (i < end && frame[i] != kPad) ++i;
  return frame.sliced(1, i - 1);
}

}  // namespace online::relay
