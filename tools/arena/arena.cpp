/*
 * Plays and measures matches between two engines. RunArena derives a deal seed per match from the
 * options' seed, seats two engines built by MakeEngine in a Seats value, and passes them to
 * MatchRunner::play. MatchRunner deals each hand, asks each engine for bids and cards through its
 * mirrored SeatView, and rejects any illegal choice. It also records timings and bid hits. The
 * timing vectors that Seats points into belong to RunArena, so a Seats value lives only within one
 * game. RunArena then turns scores and times into means, intervals, medians and maxima, and
 * PrintSummary writes them as text or as one JSON object.
 */
#include "arena.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "game/rules.h"
#include "game/scoring.h"

namespace arena {

namespace {

using game::CardCode;

// Independent streams from one seed.
std::uint64_t mix(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0) {
  // Each index gets its own multiplier, so seed, match and seat give distinct inputs. The +1 keeps
  // index 0 from dropping its term.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (a + 1) + 0xBF58476D1CE4E5B9ull * (b + 1);
  // Xor-shift and multiply rounds spread every input bit over the whole word, so neighbouring
  // match numbers yield unrelated seeds.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Builds a JSON array of the hand's card names in slot order, skipping empty slots. A hand of two
// cards gives ["X", "Y"], and an empty hand gives "[]".
std::string handJson(const game::Hand& h) {
  std::string out = "[";
  for (int i = 1; i <= game::kMaxHand; ++i) {
    if (h.card[i].isEmpty()) continue;
    // Until the first card, out holds only "[", so the separator goes before every card but the
    // first.
    if (out.size() > 1) out += ", ";
    out += '"';
    out += h.card[i].utf8();
    out += '"';
  }
  return out + "]";
}

// Milliseconds on the steady clock from an unspecified epoch, so only the difference of two calls
// means anything.
double wallMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Per-seat state for one game, indexed 1 and 2 with slot 0 unused. Each timing pointer is set to
// the vector of the engine in that seat, so in a swapped duplicate game the times still reach the
// right engine.
struct Seats {
  std::unique_ptr<computer::Player> engine[3];
  std::string name[3];
  game::CardMemory memory[3];
  int engineOf[3] = {};                     // engine 1 or 2 in each seat
  std::vector<double>* times[3] = {};       // processor time per card
  std::vector<double>* wallTimes[3] = {};   // wall clock per decision
  std::vector<double>* bidTimes[3] = {};    // wall clock per bid
};

class MatchRunner {
 public:
  // Holds references only, so the options and the result must outlive the runner.
  MatchRunner(const ArenaOptions& o, ArenaResult& r) : m_options(o), m_result(r) {}

  // Plays one match; returns seat 1's match score. Sets the result's error
  // when an engine breaks the rules.
  int play(Seats& seats, std::uint64_t dealSeed, int matchNumber) {
    // Each match starts from a fresh state. Deals run in order, and the loop stops after the first
    // deal in which an engine broke a rule.
    game::MatchState s;
    game::SeededRandom dealing(dealSeed);
    for (int deal = 1; deal <= game::kDealsPerMatch && m_result.error.empty(); ++deal)
      playDeal(seats, s, dealing, deal, matchNumber);
    return s.score[1];
  }

 private:
  // Keeps only the first violation, so the message names what stopped the match.
  void fail(const std::string& what) {
    if (m_result.error.empty()) m_result.error = what;
  }

  void playDeal(Seats& seats, game::MatchState& s, game::SeededRandom& dealing, int deal,
                int matchNumber) {
    // n is the number of cards per hand in this deal. It bounds the bids and the number of tricks.
    const int n = game::CardsForDeal(deal);
    s.dealNumber = static_cast<std::uint8_t>(deal);
    game::ShuffleDeck(s.deck, dealing);
    game::DealCards(s.deck, deal, s.hand[1], s.hand[2]);
    // Copies of the hands are taken before sorting, so the log shows them as dealt.
    const game::Hand dealt[3] = {{}, s.hand[1], s.hand[2]};
    game::SortHand(s.hand[1]);
    game::SortHand(s.hand[2]);
    // Clears the bids, tricks, cards on the table and six mode left from the previous deal.
    s.bid = {0, game::kNoBid, game::kNoBid};
    s.tricks = {0, 0, 0};
    s.leadCard = s.answerCard = game::kNoCard;
    s.sixMode = 0;
    // Each engine receives dealStarted with its own view. The card memory it updates in that view
    // is written back, so the next view carries it.
    for (int seat = 1; seat <= 2; ++seat) {
      game::MatchState v = computer::SeatView(s, seat, seats.memory[seat]);
      seats.engine[seat]->dealStarted(v);
      seats.memory[seat] = v.memory;
    }

    // Seat 2, the user's seat, bids first and leads in odd deals.
    const int first = deal % 2 == 1 ? 2 : 1;
    // Deal 3 gives first = 2: seat 2 bids with k = 0, then seat 1 bids with k = 1, which tells the
    // engine it bids second.
    for (int k = 0; k < 2; ++k) {
      const int seat = k == 0 ? first : 3 - first;
      game::MatchState v = computer::SeatView(s, seat, seats.memory[seat]);
      const double wallStart = wallMs();
      const int bid = seats.engine[seat]->bid(v, k == 1);
      const double wall = wallMs() - wallStart;
      // A bid's wall time counts both as a decision and as a bid. Bids add no processor-time
      // sample.
      seats.wallTimes[seat]->push_back(wall);
      seats.bidTimes[seat]->push_back(wall);
      // A bid outside 0..n ends the deal at once, and play then stops the match because the error
      // is set.
      if (bid < 0 || bid > n) return fail(seats.name[seat] + " bid " + std::to_string(bid));
      s.bid[seat] = static_cast<std::uint8_t>(bid);
    }
    // The first bidder also leads the first trick.
    s.turn = game::TurnOf(first);
    s.trickLeader = static_cast<std::uint8_t>(first);

    std::ostringstream tricks;
    for (int trick = 1; trick <= n; ++trick) {
      const int leader = game::TurnPlayer(s.turn);
      for (int step = 0; step < 2; ++step) {
        // The leader plays at step 0, and the other seat answers at step 1.
        const int seat = step == 0 ? leader : 3 - leader;
        game::MatchState v = computer::SeatView(s, seat, seats.memory[seat]);
        // Both thread processor time and wall time are taken around the engine call. Wall time
        // also includes work the engine does on other threads.
        const double start = ThreadMs();
        const double wallStart = wallMs();
        const computer::CardChoice choice = seats.engine[seat]->card(v, {});
        const CardCode card = choice.card;
        // The timings are stored before the legality checks, so a rejected card is still timed.
        seats.times[seat]->push_back(ThreadMs() - start);
        seats.wallTimes[seat]->push_back(wallMs() - wallStart);
        seats.memory[seat] = v.memory;
        // The card is checked against the seat's real hand, not against its view.
        if (!s.hand[seat].holds(card))
          return fail(seats.name[seat] + " played " + card.utf8() + ", not in its hand");
        // A six must come with one of the two declared modes. That mode is then stored in the
        // state for the rest of the trick.
        if (card.isSix()) {
          if (choice.sixMode != game::SixAsSix && choice.sixMode != game::SixAsGreatestTrump)
            return fail(seats.name[seat] + " declared the six " + std::to_string(choice.sixMode));
          s.sixMode = static_cast<std::uint8_t>(choice.sixMode);
        }
        // Only the answer is checked against the lead; a lead needs only to be in the hand.
        if (step == 1 &&
            game::CheckAnswer(s.hand[seat], s.leadCard, s.sixMode, card) != game::AnswerLegal)
          return fail(seats.name[seat] + " answered " + s.leadCard.utf8() + " with " +
                      card.utf8());
        (step == 0 ? s.leadCard : s.answerCard) = card;
        // The real hand is resorted after each removal, keeping it in the same sorted form it had
        // after the deal.
        game::RemoveCard(s.hand[seat], card);
        game::SortHand(s.hand[seat]);
        ++m_result.cards;
      }
      // Both engines see the finished trick, with both cards and the six mode still on the table,
      // before the winner is applied.
      for (int seat = 1; seat <= 2; ++seat) {
        game::MatchState v = computer::SeatView(s, seat, seats.memory[seat]);
        seats.engine[seat]->trickDown(v, s.sixMode);
        seats.memory[seat] = v.memory;
      }
      // The winner takes the trick and leads the next one.
      const int winner = game::TrickWinner(leader, s.leadCard, s.answerCard, s.sixMode);
      ++s.tricks[winner];
      s.turn = game::TurnOf(winner);
      s.trickLeader = static_cast<std::uint8_t>(winner);
      // Each trick is buffered as a JSON object and written later inside the deal's line. "six" is
      // null unless a six was played; otherwise it holds the declared mode.
      if (m_options.log) {
        const bool six = s.leadCard.isSix() || s.answerCard.isSix();
        tricks << (trick > 1 ? ", " : "") << "{\"leader\": " << leader << ", \"lead\": \""
               << s.leadCard.utf8() << "\", \"answer\": \"" << s.answerCard.utf8()
               << "\", \"six\": "
               << (!six ? "null"
                   : s.sixMode == game::SixAsGreatestTrump ? "\"greatest\""
                                                           : "\"six\"")
               << ", \"winner\": " << winner << "}";
      }
      // The cards are cleared only after logging, because the log reads both of them.
      s.leadCard = s.answerCard = game::kNoCard;
    }

    // Scoring follows the last trick. The log below prints both this deal result and the match
    // score.
    const game::DealResult r = game::ScoreDeal(s, m_options.doubleInDark);
    for (int seat = 1; seat <= 2; ++seat) {
      const int e = seats.engineOf[seat];
      // A bid is hit when the seat took exactly that many tricks. Counts are filed under the
      // engine in that seat, not under the seat.
      const bool hit = s.bid[seat] == s.tricks[seat];
      // The dark deal is counted apart. Other deals are filed by bidding order (0 first, 1 second)
      // and by n.
      if (deal == game::kDarkDeal) {
        ++m_result.darkDeals[e];
        m_result.darkHits[e] += hit;
      } else {
        const int order = seat == first ? 0 : 1;
        ++m_result.bidDeals[e][order][n];
        m_result.bidHits[e][order][n] += hit;
      }
    }
    // One JSON line is written per completed deal. A failed bid or card returns earlier, so that
    // deal is never logged.
    if (m_options.log) {
      std::ostream& out = *m_options.log;
      out << "{\"match\": " << matchNumber << ", \"deal\": " << deal << ", \"cards\": " << n
          << ", \"players\": {\"1\": \"" << seats.name[1] << "\", \"2\": \"" << seats.name[2]
          << "\"}, \"hands\": {\"1\": " << handJson(dealt[1]) << ", \"2\": " << handJson(dealt[2])
          << "}, \"first\": " << first << ", \"bids\": {\"1\": " << int{s.bid[1]}
          << ", \"2\": " << int{s.bid[2]} << "}, \"tricks\": [" << tricks.str()
          << "], \"taken\": {\"1\": " << int{s.tricks[1]} << ", \"2\": " << int{s.tricks[2]}
          << "}, \"score\": {\"1\": " << r.p1 << ", \"2\": " << r.p2
          << "}, \"match_score\": {\"1\": " << s.score[1] << ", \"2\": " << s.score[2]
          << "}, \"double_in_dark\": " << (m_options.doubleInDark ? "true" : "false") << "}\n";
    }
  }

  const ArenaOptions& m_options;
  ArenaResult& m_result;
};

// Takes a copy, so sorting leaves the caller's vector untouched. For example, {3, 1, 2, 4} sorts
// to 1 2 3 4, h = 2, giving (2 + 3) / 2 = 2.5. An empty vector gives 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Prints three decimals, then trims trailing zeros and a bare point. 1.5 gives "1.5" and 2.0 gives
// "2". -0.0004 prints as "-0.000", is trimmed to "-0", and is returned as "0".
std::string number(double x) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(3) << x;
  std::string t = s.str();
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

}  // namespace

// Each rate is hits over deals, or 0 where no deal was counted. Example: at 5 cards, 3 hits in 4
// deals bidding first and 1 hit in 2 bidding second give byCards 0.75, 0.5 and 4/6 ≈ 0.667 for
// either order.
BidHitRates BidHitRatesOf(const ArenaResult& r, int e) {
  BidHitRates h;
  int deals = r.darkDeals[e], hits = r.darkHits[e];
  h.dark = deals ? static_cast<double>(hits) / deals : 0;
  for (int n = 1; n <= game::kMaxHand; ++n) {
    int both = 0, bothHits = 0;
    for (int k = 0; k < 2; ++k) {
      const int d = r.bidDeals[e][k][n];
      h.byCards[k][n] = d ? static_cast<double>(r.bidHits[e][k][n]) / d : 0;
      both += d;
      bothHits += r.bidHits[e][k][n];
    }
    h.byCards[2][n] = both ? static_cast<double>(bothHits) / both : 0;
    // The per-card counts are added onto the dark deal's counts, so all covers every deal.
    deals += both;
    hits += bothHits;
  }
  h.all = deals ? static_cast<double>(hits) / deals : 0;
  return h;
}

// Returns the calling thread's processor time only. For example, 2 s and 500000 ns give 2000.5 ms.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Interval MeanInterval(const std::vector<double>& values) {
  Interval r;
  if (values.empty()) return r;
  double sum = 0;
  for (double v : values) sum += v;
  r.mean = sum / static_cast<double>(values.size());
  double sq = 0;
  for (double v : values) sq += (v - r.mean) * (v - r.mean);
  const double sd = values.size() > 1 ? std::sqrt(sq / static_cast<double>(values.size() - 1)) : 0;
  const double half = 1.96 * sd / std::sqrt(static_cast<double>(values.size()));
  r.lo = r.mean - half;
  r.hi = r.mean + half;
  return r;
}

ArenaResult RunArena(const ArenaOptions& o) {
  ArenaResult result;
  std::vector<double> scores[3], times[3], wallTimes[3], bidTimes[3], diffs;
  MatchRunner runner(o, result);
  const std::string names[3] = {"", o.engine1, o.engine2};
  int matchNumber = 0;
  for (int m = 0; m < o.matches && result.error.empty(); ++m) {
    // Both games of a duplicate pair use this deal seed, so they are dealt the same cards.
    const std::uint64_t dealSeed = mix(o.seed, static_cast<std::uint64_t>(m));
    // In duplicate mode the same deals are played again with the engines'
    // seats swapped.
    double pairDiff = 0;
    for (int game = 0; game < (o.duplicate ? 2 : 1) && result.error.empty(); ++game) {
      Seats seats;
      for (int seat = 1; seat <= 2; ++seat) {
        // Game 0 puts engine 1 in seat 1, and game 1 swaps the engines.
        const int engine = game == 0 ? seat : 3 - seat;
        seats.name[seat] = names[engine];
        // Each engine's own random stream depends on the seed, the match and 10 * game + seat.
        // Seats and the two games of a pair therefore draw from different streams.
        seats.engine[seat] =
            MakeEngine(names[engine], mix(o.seed, m, 10 * game + seat), o.threads);
        seats.engineOf[seat] = engine;
        seats.times[seat] = &times[engine];
        seats.wallTimes[seat] = &wallTimes[engine];
        seats.bidTimes[seat] = &bidTimes[engine];
      }
      // matchNumber counts every game played, so duplicate mode runs two games per seeded match.
      const int seat1 = runner.play(seats, dealSeed, ++matchNumber);
      // A failed game is neither scored nor counted, and its pair records no difference.
      if (!result.error.empty()) break;
      // In game 0, seat 1's score is engine 1's score. In the swapped game, engine 1 sits in seat
      // 2, and its score is taken as the negation of seat 1's.
      const int engine1Score = game == 0 ? seat1 : -seat1;
      scores[1].push_back(engine1Score);
      scores[2].push_back(-engine1Score);
      pairDiff += engine1Score;  // (e1 - e2) / 2 per match, e2 = -e1
    }
    if (o.duplicate && result.error.empty()) diffs.push_back(pairDiff);
  }
  // The count comes from the stored scores, so a stopped run reports only finished games.
  result.matches = static_cast<int>(scores[1].size());
  result.pairs = o.duplicate ? static_cast<int>(diffs.size()) : 0;
  for (int e = 1; e <= 2; ++e) {
    result.score[e] = MeanInterval(scores[e]);
    result.decisionMs[e] = median(times[e]);
    if (!times[e].empty()) {
      std::sort(times[e].begin(), times[e].end());
      // Reads index size * 95 / 100 of the sorted times. 100 times give index 95, and 20 times
      // give index 19, the slowest.
      result.decisionP95[e] = times[e][times[e].size() * 95 / 100];
      result.decisionMax[e] = times[e].back();
    }
    result.decisionWallMs[e] = median(wallTimes[e]);
    result.bidWallMs[e] = median(bidTimes[e]);
    if (!wallTimes[e].empty())
      result.decisionWallMax[e] = *std::max_element(wallTimes[e].begin(), wallTimes[e].end());
    if (!bidTimes[e].empty())
      result.bidWallMax[e] = *std::max_element(bidTimes[e].begin(), bidTimes[e].end());
  }
  // diff is filled only in duplicate mode; otherwise it stays zero.
  if (o.duplicate) result.diff = MeanInterval(diffs);
  return result;
}

void PrintSummary(std::ostream& out, const ArenaOptions& o, const ArenaResult& r, bool json) {
  const std::string names[3] = {"", o.engine1, o.engine2};
  if (json) {
    out << "{\"matches\": " << r.matches << ", \"seed\": " << o.seed << ", \"engines\": {\"1\": \""
        << names[1] << "\", \"2\": \"" << names[2] << "\"}, \"mean\": {\"1\": "
        << number(r.score[1].mean) << ", \"2\": " << number(r.score[2].mean)
        << "}, \"ci95\": {\"1\": [" << number(r.score[1].lo) << ", " << number(r.score[1].hi)
        << "], \"2\": [" << number(r.score[2].lo) << ", " << number(r.score[2].hi)
        << "]}, \"decision_ms_median\": {\"1\": " << number(r.decisionMs[1])
        << ", \"2\": " << number(r.decisionMs[2]) << "}";
    // Writes one member holding the by-engine pair for keys 1 and 2; slot 0 is skipped.
    auto pair = [&](const char* key, const double (&v)[3]) {
      out << ", \"" << key << "\": {\"1\": " << number(v[1]) << ", \"2\": " << number(v[2]) << "}";
    };
    pair("decision_ms_max", r.decisionMax);
    pair("decision_wall_ms_median", r.decisionWallMs);
    pair("decision_wall_ms_max", r.decisionWallMax);
    pair("bid_wall_ms_median", r.bidWallMs);
    pair("bid_wall_ms_max", r.bidWallMax);
    out << ", \"bid_hits\": {";
    for (int e = 1; e <= 2; ++e) {
      const BidHitRates h = BidHitRatesOf(r, e);
      out << (e > 1 ? ", " : "") << "\"" << e << "\": {\"all\": " << number(h.all)
          << ", \"dark\": " << number(h.dark);
      // byCards rows 0, 1 and 2 are bidding first, bidding second and either order.
      const char* keys[3] = {"first", "second", "cards"};
      for (int k = 0; k < 3; ++k) {
        out << ", \"" << keys[k] << "\": [";
        for (int n = 1; n <= game::kMaxHand; ++n)
          out << (n > 1 ? ", " : "") << number(h.byCards[k][n]);
        out << "]";
      }
      out << "}";
    }
    out << "}";
    if (o.duplicate)
      out << ", \"pairs\": " << r.pairs << ", \"diff\": {\"mean\": " << number(r.diff.mean)
          << ", \"ci95\": [" << number(r.diff.lo) << ", " << number(r.diff.hi) << "]}";
    out << "}\n";
    return;
  }
  // The text form repeats the run settings, then writes one timing line and one bidding line per
  // engine.
  out << r.matches << " matches, seed " << o.seed << (o.duplicate ? ", duplicate" : "")
      << (o.doubleInDark ? ", dark deal doubled" : "") << ", " << r.cards
      << " cards played, all legal\n";
  for (int e = 1; e <= 2; ++e)
    out << "engine " << e << " " << names[e] << ": mean match score " << number(r.score[e].mean)
        << " (95% CI " << number(r.score[e].lo) << " .. " << number(r.score[e].hi)
        << "), card decision median " << number(r.decisionMs[e]) << " ms, 95th percentile "
        << number(r.decisionP95[e]) << " ms, slowest " << number(r.decisionMax[e]) << " ms\n";
  for (int e = 1; e <= 2; ++e) {
    const BidHitRates h = BidHitRatesOf(r, e);
    out << "engine " << e << " " << names[e] << ": decision wall clock median "
        << number(r.decisionWallMs[e]) << " ms, slowest " << number(r.decisionWallMax[e])
        << " ms (bids " << number(r.bidWallMs[e]) << ", " << number(r.bidWallMax[e])
        << " ms); bids made " << number(100 * h.all) << "%, dark deal "
        << number(100 * h.dark) << "%, by cards first/second:";
    // Only first and second order rates are shown per card count, as percentages.
    for (int n = 1; n <= game::kMaxHand; ++n)
      out << " " << n << ":" << number(100 * h.byCards[0][n]) << "/"
          << number(100 * h.byCards[1][n]);
    out << "\n";
  }
  if (o.duplicate)
    out << "duplicate: " << r.pairs << " pairs, " << names[1] << " minus " << names[2]
        << " per match " << number(r.diff.mean) << " (95% CI " << number(r.diff.lo) << " .. "
        << number(r.diff.hi) << ")\n";
}

}  // namespace arena
