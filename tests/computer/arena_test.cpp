/*
 * Checks the arena that plays card engines against each other: whole matches whose per-deal JSON
 * log is checked line by line for deal sizes, leaders, tricks, six labels and running scores, plus
 * seed reproducibility, the JSON summary, bid hit tallies recomputed from the log, the confidence
 * interval and the solver bench. RunArena takes ArenaOptions and returns an ArenaResult, and the
 * tests compare its figures with what the same run wrote to its log.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "arena.h"
#include "game/rules.h"

namespace {

// Each line counts as one deal; a line that does not parse fails the expectation but still adds an
// empty object, so the count always matches the lines.
std::vector<QJsonObject> lines(const std::string& text) {
  std::vector<QJsonObject> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    out.push_back(doc.object());
  }
  return out;
}

struct Pairing {
  const char* one;
  const char* two;
  bool duplicate;
};

// gtest calls this to name the parameter in failure messages.
void PrintTo(const Pairing& p, std::ostream* os) {
  *os << p.one << " against " << p.two << (p.duplicate ? ", duplicate" : "");
}

class WholeMatches : public ::testing::TestWithParam<Pairing> {};

// Every engine plays whole matches in either seat without a single card the
// table refuses, and every deal is logged in the agreed form.
TEST_P(WholeMatches, FinishWithEveryCardLegal) {
  const Pairing& p = GetParam();
  std::ostringstream log;
  arena::ArenaOptions o;
  o.engine1 = p.one;
  o.engine2 = p.two;
  o.matches = 2;
  o.seed = 17;
  o.duplicate = p.duplicate;
  o.doubleInDark = p.duplicate;
  o.log = &log;
  const arena::ArenaResult r = arena::RunArena(o);
  ASSERT_EQ(r.error, "");
  // Duplicate play turns each match into a pair of games with the seats swapped, so 2 matches give
  // 4 games.
  const int games = p.duplicate ? 4 : 2;
  EXPECT_EQ(r.matches, games);
  // Each trick has two cards, so four games give 4 × 2 × 72 = 576 cards.
  EXPECT_EQ(r.cards, games * 2 * 72);  // 1 + 2 + ... + 8 + 8 + ... + 1 = 72 tricks
  // Match scores are zero-sum, so the two seats' means are opposite.
  EXPECT_DOUBLE_EQ(r.score[1].mean, -r.score[2].mean);

  const auto deals = lines(log.str());
  ASSERT_EQ(deals.size(), static_cast<std::size_t>(games * 16));
  int matchScore[3] = {};
  for (std::size_t i = 0; i < deals.size(); ++i) {
    const QJsonObject& d = deals[i];
    const int deal = static_cast<int>(i % 16) + 1;
    const int n = deal <= 8 ? deal : 17 - deal;
    if (deal == 1) matchScore[1] = matchScore[2] = 0;
    EXPECT_EQ(d["match"].toInt(), static_cast<int>(i / 16) + 1);
    EXPECT_EQ(d["deal"].toInt(), deal);
    EXPECT_EQ(d["cards"].toInt(), n);
    // Seat 2 leads the odd deals and seat 1 the even ones.
    EXPECT_EQ(d["first"].toInt(), deal % 2 == 1 ? 2 : 1);
    EXPECT_EQ(d["hands"]["1"].toArray().size(), n);
    EXPECT_EQ(d["hands"]["2"].toArray().size(), n);
    const QJsonArray tricks = d["tricks"].toArray();
    ASSERT_EQ(tricks.size(), n);
    int taken[3] = {};
    for (const auto& t : tricks) {
      const QJsonObject trick = t.toObject();
      ++taken[trick["winner"].toInt()];
      // The "six" field is set only when the card written 6к is in the trick, and it then holds
      // one of two labels.
      const bool six = trick["lead"].toString() == "6к" || trick["answer"].toString() == "6к";
      EXPECT_EQ(trick["six"].isNull(), !six);
      if (six) {
        EXPECT_TRUE(trick["six"] == "greatest" || trick["six"] == "six");
      }
    }
    EXPECT_EQ(tricks[0].toObject()["leader"].toInt(), d["first"].toInt());
    EXPECT_EQ(d["taken"]["1"].toInt(), taken[1]);
    EXPECT_EQ(d["taken"]["2"].toInt(), taken[2]);
    const int d1 = d["score"]["1"].toInt(), d2 = d["score"]["2"].toInt();
    // The deal's score difference moves the running totals in opposite directions: deal scores 3
    // and 1 add 2 to seat 1 and take 2 from seat 2.
    matchScore[1] -= d2 - d1;
    matchScore[2] += d2 - d1;
    EXPECT_EQ(d["match_score"]["1"].toInt(), matchScore[1]);
    EXPECT_EQ(d["match_score"]["2"].toInt(), matchScore[2]);
    EXPECT_EQ(d["double_in_dark"].toBool(), o.doubleInDark);
  }
  if (p.duplicate) {
    // The second game of a pair replays the deals with the engines swapped.
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(deals[i]["hands"], deals[16 + i]["hands"]);
      EXPECT_EQ(deals[i]["players"]["1"], deals[16 + i]["players"]["2"]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, WholeMatches,
                         ::testing::Values(Pairing{"classic", "random", false},
                                           Pairing{"random", "classic", false},
                                           Pairing{"fallback", "oracle", false},
                                           Pairing{"classic", "fallback", true},
                                           Pairing{"oracle", "random", true}),
                         [](const ::testing::TestParamInfo<Pairing>& info) {
                           return std::string(info.param.one) + "_" + info.param.two +
                                  (info.param.duplicate ? "_duplicate" : "");
                         });

TEST(Arena, SeedsMakeRunsReproducible) {
  arena::ArenaOptions o;
  o.matches = 3;
  o.seed = 5;
  // With the default engines, the same options and seed must give the same mean, and a different
  // seed must give a different one.
  const arena::ArenaResult a = arena::RunArena(o), b = arena::RunArena(o);
  EXPECT_EQ(a.score[1].mean, b.score[1].mean);
  o.seed = 6;
  const arena::ArenaResult c = arena::RunArena(o);
  EXPECT_NE(a.score[1].mean, c.score[1].mean);
}

TEST(Arena, SummaryAsJson) {
  arena::ArenaOptions o;
  o.matches = 2;
  o.seed = 9;
  o.duplicate = true;
  const arena::ArenaResult r = arena::RunArena(o);
  std::ostringstream out;
  arena::PrintSummary(out, o, r, true);
  const QJsonObject j = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
  // The summary reports the default engines, classic and random; 2 duplicate matches count as 4
  // games in 2 pairs.
  EXPECT_EQ(j["matches"].toInt(), 4);
  EXPECT_EQ(j["pairs"].toInt(), 2);
  EXPECT_EQ(j["seed"].toInt(), 9);
  EXPECT_EQ(j["engines"]["1"].toString(), "classic");
  EXPECT_EQ(j["engines"]["2"].toString(), "random");
  EXPECT_NEAR(j["mean"]["1"].toDouble(), r.score[1].mean, 1e-3);
  EXPECT_EQ(j["ci95"]["2"].toArray().size(), 2);
  EXPECT_TRUE(j["decision_ms_median"]["1"].isDouble());
  // The difference is seat 1's mean minus seat 2's, and the seats are opposite, so means of 5 and
  // -5 give 10.
  EXPECT_NEAR(j["diff"]["mean"].toDouble(), 2 * r.score[1].mean, 1e-3);
  EXPECT_EQ(j["diff"]["ci95"].toArray().size(), 2);
  for (const char* key : {"decision_ms_max", "decision_wall_ms_median", "decision_wall_ms_max",
                          "bid_wall_ms_median", "bid_wall_ms_max"}) {
    EXPECT_TRUE(j[key]["1"].isDouble()) << key;
    EXPECT_TRUE(j[key]["2"].isDouble()) << key;
  }
  EXPECT_GE(j["decision_wall_ms_max"]["1"].toDouble(), j["decision_wall_ms_median"]["1"].toDouble());
  for (const char* e : {"1", "2"}) {
    const QJsonObject hits = j["bid_hits"][e].toObject();
    for (const char* key : {"first", "second", "cards"}) {
      const QJsonArray rates = hits[key].toArray();
      // Each list holds one rate per card count, 1 to 8.
      ASSERT_EQ(rates.size(), 8) << key;
      for (const auto& rate : rates) {
        EXPECT_GE(rate.toDouble(), 0);
        EXPECT_LE(rate.toDouble(), 1);
      }
    }
    EXPECT_GE(hits["all"].toDouble(), 0);
    EXPECT_LE(hits["dark"].toDouble(), 1);
  }
}

// Every deal counts once for each engine's bids: bidding first or second by
// the cards dealt, or as the dark deal; a hit is a bid taken exactly.
TEST(Arena, CountsBidsMadeExactly) {
  std::ostringstream log;
  arena::ArenaOptions o;
  o.matches = 2;
  o.seed = 31;
  o.duplicate = true;
  o.log = &log;
  const arena::ArenaResult r = arena::RunArena(o);
  ASSERT_EQ(r.error, "");
  int expected[3][2][9] = {}, expectedDark[3] = {};
  int deals[3][2][9] = {}, darkDeals[3] = {};
  int i = 0;
  for (const QJsonObject& d : lines(log.str())) {
    // Every 16 lines is one game; in the second game of each pair seat 1 belongs to engine 2.
    const bool swapped = (i++ / 16) % 2 == 1;  // the second game of a pair
    const int n = d["cards"].toInt();
    for (int seat = 1; seat <= 2; ++seat) {
      const int engine = swapped ? 3 - seat : seat;
      const QString key = QString::number(seat);
      const bool hit = d["bids"][key].toInt() == d["taken"][key].toInt();
      // The dark deal is tallied on its own; other deals are tallied by lead order (0 when this
      // seat led first) and by card count.
      if (d["deal"].toInt() == game::kDarkDeal) {
        ++darkDeals[engine];
        expectedDark[engine] += hit;
      } else {
        const int order = d["first"].toInt() == seat ? 0 : 1;
        ++deals[engine][order][n];
        expected[engine][order][n] += hit;
      }
    }
  }
  for (int e = 1; e <= 2; ++e) {
    EXPECT_EQ(r.darkDeals[e], darkDeals[e]);
    EXPECT_EQ(r.darkHits[e], expectedDark[e]);
    for (int order = 0; order < 2; ++order)
      for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(r.bidDeals[e][order][n], deals[e][order][n]);
        EXPECT_EQ(r.bidHits[e][order][n], expected[e][order][n]);
      }
  }
  // Four games, each with one dark deal, give 4.
  EXPECT_EQ(r.darkDeals[1], 4);
  EXPECT_EQ(r.bidDeals[1][0][8] + r.bidDeals[1][1][8], 4);  // deal 8 of each game
}

TEST(Arena, MeanWithConfidenceInterval) {
  const arena::Interval i = arena::MeanInterval({1, 2, 3, 4});
  EXPECT_DOUBLE_EQ(i.mean, 2.5);
  // The sample standard deviation of 1, 2, 3, 4 is sqrt(5/3), about 1.2909944; dividing by sqrt(4)
  // = 2 gives the standard error, and 1.96 times that gives the 95% half-width.
  EXPECT_NEAR(i.hi - i.mean, 1.96 * 1.2909944 / 2, 1e-6);
  EXPECT_NEAR(i.mean - i.lo, i.hi - i.mean, 1e-12);
  // An empty sample gives a mean of 0.
  EXPECT_EQ(arena::MeanInterval({}).mean, 0);
}

// Each run on a fresh thread, as in a fresh process: the solver of a thread
// keeps its move ordering from one decision to the next.
std::vector<arena::BenchSet> benchOnFreshThread() {
  std::vector<arena::BenchSet> sets;
  // The thread is joined before returning, so sets is filled when it is read.
  std::thread([&sets] { sets = arena::RunBench(3, 1, nullptr); }).join();
  return sets;
}

TEST(Arena, BenchComparesBothSolvers) {
  const auto sets = benchOnFreshThread();
  ASSERT_EQ(sets.size(), 8u);
  EXPECT_EQ(sets[0].name, "lead8");
  EXPECT_EQ(sets[1].name, "answer8");
  for (const auto& s : sets) {
    // Every position must give the same result from both solvers.
    EXPECT_EQ(s.mismatches, 0) << s.name;
    EXPECT_GT(s.referenceMs, 0) << s.name;
  }
  std::ostringstream out;
  arena::PrintBench(out, sets, true);
  const QJsonObject j = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
  const QJsonArray positions = j["positions"].toArray();
  ASSERT_EQ(positions.size(), 8);
  // The last of the eight positions is answer5, with 5 cards.
  EXPECT_EQ(positions[7].toObject()["name"].toString(), "answer5");
  EXPECT_EQ(positions[7].toObject()["cards"].toInt(), 5);
  EXPECT_TRUE(positions[0].toObject()["reference_ms"].isDouble());
  EXPECT_TRUE(positions[0].toObject()["fast_ms"].isDouble());
  EXPECT_EQ(positions[0].toObject()["fast_nodes"].toInteger(),
            static_cast<qint64>(sets[0].fastNodes));

  // The node counts are the bench's signature: the same in every run.
  const auto again = benchOnFreshThread();
  std::uint64_t nodes = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    EXPECT_EQ(again[i].fastNodes, sets[i].fastNodes) << sets[i].name;
    nodes += sets[i].fastNodes;
  }
  // A total above zero shows the fast solver searched at least one node.
  EXPECT_GT(nodes, 0u);
}


}  // namespace
