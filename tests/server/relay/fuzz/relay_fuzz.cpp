// libFuzzer target: whatever bytes players send, the relay's frame reader,
// decoder and referee may neither crash nor let the game's books go wrong.
//
// Input: byte 0 seeds the shuffles and the honest moves. The rest is read in
// records of one control byte and 20 frame bytes: bit 0 of the control byte
// picks the sending seat; with bit 1 set the record is replaced by an honest
// move of the seat to act (so the fuzzer reaches late deals), otherwise the
// 20 bytes go to the referee as they are. The whole input is also cut into
// frames in both directions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/rules.h"
#include "online/relay/frame.h"
#include "server/relay/referee.h"

namespace {

namespace frame = online::relay;
using server::relay::Referee;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckBooks(const Referee& r) {
  Check(r.score(1) == -r.score(2));
  Check(r.deal() >= 0 && r.deal() <= game::kDealsPerMatch);
  Check(r.dealsScored() <= r.deal());
  if (r.deal() == 0) return;
  const int n = game::CardsForDeal(r.deal());
  const int held1 = r.hand(1).count, held2 = r.hand(2).count;
  Check(held1 >= 0 && held2 >= 0 && held1 <= n && held2 <= n);
  Check(held1 - held2 <= 1 && held2 - held1 <= 1);
  Check(r.tricks(1) + r.tricks(2) <= n);
  bool seen[game::kDeckSize + 1] = {};
  for (int seat = 1; seat <= 2; ++seat)
    for (int i = 1; i <= game::kMaxHand; ++i) {
      const game::CardCode c = r.hand(seat).card[i];
      if (c.isEmpty()) continue;
      const int number = game::DeckNumber(c);
      Check(number != 0 && !seen[number]);
      seen[number] = true;
    }
  const int act = r.seatToAct();
  Check(act >= 0 && act <= 2);
}

// A legal move for the seat to act, the bytes a sound client would send.
QByteArray HonestMove(const Referee& r, game::SeededRandom& random) {
  const int seat = r.seatToAct();
  switch (r.stage()) {
    case Referee::Stage::Bidding:
      return frame::BidFrame(seat == r.firstBidder(), random.uniform(0, game::CardsForDeal(r.deal())),
                             seat);
    case Referee::Stage::TrickComplete:
      return frame::CollectFrame(seat);
    case Referee::Stage::DealScored:
      return frame::NextDealFrame(1);
    case Referee::Stage::Play:
      for (int i = 1; i <= game::kMaxHand; ++i) {
        const game::CardCode c = r.hand(seat).card[i];
        if (c.isEmpty()) continue;
        frame::Message m;
        m.kind = frame::Kind::Card;
        m.card = c;
        Referee probe = r;
        if (probe.apply(seat, m) == Referee::Verdict::Accepted)
          return frame::CardFrame(c, random.uniform(0, 1), seat);
      }
      return {};
    default:
      return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QByteArrayView all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  // The reader hands out every byte once, in order, in both directions.
  for (auto direction : {frame::Direction::ToRelay, frame::Direction::FromRelay}) {
    frame::FrameReader reader(direction);
    QByteArray joined, f;
    for (qsizetype at = 0; at < all.size(); at += 7) {
      reader.append(all.sliced(at, std::min<qsizetype>(7, all.size() - at)));
      while (reader.next(f)) {
        Check(f.size() == frame::kFrameLength || f.size() == frame::kDealMessageLength);
        const frame::Message m = frame::Decode(f);
        if (m.kind == frame::Kind::Chat) Check(frame::ChatText(f).size() <= frame::kMaxChatBytes);
        joined += f;
      }
    }
    Check(joined.size() + reader.pending() == all.size());
    Check(joined == all.first(joined.size()));
  }

  game::SeededRandom random(data[0]);
  Referee referee;
  referee.startMatch();
  game::Deck deck;
  game::ShuffleDeck(deck, random);
  Check(referee.dealNext(deck));
  for (qsizetype at = 1; at + 1 + frame::kFrameLength <= all.size(); at += 1 + frame::kFrameLength) {
    const std::uint8_t control = data[at];
    int seat = (control & 1) + 1;
    QByteArray bytes = all.sliced(at + 1, frame::kFrameLength).toByteArray();
    if (control & 2) {
      bytes = HonestMove(referee, random);
      if (bytes.isEmpty()) break;
      seat = referee.seatToAct();
    }
    const frame::Message m = frame::Decode(bytes);
    const Referee before = referee;
    const Referee::Verdict verdict = referee.apply(seat, m);
    if (verdict != Referee::Verdict::Accepted) {
      // A refused move changes nothing.
      Check(referee.stage() == before.stage() && referee.seatToAct() == before.seatToAct() &&
            referee.hand(seat).count == before.hand(seat).count);
    } else if (m.kind == frame::Kind::NextDeal) {
      game::ShuffleDeck(deck, random);
      Check(referee.dealNext(deck));
    }
    if (control & 2) Check(verdict == Referee::Verdict::Accepted);
    CheckBooks(referee);
  }
  return 0;
}
