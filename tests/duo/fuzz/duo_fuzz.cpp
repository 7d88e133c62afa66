// libFuzzer target: whatever bytes a peer sends, in any phase of a match,
// neither the stream, the decoder, the glue nor the match driver may crash,
// and the table must stay sound.
//
// Input: byte 0 picks the victim (bit 0: guest) and the honest match (bits
// 1..3: seed); byte 1 the number of honest messages the victim receives
// before the peer turns liar; byte 2 how the lie is cut into reads (low bits:
// piece length 1..32; bit 7: a quiet moment after every piece). The rest is
// what the liar sends. Between pieces the victim's own table keeps running.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../duo_pair.h"
#include "game/rules.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Whatever happened, the books must add up and no card may exist twice.
void CheckTable(const duotest::Side& v) {
  const game::MatchState& s = v.state();
  Check(s.score[1] == -s.score[2]);
  Check(s.hand[1].count <= game::kMaxHand && s.hand[2].count <= game::kMaxHand);
  Check(s.dealNumber >= 1 && s.dealNumber <= game::kDealsPerMatch + 1);
  bool seen[game::kDeckSize + 1] = {};
  auto see = [&](game::CardCode c) {
    if (c.isEmpty()) return;
    const int n = game::DeckNumber(c);
    Check(n != 0 && !seen[n]);
    seen[n] = true;
  };
  // While a card is on its way it is briefly both in the hand and on the
  // table; look when the table is at rest.
  const game::Phase phase = v.driver.phase();
  if (!v.driver.busy() && phase != game::Phase::MatchOver && phase != game::Phase::AwaitingNextDeal &&
      phase != game::Phase::Idle) {
    for (int p = 1; p <= 2; ++p)
      for (int i = 1; i <= game::kMaxHand; ++i) see(s.hand[p].card[i]);
    see(s.leadCard);
    see(s.answerCard);
    // Cards in the hands and tricks taken always make up the deal.
    const int n = game::CardsForDeal(s.dealNumber);
    const int onTable = !s.leadCard.isEmpty() + !s.answerCard.isEmpty();
    Check(s.tricks[1] + s.tricks[2] <= n);
    Check(s.hand[1].count + s.hand[2].count + onTable + 2 * (s.tricks[1] + s.tricks[2]) ==
          2 * n + (phase == game::Phase::TrickComplete ? 2 : 0));
  }
  // A peer that was caught lying has left no match on the table.
  if (v.link.ended() && !v.endings.empty()) Check(v.driver.phase() == game::Phase::Idle);
}

// Messages that decode must encode back to the same bytes (text may lose
// bytes that have no character, never its length).
void CheckRoundTrip(const QByteArray& frame) {
  const duo::Message m = duo::Decode(frame);
  if (m.kind == duo::Kind::Malformed) return;
  const QByteArray again = duo::Encode(m);
  if (m.kind == duo::Kind::Chat || m.kind == duo::Kind::Hello || m.kind == duo::Kind::Welcome)
    Check(again.size() == frame.size());
  else
    Check(again == frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool guestVictim = data[0] & 1;
  const std::uint64_t seed = 1 + ((data[0] >> 1) & 7);
  const int honest = data[1];
  const int piece = 1 + (data[2] & 31);
  const bool quietEach = data[2] & 0x80;
  const QByteArray lie(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));

  // The decoder on its own, over the whole lie.
  {
    duo::MessageStream stream;
    QList<QByteArray> frames;
    stream.feed(lie, frames);
    stream.quiet(frames);
    for (const QByteArray& f : frames) CheckRoundTrip(f);
  }

  duotest::Pair p(seed);
  duotest::Side& v = guestVictim ? p.guest : p.host;
  duotest::Side& honestPeer = guestVictim ? p.host : p.guest;
  int delivered = 0;
  // Count what reaches the victim; stop the honest peer after `honest`.
  honestPeer.out.deliver = [&](const QByteArray& b) {
    p.sched.queue.push_back([&, b] {
      if (p.cut) return;
      if (delivered++ == honest) {
        p.cut = true;
        return;
      }
      v.feed(b);
    });
  };
  p.start();
  p.sched.runUntil([&] { return p.cut || p.over(); }, 200000);
  p.cut = true;
  CheckTable(v);

  for (qsizetype at = 0; at < lie.size(); at += piece) {
    QList<QByteArray> frames;
    v.stream.feed(lie.mid(at, piece), frames);
    if (quietEach) v.stream.quiet(frames);
    for (const QByteArray& f : frames) {
      v.link.receive(duo::Decode(f));
      CheckTable(v);
    }
    // The victim's own effects and moves go on between reads.
    for (int i = 0; i < 8 && p.sched.runOne(); ++i) CheckTable(v);
  }
  QList<QByteArray> frames;
  v.stream.quiet(frames);
  for (const QByteArray& f : frames) v.link.receive(duo::Decode(f));
  p.sched.runUntil([] { return false; }, 200000);
  CheckTable(v);
  // And the peer may leave at the end.
  v.link.connectionLost();
  p.sched.runUntil([] { return false; }, 200000);
  CheckTable(v);
  return 0;
}
