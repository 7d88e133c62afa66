// Accounts: registration rules, sign-in with its session cookie, profiles
// guarded by the session, the game record's pre-charge and finish, the
// rating place and top list.
#include "services_fixture.h"

#include <cmath>

namespace services_test {
namespace {

using online::AddressKind;
using server::services::Reply;

// The cases run in order against one fixture, so only the first creates an account. The second
// differs only by letter case and is expected to get NickTaken. The bounds shown are: nick 2 to 12
// Latin characters, password 4 to 12 with no space, city under 16 characters, an e-mail with @
// neither first nor last and no Cyrillic, and sex M or W.
TEST_F(ServicesTest, RegistrationFollowsTheInputRules) {
  struct Case {
    const char* what;
    std::string nick, password, city, email;
    char sex;
    online::AccountCreation expected;
  };
  const Case cases[] = {
      {"valid, Cyrillic city", "Player_1", "pass1234", "Москва", "a@b", 'M', online::AccountCreation::Created},
      {"nick taken in another case", "PLAYER_1", "pass1234", "Moscow", "a@b", 'W', online::AccountCreation::NickTaken},
      {"Cyrillic nick", "Игрок", "pass1234", "Moscow", "a@b", 'M', online::AccountCreation::Refused},
      {"nick of one character", "A", "pass1234", "Moscow", "a@b", 'M', online::AccountCreation::Refused},
      {"nick of 13 characters", "Abcdefghijklm", "pass1234", "Moscow", "a@b", 'M', online::AccountCreation::Refused},
      {"password of 3", "Player_2", "abc", "Moscow", "a@b", 'M', online::AccountCreation::Refused},
      {"password of 13", "Player_2", "abcdefghijklm", "Moscow", "a@b", 'M', online::AccountCreation::Refused},
      {"password with a space", "Player_2", "abc defg", "Moscow", "a@b", 'M', online::AccountCreation::Refused},
      {"city of one character", "Player_2", "pass1234", "M", "a@b", 'M', online::AccountCreation::Refused},
      {"city of 16 characters", "Player_2", "pass1234", "Санкт-Петербургг", "a@b", 'M',
       online::AccountCreation::Refused},
      {"e-mail without @", "Player_2", "pass1234", "Moscow", "ab.c", 'M', online::AccountCreation::Refused},
      {"e-mail starting with @", "Player_2", "pass1234", "Moscow", "@bc", 'M', online::AccountCreation::Refused},
      {"e-mail ending with @", "Player_2", "pass1234", "Moscow", "bc@", 'M', online::AccountCreation::Refused},
      {"Cyrillic e-mail", "Player_2", "pass1234", "Moscow", "я@b", 'M', online::AccountCreation::Refused},
      {"sex neither M nor W", "Player_2", "pass1234", "Moscow", "a@b", 'X', online::AccountCreation::Refused},
  };
  for (const Case& c : cases) {
    // sampleUser supplies the other fields; only the ones under test are replaced.
    online::User u = sampleUser(c.nick, c.password);
    u.city = c.city;
    u.email = c.email;
    u.sex = QChar(c.sex);
    EXPECT_EQ(online::ReadCreateAccountReply(send(online::BuildCreateAccountRequest(u)).body), c.expected)
        << c.what;
  }
  // After every case the club count is 1, so no refused registration left an account behind.
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadClubCountRequest()).body), 1);
}

// Sign-in answers with the stored account fields and sets an HttpOnly session cookie. A failed
// sign-in sets no cookie.
TEST_F(ServicesTest, SignInGivesTheAccountAndASessionCookie) {
  ASSERT_EQ(send(online::BuildCreateAccountRequest(sampleUser("Ivan", "secret12"))).body, QByteArray("$ok#"));
  const Reply reply = send(online::BuildLogInRequest("Ivan", "secret12"));
  // City in Windows-1251, then the stored fields in order.
  EXPECT_EQ(reply.body, QByteArray("$\xCC\xEE\xF1\xEA\xE2\xE0 Russia 1-001 M player@example.org 13.12.2026 "
                                   "xxx xxx xxx 0 0 0"));
  // The reader also takes the nick and password, and turns the Windows-1251 city back into text.
  const auto user = online::ReadLogInReply(reply.body, "Ivan", "secret12");
  ASSERT_TRUE(user.ok);
  EXPECT_EQ(user.value.city, "Москва");
  EXPECT_EQ(user.value.countryCode, "1-001");
  ASSERT_EQ(reply.setCookies.size(), 1);
  EXPECT_TRUE(reply.setCookies[0].startsWith("rivlet_session="));
  EXPECT_TRUE(reply.setCookies[0].contains("HttpOnly"));

  // Two sign-ins get two different tokens.
  Program other;
  send(online::BuildLogInRequest("Ivan", "secret12"), other);
  EXPECT_NE(other.cookies["rivlet_session"], m_program.cookies["rivlet_session"]);

  Program stranger;
  const Reply wrong = send(online::BuildLogInRequest("Ivan", "wrong123"), stranger);
  EXPECT_FALSE(online::ReadLogInReply(wrong.body, "Ivan", "wrong123").ok);
  // A wrong password fails to read and also gets no cookie; an unknown nick fails the same way.
  EXPECT_TRUE(wrong.setCookies.isEmpty());
  EXPECT_FALSE(online::ReadLogInReply(send(online::BuildLogInRequest("Nobody", "secret12")).body, "Nobody",
                                      "secret12")
                   .ok);
}

// Each attempt writes its case label into name2, so reading the profile back shows which save
// actually landed. Only "the owner", the last and only accepted save, should be there.
TEST_F(ServicesTest, ProfileIsSavedOnlyWithTheOwnersSession) {
  Program ivan, petr, anonymous;
  registerAndSignIn("Ivan", "secret12", ivan);
  registerAndSignIn("Petr", "secret34", petr);
  online::Profile profile;
  profile.name1 = "Иван";
  profile.about = "Люблю карты";
  profile.website = "example.org";
  profile.messenger = "ivan.skype";

  struct Case {
    const char* who;
    Program* program;
    bool saved;
  };
  const Case cases[] = {{"no cookie", &anonymous, false}, {"another nick's session", &petr, false},
                        {"the owner", &ivan, true}};
  for (const Case& c : cases) {
    online::Profile attempt = profile;
    attempt.name2 = c.who;
    EXPECT_EQ(online::ReadOkReply(send(online::BuildSaveProfileRequest("Ivan", attempt), *c.program).body), c.saved)
        << c.who;
  }
  // A forged cookie is no session.
  Program forged;
  // A cookie of the right name holding 64 arbitrary characters was never issued, so the save is
  // refused.
  forged.cookies["rivlet_session"] = QByteArray(64, 'a');
  EXPECT_FALSE(online::ReadOkReply(send(online::BuildSaveProfileRequest("Ivan", profile), forged).body));

  // Reading a profile needs no session: the cookie-less program reads what the owner saved.
  const auto read = online::ReadProfileReply(send(online::BuildReadProfileRequest("Ivan"), anonymous).body);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->name1, "Иван");
  EXPECT_EQ(read->name2, "the owner");
  EXPECT_EQ(read->about, "Люблю карты");
  EXPECT_EQ(read->website, "example.org");
  EXPECT_EQ(read->messenger, "ivan.skype");
  EXPECT_FALSE(online::ReadProfileReply(send(online::BuildReadProfileRequest("Nobody")).body).has_value());
}

// One millisecond past the configured lifetime, the signed-in session no longer authorises a
// profile save.
TEST_F(ServicesTest, SessionsExpire) {
  registerAndSignIn("Ivan", "secret12", m_program);
  advanceClock(m_services->options().sessionLifetimeMs + 1);
  EXPECT_FALSE(online::ReadOkReply(send(online::BuildSaveProfileRequest("Ivan", {})).body));
}

// The game record: what the client sends at the start and at the end of a
// counted game, checked against the stored record.
class GameRecordTest : public ServicesTest {
 protected:
  // Every game-record test starts with Ivan registered and signed in on m_program.
  void SetUp() override {
    ServicesTest::SetUp();
    registerAndSignIn("Ivan", "secret12", m_program);
  }
  // A failed read is reported but still returns the parsed value, so the test goes on.
  online::GameRecord read(const char* password = "secret12") {
    const auto r = online::ReadGameRecordReply(send(online::BuildReadGameRecordRequest("Ivan", password)).body);
    EXPECT_TRUE(r.ok);
    return r.value;
  }
  bool save(const online::GameRecord& g, const char* password = "secret12") {
    return online::ReadOkReply(send(online::BuildSaveGameRecordRequest("Ivan", password, g)).body);
  }
  // Builds a record to send; fields not given stay at 0.
  static online::GameRecord record(int games, double rating, int gamesInCycle = 0, int score = 0, int cycles = 0,
                                   int best = 0) {
    online::GameRecord g;
    g.games = games;
    g.rating = rating;
    g.gamesInCycle = gamesInCycle;
    g.score = score;
    g.cycles = cycles;
    g.best = best;
    return g;
  }
};

// The stored rating is the average score per game plus games/30. Pre-charging the first game takes
// a stake of 200 from a total of 0: −200/1 + 1/30. Finishing it returns the stake and adds the
// points: (−200 + 200 + 150)/1 + 1/30 = 150.0333.
TEST_F(GameRecordTest, FirstCountedGamePreChargeAndFinish) {
  const online::GameRecord fresh = read();
  EXPECT_EQ(fresh.games, 0);
  // Pre-charge: one game, the stake lost.
  ASSERT_TRUE(save(record(1, -200.0 + 1.0 / 30)));
  online::GameRecord stored = read();
  EXPECT_EQ(stored.games, 1);
  EXPECT_NEAR(stored.rating, -200.0 + 1.0 / 30, 1e-9);
  EXPECT_EQ(stored.reserved1, 1);  // a counted game is in progress
  // A win of 150 points.
  online::GameRecord finish = record(1, 1.0 / 30 + 150.0, 1, 150);
  // The finish echoes the in-progress flag from the stored record, and the accepted finish clears
  // it.
  finish.reserved1 = stored.reserved1;
  ASSERT_TRUE(save(finish));
  stored = read();
  EXPECT_EQ(stored.gamesInCycle, 1);
  EXPECT_EQ(stored.score, 150);
  EXPECT_NEAR(stored.rating, 150.0 + 1.0 / 30, 1e-9);
  EXPECT_EQ(stored.reserved1, 0);
  // The client reads the record and its place.
  EXPECT_EQ(send(online::BuildReadGameRecordRequest("Ivan", "secret12")).body,
            QByteArray("$1 0 150.033333333333 0 1 150 0 #"));
}

// The steps run in order against one stored record. Only the correct pre-charge, the finish worth
// 100 and exact repeats of each are accepted. Each refused save leaves the record as it was, which
// the final read checks.
TEST_F(GameRecordTest, SavesThatDoNotFollowFromTheStoredRecordAreRefused) {
  // Stored: 10 games at rating 12.5, 10 games into the cycle.
  ASSERT_EQ(m_storage->saveGameRecord(QStringLiteral("Ivan"), {10, 0, 12.5, 0, 10, 300, 0, QStringLiteral("#")}),
            server::storage::Outcome::Ok);
  // Strip the 10/30 bonus from 12.5 and multiply by 10 games for a total of about 121.67. Take off
  // the 200 stake, divide by 11 games and add 11/30, giving about −6.75.
  const double preCharged = (10 * (12.5 - 10.0 / 30) - 200) / 11 + 11.0 / 30;
  // Reverses the pre-charge. Strip 11/30 and multiply by 11 to get the total back, add back the
  // stake and the points, divide by 11 and restore 11/30. For 100 points that gives about 20.52.
  auto finished = [&](int points) { return 11.0 / 30 + (11 * (preCharged - 11.0 / 30) + 200 + points) / 11; };

  struct Step {
    const char* what;
    online::GameRecord sent;
    const char* password;
    bool accepted;
  };
  const Step steps[] = {
      {"two games at once", record(12, preCharged), "secret12", false},
      {"a made-up rating", record(11, 50.0), "secret12", false},
      {"pre-charge keeping the cycle", record(11, preCharged, 10, 300), "secret12", false},
      {"finish without a pre-charge", record(10, 12.5 + 10.0, 11, 400), "secret12", false},
      {"pre-charge, wrong password", record(11, preCharged), "wrong123", false},
      {"pre-charge", record(11, preCharged), "secret12", true},
      {"the same pre-charge again", record(11, preCharged), "secret12", true},
      {"finish beyond one match's points", record(11, finished(5000), 11, 400), "secret12", false},
      {"finish with a fractional score", record(11, finished(100) + 0.05, 11, 400), "secret12", false},
      {"finish with two games in the cycle", record(11, finished(100), 12, 400), "secret12", true},
      {"the same finish again", record(11, finished(100), 12, 400), "secret12", true},
      {"a second finish of the same game", record(11, finished(100) + 100.0 / 11, 12, 500), "secret12", false},
  };
  for (const Step& s : steps) EXPECT_EQ(save(s.sent, s.password), s.accepted) << s.what;
  const online::GameRecord stored = read();
  EXPECT_EQ(stored.games, 11);
  EXPECT_EQ(stored.gamesInCycle, 12);
  EXPECT_EQ(stored.score, 400);
  EXPECT_NEAR(stored.rating, finished(100), 1e-9);
}

// Seeded at 29 games, one cycle and best 900. The 30th game pre-charges with a bonus of 30/30 = 1
// and a finish of 80 points. A best below the stored 900 is refused; 1200 is taken, and the cycle
// count goes to 2 while games in the cycle return to 0.
TEST_F(GameRecordTest, TheThirtiethGameClosesTheCycle) {
  ASSERT_EQ(m_storage->saveGameRecord(QStringLiteral("Ivan"), {29, 900, 20.0, 1, 29, 700, 0, QStringLiteral("#")}),
            server::storage::Outcome::Ok);
  const double preCharged = (29 * (20.0 - 29.0 / 30) - 200) / 30 + 1.0;
  ASSERT_TRUE(save(record(30, preCharged, 0, 0, 1, 900)));
  const double finished = 1.0 + (30 * (preCharged - 1.0) + 200 + 80) / 30;
  EXPECT_FALSE(save(record(30, finished, 0, 0, 2, 800))) << "best may not fall";
  ASSERT_TRUE(save(record(30, finished, 0, 0, 2, 1200)));
  const online::GameRecord stored = read();
  EXPECT_EQ(stored.cycles, 2);
  EXPECT_EQ(stored.best, 1200);
  EXPECT_EQ(stored.gamesInCycle, 0);
}

TEST_F(GameRecordTest, WrongPasswordReadFailsInTheReader) {
  EXPECT_FALSE(
      online::ReadGameRecordReply(send(online::BuildReadGameRecordRequest("Ivan", "wrong123")).body).ok);
}

// With ratings 30.25, 10.5 and −3, rating 20 has one account above it and takes place 2, and 100
// takes place 1. The top list runs from highest to lowest, and each raw row starts with its place
// and nick.
TEST_F(ServicesTest, RatingPlaceAndTopList) {
  const struct {
    const char* nick;
    double rating;
  } accounts[] = {{"Ann", 10.5}, {"Bob", 30.25}, {"Cid", -3.0}};
  for (const auto& a : accounts) {
    Program p;
    registerAndSignIn(a.nick, "secret12", p);
    ASSERT_EQ(m_storage->saveGameRecord(QString::fromLatin1(a.nick), {3, 0, a.rating, 0, 3, 0, 0, QStringLiteral("#")}),
              server::storage::Outcome::Ok);
  }
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadRatingPlaceRequest(20.0)).body), 2);
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadRatingPlaceRequest(100.0)).body), 1);
  const Reply top = send(online::BuildReadRatingTopRequest());
  const auto rows = online::ReadRatingTopReply(top.body);
  ASSERT_TRUE(rows.ok);
  ASSERT_EQ(rows.value.size(), 3u);
  EXPECT_EQ(rows.value[0].nick, "Bob");
  EXPECT_EQ(rows.value[0].country, "1-001");
  EXPECT_DOUBLE_EQ(rows.value[0].rating, 30.25);
  EXPECT_EQ(rows.value[2].nick, "Cid");
  EXPECT_TRUE(top.body.startsWith("$1 Bob \xCC\xEE\xF1\xEA\xE2\xE0 Russia 1-001 M 30.25*"));
}

}  // namespace
}  // namespace services_test
