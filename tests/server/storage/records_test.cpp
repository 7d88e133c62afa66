// Game records and the rating, world records lists, the chat's numbering
// and the statistics counters.
#include "storage_fixture.h"

#include <QSet>

#include <thread>

namespace storage_test {
namespace {

using namespace server::storage;

// Tests the list side of Storage: per-account game records and the rating built from them, scored
// lists filled through submitRecord, the chat list whose numbers the server assigns, and the
// additive statistics counters. row builds a valid NewRecord for any list and chat turns it into a
// chat line on kChatList, so each case changes one field of a known good row. Several tests start
// threads that each open their own connection and work on one row, then check through m_storage
// that no update was lost and no number was given twice.
NewRecord row(int gid, std::int64_t score, const char* nick, const char* city = "Kazan") {
  NewRecord r;
  r.gid = gid;
  r.score = score;
  r.nick = QString::fromUtf8(nick);
  r.city = QString::fromUtf8(city);
  r.country = QStringLiteral("1-001");
  r.r07 = QStringLiteral("M");
  r.r08 = QStringLiteral("5.7f");
  r.r09 = QStringLiteral("#");
  r.r10 = QStringLiteral("#");
  return r;
}

// The proposed score is passed on so tests can show the server ignores it for chat; the stamp goes
// in r09 and the text in r10, each a single word without spaces.
NewRecord chat(const char* nick, const char* text, std::int64_t proposed = 0) {
  NewRecord r = row(kChatList, proposed, nick);
  r.r09 = QStringLiteral("12:00:00_01.02.2024_Rivlet");
  r.r10 = QString::fromUtf8(text);
  return r;
}

TEST_P(StorageTest, GameRecordsStartEmptyAndChangeOnlyThroughWholeUpdates) {
  ASSERT_EQ(m_storage->createAccount(sampleAccount(QStringLiteral("Lev")), QStringLiteral("pw1234")),
            Outcome::Ok);
  // A new account's record reads as a default GameRecord, while an unknown nick is NotFound for
  // reading and saving alike.
  EXPECT_EQ(m_storage->gameRecord(QStringLiteral("Lev")).value, GameRecord{});
  EXPECT_EQ(m_storage->gameRecord(QStringLiteral("Nobody")).outcome, Outcome::NotFound);
  EXPECT_EQ(m_storage->saveGameRecord(QStringLiteral("Nobody"), GameRecord{}), Outcome::NotFound);

  GameRecord saved{12, 900, -199.9666666666667, 1, 11, 345, 7, QStringLiteral("r2")};
  // Saved and read under different letter cases; a rating with many decimals must come back
  // exactly equal.
  ASSERT_EQ(m_storage->saveGameRecord(QStringLiteral("lev"), saved), Outcome::Ok);
  EXPECT_EQ(m_storage->gameRecord(QStringLiteral("LEV")).value, saved);

  // A declined change and an invalid one both leave the record as it was.
  int calls = 0;
  // Returning nullopt declines the change: the result is Rejected and the callback sees the record
  // as saved.
  EXPECT_EQ(m_storage->updateGameRecord(QStringLiteral("Lev"),
                                        [&](const GameRecord& current) -> std::optional<GameRecord> {
                                          ++calls;
                                          EXPECT_EQ(current, saved);
                                          return std::nullopt;
                                        }),
            Outcome::Rejected);
  // The callback ran once; a declined update is not retried.
  EXPECT_EQ(calls, 1);
  GameRecord broken = saved;
  // A NaN rating and, below, a $ in r2 are both refused, and the stored record stays as saved.
  broken.rating = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(m_storage->saveGameRecord(QStringLiteral("Lev"), broken), Outcome::Invalid);
  broken = saved;
  broken.r2 = QStringLiteral("a$b");
  EXPECT_EQ(m_storage->saveGameRecord(QStringLiteral("Lev"), broken), Outcome::Invalid);
  EXPECT_EQ(m_storage->gameRecord(QStringLiteral("Lev")).value, saved);
}

TEST_P(StorageTest, ConcurrentGameRecordUpdatesAreNotLost) {
  ASSERT_EQ(m_storage->createAccount(sampleAccount(QStringLiteral("Busy")), QStringLiteral("pw1234")),
            Outcome::Ok);
  constexpr int kPerThread = 40;
  // Each thread opens its own connection and raises kon 40 times through updateGameRecord; a lost
  // read-modify-write would leave the total under 2 * 40 = 80.
  auto work = [this] {
    auto storage = open();
    ASSERT_TRUE(storage);
    for (int i = 0; i < kPerThread; ++i) {
      ASSERT_EQ(storage->updateGameRecord(QStringLiteral("Busy"),
                                          [](GameRecord r) -> std::optional<GameRecord> {
                                            ++r.kon;
                                            return r;
                                          }),
                Outcome::Ok)
          << storage->lastError().toStdString();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(m_storage->gameRecord(QStringLiteral("Busy")).value.kon, 2 * kPerThread);
}

TEST_P(StorageTest, RatingPlaceCountsHigherRatingsAndTheTopListIsOrdered) {
  struct Player {
    const char* nick;
    double rating;
  };
  const Player players[] = {{"Alpha", 12.5}, {"Bravo", 150.25}, {"Charlie", -3.0},
                            {"Delta", 150.25}, {"Echo", 0.0}};
  for (const Player& p : players) {
    Account a = sampleAccount(QString::fromLatin1(p.nick));
    // Charlie alone gets sex W; having the lowest rating, it ends the full top list, which shows
    // sex is carried through.
    a.sex = p.nick[0] == 'C' ? QStringLiteral("W") : QStringLiteral("M");
    ASSERT_EQ(m_storage->createAccount(a, QStringLiteral("pw1234")), Outcome::Ok);
    GameRecord r;
    r.kon = 1;
    r.rating = p.rating;
    ASSERT_EQ(m_storage->saveGameRecord(a.nick, r), Outcome::Ok);
  }
  struct Case {
    double rating;
    int place;
  };
  // A place is one more than the count of players rated strictly higher: 150.2 has Bravo and Delta
  // above it, giving 3; 12.5 also gives 3, as an equal rating does not count; 0.0 has three above,
  // giving 4; -1e9 is below all five, giving 6.
  for (const Case& c : {Case{1000, 1}, Case{150.25, 1}, Case{150.2, 3}, Case{12.5, 3},
                        Case{0.0, 4}, Case{-3.0, 5}, Case{-1e9, 6}}) {
    EXPECT_EQ(m_storage->ratingPlace(c.rating).value, c.place) << c.rating;
  }
  // Top three by descending rating; Bravo and Delta tie at 150.25 and Bravo is expected first.
  const auto top = m_storage->ratingTop(3).value;
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].nick, QStringLiteral("Bravo"));
  EXPECT_EQ(top[1].nick, QStringLiteral("Delta"));
  EXPECT_EQ(top[2].nick, QStringLiteral("Alpha"));
  EXPECT_DOUBLE_EQ(top[2].rating, 12.5);
  EXPECT_EQ(top[2].country1, QStringLiteral("Russia"));
  EXPECT_EQ(m_storage->ratingTop().value.back().sex, QStringLiteral("W"));
}

TEST_P(StorageTest, WorldRecordListsRankByScoreAndKeepTheirRowsApart) {
  struct Sent {
    int gid;
    std::int64_t score;
    const char* nick;
    const char* city;
    int place;
  };
  // The place on submit is one more than the strictly higher scores in that list: ann's 300 is
  // second behind Bob's 500 despite Ann's equal 300, and Ann's 100 is fourth behind 500, 300, 300.
  // Lists 314 and 114 rank apart, so each single row is first.
  const Sent sent[] = {
      {14, 300, "Ann", "Kazan", 1},  {14, 500, "Bob", "Kazan", 1},
      {14, 300, "ann", "Kazan", 2},  {14, 100, "Ann", "Omsk", 4},
      {314, 50, "Ann", "Kazan", 1},  {114, 700, "Ёж", "Тула", 1},
      {14, -20, "Ann", "Kazan", 5},
  };
  for (const Sent& s : sent) {
    const Result<Submitted> r = m_storage->submitRecord(row(s.gid, s.score, s.nick, s.city));
    ASSERT_EQ(r.outcome, Outcome::Ok);
    EXPECT_EQ(r.value.place, s.place) << s.nick << " " << s.score;
    EXPECT_EQ(r.value.score, s.score);
  }
  const auto top = m_storage->topRecords(14).value;
  ASSERT_EQ(top.size(), 5u);
  const std::int64_t scores[] = {500, 300, 300, 100, -20};
  const int places[] = {1, 2, 2, 4, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(top[i].score, scores[i]);
    EXPECT_EQ(top[i].place, places[i]);
    EXPECT_EQ(top[i].gid, 14);
  }
  EXPECT_EQ(top[1].nick, QStringLiteral("Ann"));  // the earlier of the equal scores first
  EXPECT_EQ(top[2].nick, QStringLiteral("ann"));
  // The second argument caps the number of rows returned.
  EXPECT_EQ(m_storage->topRecords(14, 2).value.size(), 2u);

  // Own rows match the nick in any letter case but the city exactly, so Ann's Omsk row is left out
  // and 300, 300, -20 remain.
  const auto own = m_storage->ownRecords(14, QStringLiteral("ANN"), QStringLiteral("Kazan")).value;
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].score, 300);
  EXPECT_EQ(own[0].place, 2);
  EXPECT_EQ(own[2].score, -20);
  // Ёж has rows only in list 114, where its nick also matches in another case.
  EXPECT_EQ(m_storage->ownRecords(14, QStringLiteral("ёж"), QStringLiteral("Тула")).value.size(), 0u);
  EXPECT_EQ(m_storage->ownRecords(114, QStringLiteral("ЁЖ"), QStringLiteral("Тула")).value.size(), 1u);

  EXPECT_EQ(m_storage->recordCount(14).value, 5);
  EXPECT_EQ(m_storage->recordCount(114).value, 1);
  EXPECT_EQ(m_storage->recordCount(314).value, 1);
  EXPECT_EQ(m_storage->recordCount(100).value, 0);
}

TEST_P(StorageTest, RecordRowsStoreValuesVerbatimOrRefuseThemWithoutTouchingOthers) {
  // One chat row first, so rows starts at 1 and the checks at the end find it untouched as the
  // oldest.
  ASSERT_TRUE(m_storage->submitRecord(chat("First", "hello")).ok());
  struct Case {
    const char* what;
    std::function<void(NewRecord&)> change;
    bool stored;
  };
  // Quotes, hash, Cyrillic letters and punctuation are stored verbatim; $, *, ~, space, NUL, a
  // nick of just # or holding a quote, text of 81 or 1,048,576 characters, empty text and list 15
  // are refused.
  const Case cases[] = {
      {"quotes in text", [](NewRecord& r) { r.r10 = QStringLiteral("it's_\"fine\"_'--"); }, true},
      {"hash in text", [](NewRecord& r) { r.r10 = QStringLiteral("#tag#"); }, true},
      {"high letters", [](NewRecord& r) { r.r10 = QStringLiteral("Привет_№5_«ok»"); }, true},
      {"Cyrillic nick", [](NewRecord& r) { r.nick = QStringLiteral("Ёлка"); }, true},
      {"dollar in text", [](NewRecord& r) { r.r10 = QStringLiteral("a$b"); }, false},
      {"star in text", [](NewRecord& r) { r.r10 = QStringLiteral("a*b"); }, false},
      {"tilde in stamp", [](NewRecord& r) { r.r09 = QStringLiteral("a~b"); }, false},
      {"space in text", [](NewRecord& r) { r.r10 = QStringLiteral("a b"); }, false},
      {"NUL in text", [](NewRecord& r) { r.r10 = QString::fromUtf8("a\0b", 3); }, false},
      {"hash nick", [](NewRecord& r) { r.nick = QStringLiteral("#"); }, false},
      {"nick with quote", [](NewRecord& r) { r.nick = QStringLiteral("O'Neil"); }, false},
      {"text of 81", [](NewRecord& r) { r.r10 = QString(81, QLatin1Char('t')); }, false},
      {"megabyte text", [](NewRecord& r) { r.r10 = QString(1 << 20, QLatin1Char('t')); }, false},
      {"empty text", [](NewRecord& r) { r.r10.clear(); }, false},
      {"unknown list", [](NewRecord& r) { r.gid = 15; }, false},
  };
  std::int64_t rows = 1;
  for (const Case& c : cases) {
    NewRecord r = chat("Second", "x");
    c.change(r);
    const Result<Submitted> result = m_storage->submitRecord(r);
    if (c.stored) {
      ASSERT_EQ(result.outcome, Outcome::Ok) << c.what;
      ++rows;
      // The chat list returns the newest row first, so a stored case must appear at index 0 with
      // its text and nick unchanged.
      const RecordRow newest = m_storage->topRecords(kChatList, 1).value.at(0);
      EXPECT_EQ(newest.r10, r.r10) << c.what;
      EXPECT_EQ(newest.nick, r.nick) << c.what;
    } else {
      EXPECT_EQ(result.outcome, Outcome::Invalid) << c.what;
    }
    // The count grows only with stored cases, so a refusal wrote nothing.
    EXPECT_EQ(m_storage->recordCount(kChatList).value, rows) << c.what;
  }
  const auto all = m_storage->topRecords(kChatList, 100).value;
  EXPECT_EQ(all.back().r10, QStringLiteral("hello"));
  EXPECT_EQ(all.back().nick, QStringLiteral("First"));
}

TEST_P(StorageTest, TheServerNumbersChatMessagesWhateverTheClientProposes) {
  // Zero, a negative, a large value and a repeat are proposed; the server assigns 1 to 5 in order,
  // and each new message takes place 1 as the newest.
  const std::int64_t proposed[] = {0, 1, 999, -5, 1};
  for (std::int64_t i = 0; i < 5; ++i) {
    const Result<Submitted> r = m_storage->submitRecord(chat("Nick", "msg", proposed[i]));
    ASSERT_EQ(r.outcome, Outcome::Ok);
    EXPECT_EQ(r.value.score, i + 1);
    EXPECT_EQ(r.value.place, 1);
  }
  const auto newest = m_storage->topRecords(kChatList, 10).value;
  ASSERT_EQ(newest.size(), 5u);
  EXPECT_EQ(newest.front().score, 5);
  EXPECT_EQ(newest.back().score, 1);
  // The counter is the chat's alone: other lists keep the scores sent.
  EXPECT_EQ(m_storage->submitRecord(row(14, 999, "Nick")).value.score, 999);
}

TEST_P(StorageTest, TwoConnectionsSendingChatAtOnceNeverShareANumber) {
  constexpr int kPerSender = 60;
  std::vector<std::int64_t> numbers[2];
  // Each sender uses its own connection and always proposes 1; the server must still hand out
  // distinct numbers.
  auto sender = [this, &numbers](int which) {
    auto storage = open();
    ASSERT_TRUE(storage);
    for (int i = 0; i < kPerSender; ++i) {
      const Result<Submitted> r = storage->submitRecord(chat(which ? "B" : "A", "hi", 1));
      ASSERT_EQ(r.outcome, Outcome::Ok) << storage->lastError().toStdString();
      numbers[which].push_back(r.value.score);
    }
  };
  std::thread a(sender, 0), b(sender, 1);
  a.join();
  b.join();
  QSet<std::int64_t> seen;
  for (const auto& list : numbers) {
    // Within one sender the numbers strictly increase; across both, the 120 numbers must be
    // exactly 1 to 120 with no gap or repeat.
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1], list[i]);
    for (std::int64_t n : list) seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 2 * kPerSender);
  for (std::int64_t n = 1; n <= 2 * kPerSender; ++n) EXPECT_TRUE(seen.contains(n)) << n;
  EXPECT_EQ(m_storage->recordCount(kChatList).value, 2 * kPerSender);
}

TEST_P(StorageTest, StatisticsCountersAddUpAcrossConnections) {
  // Deltas add to a list's totals: launch, like and two matches go to list 14, and one launch to
  // list 734.
  StatsDelta launch;
  launch.stat1 = 1;
  launch.stat2 = 1;
  StatsDelta like;
  like.stat3 = 1;
  like.stat4 = QStringLiteral("Ёжик");
  StatsDelta match;
  match.statX = {1, 1, 150, 0, 0, 1, 0, 0, 0, 0, 0, 12};
  match.statY = 2;
  match.statZ = QStringLiteral("z");
  ASSERT_EQ(m_storage->addStats(14, launch), Outcome::Ok);
  ASSERT_EQ(m_storage->addStats(14, like), Outcome::Ok);
  ASSERT_EQ(m_storage->addStats(14, match), Outcome::Ok);
  ASSERT_EQ(m_storage->addStats(14, match), Outcome::Ok);
  ASSERT_EQ(m_storage->addStats(734, launch), Outcome::Ok);

  const Stats s = m_storage->stats(14).value;
  EXPECT_EQ(s.gid, 14);
  EXPECT_EQ(s.stat1, 1);
  EXPECT_EQ(s.stat2, 1);
  EXPECT_EQ(s.stat3, 1);
  EXPECT_EQ(s.stat4, QStringLiteral("Ёжик"));
  // Two matches double each statX entry, 150 becoming 300 and 12 becoming 24; statY likewise goes
  // from 2 to 4.
  const std::array<std::int64_t, 12> x = {2, 2, 300, 0, 0, 2, 0, 0, 0, 0, 0, 24};
  EXPECT_EQ(s.statX, x);
  EXPECT_EQ(s.statY, 4);
  EXPECT_EQ(s.statZ, QStringLiteral("z"));
  EXPECT_EQ(m_storage->stats(734).value.stat1, 1);
  // A list never written reads zero for stat1.
  EXPECT_EQ(m_storage->stats(99).value.stat1, 0);

  StatsDelta bad = like;
  bad.stat4 = QStringLiteral("a$b");
  // A delta with an invalid text field is refused whole, so its stat3 increment is not applied
  // either.
  EXPECT_EQ(m_storage->addStats(14, bad), Outcome::Invalid);
  EXPECT_EQ(m_storage->stats(14).value.stat3, 1);

  constexpr int kPerThread = 50;
  // Two threads on their own connections each add 1 to stat1 fifty times; with the earlier launch
  // the total must be 1 + 2 * 50 = 101.
  auto counter = [this] {
    auto storage = open();
    ASSERT_TRUE(storage);
    StatsDelta one;
    one.stat1 = 1;
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(storage->addStats(14, one), Outcome::Ok);
  };
  std::thread a(counter), b(counter);
  a.join();
  b.join();
  EXPECT_EQ(m_storage->stats(14).value.stat1, 1 + 2 * kPerThread);
}

}  // namespace
}  // namespace storage_test
