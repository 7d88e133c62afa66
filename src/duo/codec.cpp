/*
 * Turns Message values into their Windows-1251 wire bytes and back again. Encode writes a WireForm
 * head and then the payload for the message's kind. Decode finds the form by its head with FormOf
 * and checks the payload, returning Message::malformed with a reason on any failure. CheckDeal
 * checks deal bytes as they arrive, so one routine serves Decode, IsDeal and MayStartDeal even on
 * partial input. ChatLine rewrites outgoing chat so that no whole move, and no move head the next
 * message could finish, sits inside a line.
 */
#include "duo/codec.h"

#include <algorithm>
#include <array>

#include "game/cp1251.h"
#include "game/rules.h"

namespace duo {

namespace {

constexpr std::uint8_t kMarkGreatest = 0xC8;  // И
constexpr std::uint8_t kMarkSix = 0xCB;       // Л
// Printable shows at most this many bytes and then appends the total size.
constexpr int kMaxPrintable = 60;

// Reads the byte as unsigned, so marks above 0x7F compare correctly whatever the signedness of
// char.
std::uint8_t At(QByteArrayView b, qsizetype i) { return static_cast<std::uint8_t>(b[i]); }

// The caller must make sure two bytes exist at pos. An empty result is treated as an unknown card
// by both callers.
std::optional<game::CardCode> CardAt(QByteArrayView b, qsizetype pos) {
  return game::CardCode::fromBytes(std::string_view(b.data() + pos, 2));
}

bool StartsWith(QByteArrayView b, std::string_view prefix) {
  const QByteArrayView p(prefix.data(), qsizetype(prefix.size()));
  return b.size() >= p.size() && b.first(p.size()) == p;
}

QByteArray Head(const WireForm& form) {
  return QByteArray(form.head.data(), qsizetype(form.head.size()));
}

// Used only to judge a lone first byte of a card whose second byte has not arrived yet.
bool IsRankByte(std::uint8_t r) {
  using namespace game::ch;
  return r == Nine || r == Ten || r == Jack || r == Queen || r == King || r == Ace || r == Six;
}

// DEL and anything below a space count as control bytes. Bytes above 0x7F, such as Windows-1251
// letters, pass.
bool HasControlBytes(QByteArrayView b) {
  for (char c : b)
    if (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// Checks the bytes of a deal message that are present (at most 50); with
// `out` and all 50 bytes, also fills the hands. `why` tells what is wrong.
bool CheckDeal(QByteArrayView b, DealHands* out, QString* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = QString::fromLatin1(reason);
    return false;
  };
  const qsizetype size = b.size();
  if (size > DealLength) return fail("deal message too long");
  // With size 0 no check applies, so an empty buffer still counts as a possible deal for
  // MayStartDeal.
  if (size >= 1 && !StartsWith(b, kDealForm.head)) return fail("not a deal message");

  std::array<game::CardCode, 16> cards{};
  std::array<bool, game::kDeckSize + 1> seen{};
  int count[2] = {0, 0};
  bool ended[2] = {false, false};
  // Card k sits at bytes 1+2k and 2+2k. Slots 0..7 are the guest's hand and 8..15 the host's, so
  // slot 8 starts at byte 17.
  for (int k = 0; k < 16; ++k) {
    const qsizetype pos = 1 + 2 * k;
    if (pos >= size) break;
    const int hand = k / 8;
    // A partial message may stop between a card's two bytes. The lone byte must be the empty
    // marker or a rank byte, and a rank may not follow an empty slot of the same hand.
    if (pos + 1 >= size) {  // only the rank byte of this card has come
      const std::uint8_t r = At(b, pos);
      if (r != game::ch::Empty && (!IsRankByte(r) || ended[hand]))
        return fail("deal message holds an unknown card");
      break;
    }
    const auto card = CardAt(b, pos);
    if (!card) return fail("deal message holds an unknown card");
    // An empty slot ends that hand; every later slot of the same hand must stay empty.
    if (card->isEmpty()) {
      ended[hand] = true;
    } else {
      if (ended[hand]) return fail("deal message has a card after an empty slot");
      const int number = game::DeckNumber(*card);
      if (seen[number]) return fail("deal message holds a card twice");
      seen[number] = true;
      ++count[hand];
    }
    cards[k] = *card;
  }
  // From 17 bytes on, all eight guest codes are in, so the guest's count is final. The host's
  // count may still grow and must equal it only once all 33 code bytes have come. For example,
  // size 20 with guest 5 and host 1 passes, but at size 33 the host must also have 5.
  if (size >= 17) {
    const int n = count[0];
    if (n == 0) return fail("deal message deals no cards");
    if (count[1] > n || (size >= 33 && count[1] != n))
      return fail("deal message gives the hands different numbers of cards");
  }
  // Rank digits fill bytes 33..48, one per slot in the same order. Any byte here implies every
  // card code was already read into cards.
  for (int k = 0; k < 16; ++k) {
    const qsizetype pos = 33 + k;
    if (pos >= size) break;
    const std::uint8_t r = At(b, pos);
    const int value = game::RankValue(cards[k]);
    const std::uint8_t expected =
        value == game::kEmptyRank ? game::ch::Empty : static_cast<std::uint8_t>('0' + value);
    if (r != expected) return fail("deal message has a wrong rank digit");
  }
  // Only a complete message has the final mark at byte 49, and only then are the hands filled.
  if (size == DealLength) {
    const std::uint8_t mark = At(b, 49);
    if (mark != kMarkGreatest && mark != kMarkSix)
      return fail("deal message ends with neither И nor Л");
    if (out) {
      for (int h = 0; h < 2; ++h) {
        game::Hand& hand = h == 0 ? out->guestHand : out->hostHand;
        hand.clear();
        // Hand slots run 1..kMaxHand. Empty slots are copied too, and count says how many slots
        // are real.
        for (int i = 1; i <= game::kMaxHand; ++i) {
          hand.card[i] = cards[h * 8 + i - 1];
          hand.rank[i] = static_cast<std::uint8_t>(game::RankValue(hand.card[i]));
        }
        hand.count = static_cast<std::uint8_t>(count[h]);
      }
      // doubleInDark is true exactly for the И mark, the same mapping Encode writes.
      out->doubleInDark = mark == kMarkGreatest;
    }
  }
  return true;
}

// A name after a handshake prefix: 1..20 bytes of text.
Message NameMessage(Kind kind, QByteArrayView name) {
  // Length is counted in wire bytes, before conversion to QString.
  if (name.isEmpty()) return Message::malformed(QStringLiteral("handshake without a name"));
  if (name.size() > MaxNameBytes) return Message::malformed(QStringLiteral("name too long"));
  if (HasControlBytes(name)) return Message::malformed(QStringLiteral("name with control characters"));
  Message m;
  m.kind = kind;
  m.text = FromWire(name);
  return m;
}

QByteArray Cut(QByteArray bytes, int limit) {
  if (bytes.size() > limit) bytes.truncate(limit);
  return bytes;
}

// A complete, valid move begins here.
bool BeginsMove(QByteArrayView b) {
  // This needs the whole fixed-length form and a Decode that agrees on the kind. So "z1x", a bid
  // head with no digit, is no move and gets no blank.
  const WireForm* form = FormOf(b);
  if (!form || !IsMove(*form) || b.size() < form->length) return false;
  return Decode(b.first(form->length)).kind == form->kind;
}

// The line ends with the first bytes of a move's head whose remainder a
// following message's head could supply.
bool EndsInOpenHead(QByteArrayView line) {
  // Tries each proper prefix of each move head, such as "x" or "xs" of "xslit". A prefix counts
  // when the rest of that head could start, or be started by, some message head, and the line ends
  // with it. For "x", the rest "slit" begins with the chat head "s", so a line ending in "x" is
  // open.
  for (const WireForm& form : kWireForms) {
    if (!IsMove(form)) continue;
    const std::string_view head = form.head;
    for (std::size_t k = 1; k < head.size(); ++k) {
      const std::string_view rest = head.substr(k);
      const bool completable = std::any_of(kWireForms.begin(), kWireForms.end(), [&](const WireForm& next) {
        return rest.starts_with(next.head) || next.head.starts_with(rest);
      });
      if (completable && line.endsWith(QByteArrayView(head.data(), qsizetype(k)))) return true;
    }
  }
  return false;
}

QByteArray ChatLine(const QByteArray& typed) {
  QByteArray line;
  // The match is tested on the typed bytes, not the growing line, so inserted blanks never create
  // or hide a match.
  for (qsizetype i = 0; i < typed.size(); ++i) {
    line += typed[i];
    if (BeginsMove(QByteArrayView(typed).sliced(i))) line += ' ';
  }
  // The cut comes after the blanks because they lengthen the line, and it may leave an open head
  // at the end.
  line = Cut(line, MaxChatBytes);
  // An open end gets a trailing blank while there is room; at the limit the last byte is dropped
  // instead. The loop repeats because the shorter line may end in another open head.
  while (EndsInOpenHead(line)) {
    if (line.size() < MaxChatBytes)
      line += ' ';
    else
      line.chop(1);
  }
  return line;
}

}  // namespace

// ---------------------------------------------------------------- factories

Message Message::hello(const QString& name) {
  Message m;
  m.kind = Kind::Hello;
  m.text = name;
  return m;
}

Message Message::welcome(const QString& name) {
  Message m;
  m.kind = Kind::Welcome;
  m.text = name;
  return m;
}

Message Message::dealOf(const game::Hand& guestHand, const game::Hand& hostHand,
                        bool doubleInDark) {
  Message m;
  m.kind = Kind::Deal;
  m.deal = {guestHand, hostHand, doubleInDark};
  return m;
}

Message Message::bidOf(bool first, int value) {
  Message m;
  m.kind = Kind::Bid;
  m.firstBid = first;
  m.bid = value;
  return m;
}

Message Message::cardOf(game::CardCode card, int sixMode) {
  Message m;
  m.kind = Kind::Card;
  m.card = card;
  m.sixMode = sixMode;
  return m;
}

Message Message::collect() {
  Message m;
  m.kind = Kind::Collect;
  return m;
}

Message Message::chat(const QString& line) {
  Message m;
  m.kind = Kind::Chat;
  m.text = line;
  return m;
}

Message Message::abort() {
  Message m;
  m.kind = Kind::Abort;
  return m;
}

Message Message::malformed(const QString& why) {
  Message m;
  m.kind = Kind::Malformed;
  m.text = why;
  return m;
}

// Malformed has no row in kWireForms and so counts as variable length.
bool Message::hasFixedLength() const {
  for (const WireForm& form : kWireForms)
    if (form.kind == kind) return form.length != 0;
  return false;
}

// Returns a pointer into the static kWireForms table, which stays valid for the whole program run.
const WireForm* FormOf(QByteArrayView bytes) {
  for (const WireForm& form : kWireForms)
    if (StartsWith(bytes, form.head)) return &form;
  return nullptr;
}

// ---------------------------------------------------------------- encoding

QByteArray Encode(const Message& m) {
  switch (m.kind) {
    case Kind::Hello:
      return Head(kHelloForm) + Cut(ToWire(m.text), MaxNameBytes);
    case Kind::Welcome:
      return Head(kWelcomeForm) + Cut(ToWire(m.text), MaxNameBytes);
    case Kind::Deal: {
      QByteArray out = Head(kDealForm);
      const game::Hand* hands[2] = {&m.deal.guestHand, &m.deal.hostHand};
      for (const game::Hand* h : hands)
        for (int i = 1; i <= game::kMaxHand; ++i) out += QByteArray::fromStdString(h->card[i].bytes());
      for (const game::Hand* h : hands)
        for (int i = 1; i <= game::kMaxHand; ++i) {
          const int value = game::RankValue(h->card[i]);
          // A rank value v becomes the digit '0'+v; for example, 3 is written as '3'.
          out += value == game::kEmptyRank ? '#' : static_cast<char>('0' + value);
        }
      out += static_cast<char>(m.deal.doubleInDark ? kMarkGreatest : kMarkSix);
      return out;
    }
    case Kind::Bid:
      // The bid is written as a single digit; Decode accepts only 0..kMaxHand back.
      return Head(m.firstBid ? kFirstBidForm : kSecondBidForm) + static_cast<char>('0' + m.bid);
    case Kind::Card: {
      QByteArray out = Head(kCardForm);
      out += QByteArray::fromStdString(m.card.bytes());
      // Only the six carries a real marker. Every other card gets the filler byte, so the message
      // stays four bytes long.
      if (m.card.isSix())
        out += static_cast<char>(m.sixMode == game::SixAsGreatestTrump ? kMarkGreatest : kMarkSix);
      else
        out += '#';
      return out;
    }
    case Kind::Collect:
      return Head(kCollectForm);
    case Kind::Chat:
      return Head(kChatForm) + ChatLine(ToWire(m.text));
    case Kind::Abort:
      return Head(kAbortForm);
    case Kind::Malformed:
      break;
  }
  // Malformed encodes to no bytes at all.
  return {};
}

// ---------------------------------------------------------------- decoding

Message Decode(QByteArrayView f) {
  if (f.isEmpty()) return Message::malformed(QStringLiteral("empty message"));
  const WireForm* form = FormOf(f);
  if (!form) return Message::malformed(QStringLiteral("unknown message"));
  const qsizetype headSize = qsizetype(form->head.size());
  switch (form->kind) {
    case Kind::Hello:
    case Kind::Welcome:
      // The name is everything after the head; the stream decided where the frame ends.
      return NameMessage(form->kind, f.sliced(headSize));
    case Kind::Deal: {
      if (f.size() != form->length) return Message::malformed(QStringLiteral("deal message of wrong length"));
      Message m;
      QString why;
      if (!CheckDeal(f, &m.deal, &why)) return Message::malformed(why);
      m.kind = Kind::Deal;
      return m;
    }
    case Kind::Bid: {
      // A bid of the wrong length falls through to the generic "unknown message" reason.
      if (f.size() != form->length) break;
      const char digit = f[headSize];
      if (digit < '0' || digit > '0' + game::kMaxHand)
        return Message::malformed(QStringLiteral("bid that is not a digit 0..8"));
      // Which of the two heads matched decides between the first and the second bid.
      return Message::bidOf(form->head == kFirstBidForm.head, digit - '0');
    }
    case Kind::Card: {
      if (f.size() != form->length) return Message::malformed(QStringLiteral("card message of wrong length"));
      const auto card = CardAt(f, headSize);
      if (!card || card->isEmpty()) return Message::malformed(QStringLiteral("card message with an unknown card"));
      const std::uint8_t mark = At(f, headSize + 2);
      // The six must declare how it counts. Any other card must carry the empty marker and decodes
      // as SixAsSix.
      if (card->isSix()) {
        if (mark == kMarkGreatest) return Message::cardOf(*card, game::SixAsGreatestTrump);
        if (mark == kMarkSix) return Message::cardOf(*card, game::SixAsSix);
        return Message::malformed(QStringLiteral("six of clubs without its declaration"));
      }
      if (mark != game::ch::Empty) return Message::malformed(QStringLiteral("card message with a wrong marker"));
      return Message::cardOf(*card, game::SixAsSix);
    }
    case Kind::Collect:
      if (f.size() == form->length) return Message::collect();
      break;
    case Kind::Abort:
      if (f.size() == form->length) return Message::abort();
      break;
    case Kind::Chat: {
      const QByteArrayView line = f.sliced(headSize);
      if (line.size() > MaxChatBytes) return Message::malformed(QStringLiteral("chat line too long"));
      // The limit was checked on wire bytes, before the text was converted.
      QString text = FromWire(line);
      // A line is one line: control characters cannot be typed into the field.
      for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u' ';
      return Message::chat(text);
    }
    case Kind::Malformed:
      break;
  }
  return Message::malformed(QStringLiteral("unknown message"));
}

// IsDeal demands exactly 50 bytes. MayStartDeal accepts any shorter prefix, the empty one
// included, that CheckDeal has not yet ruled out.
bool IsDeal(QByteArrayView bytes) {
  return bytes.size() == DealLength && CheckDeal(bytes, nullptr, nullptr);
}

bool MayStartDeal(QByteArrayView bytes) {
  return bytes.size() <= DealLength && CheckDeal(bytes, nullptr, nullptr);
}

// ---------------------------------------------------------------- text

QByteArray ToWire(const QString& text) {
  // game::ToCp1251 receives UTF-8 bytes, which is what QString::toStdString produces.
  return QByteArray::fromStdString(game::ToCp1251(text.toStdString()));
}

QString FromWire(QByteArrayView bytes) {
  return QString::fromStdString(
      game::FromCp1251(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()))));
}

// The cut happens on wire bytes before conversion, so at most 60 bytes are shown. Each control
// character becomes \x and two hex digits; a line feed, for example, reads \x0a.
QString Printable(QByteArrayView bytes) {
  const bool cut = bytes.size() > kMaxPrintable;
  const QString text = FromWire(cut ? bytes.first(kMaxPrintable) : bytes);
  QString out;
  for (QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      out += c;
  }
  if (cut) out += QStringLiteral("... (%1 bytes)").arg(bytes.size());
  return out;
}

}  // namespace duo
