// Every call from the client's side: golden request bytes, golden replies
// read into records, and the server's composition pinned by fixed bytes and
// read back by the client's reader.
#include <gtest/gtest.h>

#include "online/calls.h"

using namespace online;

namespace {

// kIvanCp is the same name in the single-byte code page. The records calls re-encode UTF-8 text
// into it, and readers convert it back. The log-in request instead percent-encodes the UTF-8
// bytes.
const char* kIvan = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD";  // "Иван" in UTF-8
const char* kIvanCp = "\xC8\xE2\xE0\xED";                 // ... in Windows-1251

// Every field is set and the password holds '&'. The Text body of account creation carries it raw,
// while List bodies escape it.
User SampleUser() {
  User u;
  u.nick = "Ann Lee";
  u.password = "p&w";
  u.city = "Riga";
  u.countryName = "Latvia";
  u.countryCode = "1-012";
  u.sex = u'W';
  u.email = "ann@example.org";
  u.registered = "01.02.2024";
  u.reserved1 = u.reserved2 = u.reserved3 = "xxx";
  return u;
}

// The struct holds messenger before website, but the wire carries website first. Both the save
// request and the reply show this order.
Profile SampleProfile() {
  Profile p;
  p.name1 = "Ann";
  p.name2 = "Lee";
  p.about = "likes cards";
  p.telephone = "123";
  p.publicEmail = "a@b.c";
  p.messenger = "annlee";
  p.website = "ann.example";
  p.ok = "o";
  p.vk = "v";
  p.telegram = "t";
  p.facebook = "f";
  p.twitter = "tw";
  p.instagram = "i";
  p.youtube = "y";
  return p;
}

}  // namespace

// Each case pins four things: the body bytes, how the body is formed, which service address it
// goes to, and whether a short read timeout applies.
TEST(Calls, RequestBodiesAreByteExact) {
  GameRecord g;
  g.games = 31;
  g.best = 420;
  g.rating = 2.5;
  g.cycles = 1;
  g.gamesInCycle = 1;
  g.score = 12;
  g.reserved1 = 0;
  g.reserved2 = "#";
  SeatRequest seat;
  seat.table = 7;
  seat.seat = 2;
  seat.action = 1;
  // The Client initialiser order is nick, score, games, rating, country code, city, sex and
  // address. These map to nick2, score2, kon2, rating2, country2, city2, sex2 and ip2.
  seat.client = {"Bob", 10, 3, 1500, "1-012", "Riga", u'M', "10.0.0.2"};
  // At a four-seat table the first key becomes client4on and the per-field suffix follows the
  // seat, so seat 3 yields client4on3 and nick3.
  SeatRequest fourSeats = seat;
  fourSeats.seatsAtTable = 4;
  fourSeats.seat = 3;
  // The submitted text gets a '*' appended in the body (R10=hello_there*).
  RecordSubmission chat{kChatListId, "Bob", "Riga", "1-012", 5, "r7", "r9", "hello_there"};

  const struct {
    Request request;
    BodyForm form;
    AddressKind address;
    bool shortTimeout;
    QByteArray body;
  } cases[] = {
      {BuildCreateAccountRequest(SampleUser()), BodyForm::Text, AddressKind::Account, false,
       "nick=Ann Lee&pw=p&w&city=Riga&country1=Latvia&country2=1-012&sex=W&email=ann@example.org"
       "&dater=01.02.2024&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0"},
      {BuildLogInRequest("Ann Lee", "a&b"), BodyForm::List, AddressKind::Account, false,
       "nick=Ann+Lee&&pw=a%26b&&label0=0"},
      {BuildLogInRequest(kIvan, "x"), BodyForm::List, AddressKind::Account, false,
       "nick=%D0%98%D0%B2%D0%B0%D0%BD&&pw=x&&label0=0"},
      {BuildReadClubCountRequest(), BodyForm::Text, AddressKind::Account, false, "label1=0"},
      {BuildReadProfileRequest("Ann"), BodyForm::List, AddressKind::Account, false, "nick=Ann&&labelinforead=0"},
      {BuildSaveProfileRequest("Ann", SampleProfile()), BodyForm::Text, AddressKind::Account, false,
       "nick=Ann&labelinfosave=0&namei=Ann&name2=Lee&about=likes cards&telephone=123&emailo=a@b.c"
       "&website=ann.example&skype=annlee&ok=o&vk=v&telegram=t&facebook=f&twitter=tw&instagramm=i&youtube=y"},
      {BuildReadGameRecordRequest("Ann", "pw"), BodyForm::List, AddressKind::Account, false,
       "nick=Ann&&pw=pw&&crdrv2best=0"},
      {BuildSaveGameRecordRequest("Ann", "pw", g), BodyForm::Text, AddressKind::Account, false,
       "nick=Ann&pw=pw&crdrv2kon=31&crdrv2best=420&crdrv2rating=2.5&crdrv2ses=1&crdrv2konl=1&crdrv2score=12"
       "&crdrv2R1=0&crdrv2R2=#"},
      {BuildReadRatingPlaceRequest(0.000001), BodyForm::Text, AddressKind::Account, false, "crdrv2rating=0"},
      {BuildReadRatingPlaceRequest(-12.75), BodyForm::Text, AddressKind::Account, false, "crdrv2rating=-12.75"},
      {BuildReadRatingTopRequest(), BodyForm::List, AddressKind::Account, false, "crdrv2kon=0"},
      {BuildReadRecordsRequest(kPhoneListId), BodyForm::List, AddressKind::Records, true, "gid=114"},
      {BuildReadOwnRecordsRequest(kAccountListId, kIvan, "Riga"), BodyForm::Text, AddressKind::Records, true,
       QByteArray("gid=314&nick=") + kIvanCp + "&city=Riga"},
      {BuildReadRecordCountRequest(14), BodyForm::List, AddressKind::Records, false, "rgid=14"},
      {BuildSubmitRecordRequest(chat), BodyForm::Text, AddressKind::Records, false,
       "gid=100&nick=Bob&city=Riga&country=1-012&score=5&R7=r7&R8=5.7f&R9=r9&R10=hello_there*"},
      {BuildReadStatsRequest(StatisticsId(kGameId)), BodyForm::List, AddressKind::Statistics, true, "gid=14"},
      {BuildCountLaunchRequest(14, 1, 0), BodyForm::Text, AddressKind::Statistics, false, "gid=14&stat1=1&stat2=0"},
      {BuildCountLikeRequest(14, 1, "yes"), BodyForm::Text, AddressKind::Statistics, false,
       "gid=14&stat3=1&stat4=yes"},
      {BuildSubmitMatchStatsRequest(14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12}), BodyForm::Text,
       AddressKind::Statistics, false,
       "gid=14&R1=1&R2=2&R3=3&R4=4&R5=5&R6=6&R7=7&R8=8&R9=9&R10=10&R11=11&R12=-12"},
      {BuildReadTablesRequest(), BodyForm::List, AddressKind::Tournament, true, "readtable10=14&&gid=14"},
      {BuildTakeSeatRequest(seat), BodyForm::Text, AddressKind::Tournament, false,
       "clienton2=0&gid=14&num=7&can=1&nick2=Bob&score2=10&kon2=3&rating2=1500&country2=1-012&city2=Riga"
       "&sex2=M&ip2=10.0.0.2"},
      {BuildTakeSeatRequest(fourSeats), BodyForm::Text, AddressKind::Tournament, false,
       "client4on3=0&gid=14&num=7&can=1&nick3=Bob&score3=10&kon3=3&rating3=1500&country3=1-012&city3=Riga"
       "&sex3=M&ip3=10.0.0.2"},
      {BuildReadClientRequest(14, 3, 1), BodyForm::List, AddressKind::Tournament, false,
       "readclient1=0&&gid=14&&num=3"},
      {BuildReadServerInfoRequest(), BodyForm::List, AddressKind::Tournament, false, "serverinforead=0&&gid=14"},
      {BuildReadTourRatingRequest(14, "Bob"), BodyForm::Text, AddressKind::Tournament, false,
       "readrating14=0&nick=Bob"},
      {BuildReadTourTopRequest(14, Ranking::Rating), BodyForm::List, AddressKind::Tournament, false,
       "top10r14=0&&nick=z"},
      {BuildReadTourPlaceRequest(14, Ranking::Games, 77), BodyForm::Text, AddressKind::Tournament, false,
       "placek14=0&kon1=77"},
      {BuildReadTourPlaceRequest(14, Ranking::Score, 5), BodyForm::Text, AddressKind::Tournament, false,
       "places14=0&score1=5"},
  };
  // SCOPED_TRACE tags any failure with the call's spec name, because the rows carry no index.
  for (const auto& c : cases) {
    SCOPED_TRACE(SpecOf(c.request.call).name);
    // List bodies percent-encode values (a space becomes '+', '&' becomes %26, and UTF-8 bytes are
    // encoded) and join pairs with "&&". Text bodies join with a single '&' and leave values as
    // given. A rating of 0.000001 is written as 0.
    EXPECT_EQ(c.request.body, c.body);
    EXPECT_EQ(c.request.form, c.form);
    EXPECT_EQ(c.request.address, c.address);
    EXPECT_EQ(c.request.shortReadTimeout, c.shortTimeout);
  }
}

// A reply containing "is" means the nick is taken even when "ok" is also present. Otherwise any
// "ok" means created, so "token" counts. Anything else, including an empty reply, is a refusal.
TEST(Calls, CreateAccountMarkers) {
  const struct {
    const char* reply;
    AccountCreation result;
  } cases[] = {
      {"$ok#", AccountCreation::Created},   {"ok, but the nick is taken", AccountCreation::NickTaken},
      {"$is#", AccountCreation::NickTaken}, {"error", AccountCreation::Refused},
      {"", AccountCreation::Refused},       {"token", AccountCreation::Created},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadCreateAccountReply(c.reply), c.result) << c.reply;
  // Each composed marker must read back as the outcome it was composed from.
  for (auto r : {AccountCreation::Created, AccountCreation::NickTaken, AccountCreation::Refused})
    EXPECT_EQ(ReadCreateAccountReply(ComposeCreateAccountReply(r)), r);
  EXPECT_EQ(ComposeCreateAccountReply(AccountCreation::Created), "$ok#");
  EXPECT_EQ(ComposeCreateAccountReply(AccountCreation::NickTaken), "$is#");
}

// Nick and password come from the arguments, not the reply. The words between the first and second
// '$' fill the remaining fields in order, so "$junk" is ignored. Sex takes the first character of
// "Wx", and the last three words are numbers.
TEST(Calls, LogInReadsTwelveWordsAfterSettingItsInitialValues) {
  const Reading<User> r =
      ReadLogInReply(QByteArray("$Riga Latvia 1-012 Wx ann@example.org 01.02.2024 a b c 4 5 6$junk"), "Ann", "pw");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.nick, "Ann");
  EXPECT_EQ(r.value.password, "pw");
  EXPECT_EQ(r.value.city, "Riga");
  EXPECT_EQ(r.value.countryName, "Latvia");
  EXPECT_EQ(r.value.countryCode, "1-012");
  EXPECT_EQ(r.value.sex, u'W');
  EXPECT_EQ(r.value.email, "ann@example.org");
  EXPECT_EQ(r.value.registered, "01.02.2024");
  EXPECT_EQ(r.value.reserved3, "c");
  EXPECT_EQ(r.value.reserved6, 6);

  // A short reply is still accepted. Fields it does not reach keep their starting values "#", '#'
  // and "00.00.0000", and the city is converted from the code page to UTF-8.
  const Reading<User> partial = ReadLogInReply(QByteArray("$") + kIvanCp + " Latvia", "Ann", "pw");
  EXPECT_TRUE(partial.ok);
  EXPECT_EQ(partial.value.city, kIvan);
  EXPECT_EQ(partial.value.countryCode, "#");
  EXPECT_EQ(partial.value.sex, u'#');
  EXPECT_EQ(partial.value.registered, "00.00.0000");

  // A reply fails when "no" appears anywhere (here inside "Sonora"), when it is the bare failure
  // marker, or when a numeric slot holds a non-number ("x").
  EXPECT_FALSE(ReadLogInReply("$Sonora Mexico 2-001 M a@b.c 01.01.2020 x x x 0 0 0", "A", "p").ok);
  EXPECT_FALSE(ReadLogInReply("$no#", "A", "p").ok);
  EXPECT_FALSE(ReadLogInReply("$Riga Latvia 1-012 W e d a b c 4 x 6", "A", "p").ok);
}

// The composer must produce a reply that ReadLogInReply accepts, even when the values contain
// "no", spaces or the reply's own marks.
TEST(Calls, LogInReplyComposedFromHostileValuesReadsBack) {
  User u = SampleUser();
  u.city = "Sonora Norte";             // "no" inside, and a space
  u.email = "x$y*z~w@nowhere.org";
  u.reserved4 = -3;
  const QByteArray reply = ComposeLogInReply(u);
  // Spaces and the marks $ * ~ become '_'. The o of each "no" is written as byte \xEE, so the "no"
  // failure test never fires. The city therefore comes back changed rather than equal to the
  // input.
  EXPECT_EQ(reply, "$Son\xEEra_Norte Latvia 1-012 W x_y_z_w@n\xEEwhere.org 01.02.2024 xxx xxx xxx -3 0 0");
  const Reading<User> r = ReadLogInReply(reply, u.nick, u.password);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.city, "Son\xD0\xBEra_Norte");
  EXPECT_EQ(r.value.countryCode, "1-012");
  EXPECT_EQ(r.value.sex, u'W');
  EXPECT_EQ(r.value.reserved4, -3);
  EXPECT_EQ(r.value.reserved1, "xxx");
}

// The reply is '$' followed by all fourteen fields joined with '~' in wire order.
TEST(Calls, ProfileTravelsInWireOrderSplitAtTilde) {
  const Profile p = SampleProfile();
  const QByteArray reply = ComposeProfileReply(p);
  EXPECT_EQ(reply, "$Ann~Lee~likes cards~123~a@b.c~ann.example~annlee~o~v~t~f~tw~i~y");
  EXPECT_EQ(ReadProfileReply(reply), p);
  EXPECT_EQ(ReadProfileReply("$no#"), std::nullopt);
  // Without a '$' there is no profile, even when a previous one is supplied.
  EXPECT_EQ(ReadProfileReply("nothing here", p), std::nullopt);

  // Fields past the end of a short reply keep the previous profile's values. An empty slot between
  // two tildes gives an empty string.
  Profile previous;
  previous.youtube = "kept";
  const auto partial = ReadProfileReply("$A~~c", previous);
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->name1, "A");
  EXPECT_EQ(partial->name2, "");
  EXPECT_EQ(partial->about, "c");
  EXPECT_EQ(partial->youtube, "kept");

  // The '~' and '$' in about are escaped and the "no" is altered. Later fields such as telephone
  // therefore stay in their own slots.
  Profile hostile = p;
  hostile.about = "I know~$ nothing";
  const auto back = ReadProfileReply(ComposeProfileReply(hostile));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->about, "I kn\xD0\xBEw__ n\xD0\xBEthing");
  EXPECT_EQ(back->telephone, "123");
}

// A reply without '$' is still accepted and starts from the previous record, so best and
// gamesInCycle survive. playingNow and reserved2 take their defaults 'N' and "#".
TEST(Calls, GameRecordReadsEightWordsAndKeepsBestAndCycleGamesUntilSet) {
  GameRecord previous;
  previous.best = 900;
  previous.gamesInCycle = 7;
  previous.place = 3;
  const Reading<GameRecord> empty = ReadGameRecordReply("no dollar", previous);
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.value.best, 900);
  EXPECT_EQ(empty.value.gamesInCycle, 7);
  EXPECT_EQ(empty.value.playingNow, u'N');
  EXPECT_EQ(empty.value.reserved2, "#");

  // The rating accepts a comma as the decimal mark. place is not among the eight words, so it
  // stays at the previous 3.
  const Reading<GameRecord> r = ReadGameRecordReply("$31 420 2,5 1 2 12 0 tag", previous);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.games, 31);
  EXPECT_EQ(r.value.best, 420);
  EXPECT_DOUBLE_EQ(r.value.rating, 2.5);
  EXPECT_EQ(r.value.cycles, 1);
  EXPECT_EQ(r.value.gamesInCycle, 2);
  EXPECT_EQ(r.value.score, 12);
  EXPECT_EQ(r.value.reserved2, "tag");
  EXPECT_EQ(r.value.place, 3);

  EXPECT_FALSE(ReadGameRecordReply("$no#", previous).ok);

  // Composing writes the rating with a point and keeps the sign. Reading the result back
  // reproduces the record exactly.
  GameRecord g = r.value;
  g.rating = -0.125;
  const QByteArray composed = ComposeGameRecordReply(g);
  EXPECT_EQ(composed, "$31 420 -0.125 1 2 12 0 tag");
  EXPECT_EQ(ReadGameRecordReply(composed, previous).value, g);
}

// Each row is "$...*". The leading place number is skipped, and of the two country words the row
// keeps the second, the code (1-012).
TEST(Calls, RatingTopRowsSkipThePlaceAndTakeTheCountryCode) {
  const Reading<std::vector<TopRow>> r =
      ReadRatingTopReply("$1 Ann Riga Latvia 1-012 W 12.5*$2 Bob Oslo Norway 1-020 M 3*");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.value.size(), 2u);
  EXPECT_EQ(r.value[0].nick, "Ann");
  EXPECT_EQ(r.value[0].country, "1-012");
  EXPECT_EQ(r.value[0].sex, u'W');
  EXPECT_DOUBLE_EQ(r.value[0].rating, 12.5);
  EXPECT_EQ(r.value[1].city, "Oslo");

  // Eleven rows go in but only ten are composed, numbered from 1. Spaces in the nick become '_'
  // and stay that way when read back.
  std::vector<TopRow> rows(11, TopRow{"Ann Lee", "Riga", "Latvia", "1-012", u'W', 1.5});
  const QByteArray composed = ComposeRatingTopReply(rows);
  EXPECT_TRUE(composed.startsWith("$1 Ann_Lee Riga Latvia 1-012 W 1.5*$2 "));
  EXPECT_EQ(composed.count('$'), 10);
  EXPECT_EQ(ReadRatingTopReply(composed).value.size(), 10u);
  EXPECT_EQ(ReadRatingTopReply(composed).value[9].nick, "Ann_Lee");
}

// The list id argument becomes each row's gid, and rid stays 0. Words missing from a short row
// read as "#", and r10 defaults to "#*". A non-number in the score slot ("many") fails the whole
// reply.
TEST(Calls, RecordListsStartFromTheirInitialRows) {
  const Reading<std::vector<RecordRow>> r = ReadRecordsReply("$1 77 420 Ann 1-012 Riga a b*$2 78 400*", 114);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.value.size(), 2u);
  EXPECT_EQ(r.value[0].place, 1);
  EXPECT_EQ(r.value[0].rid, 0);
  EXPECT_EQ(r.value[0].gid, 114);
  EXPECT_EQ(r.value[0].score, 420);
  EXPECT_EQ(r.value[0].r08, "b");
  EXPECT_EQ(r.value[0].r09, "#");
  EXPECT_EQ(r.value[0].r10, "#*");
  EXPECT_EQ(r.value[1].nick, "#");
  EXPECT_FALSE(ReadRecordsReply("$1 2 many*", 14).ok);
  EXPECT_TRUE(ReadRecordsReply("", 14).value.empty());

  // Composing converts the nick to the code page and writes "#" for the unset r07-r09. It escapes
  // the space, '*' and '$' in r10 to '_' and closes the row with one '*'. Reading back drops that
  // terminator.
  RecordRow chat;
  chat.rid = 9;
  chat.place = 9;
  chat.score = 0;
  chat.nick = kIvan;
  chat.country = "1-012";
  chat.city = "Riga";
  chat.r10 = "hi there*$";
  const QByteArray composed = ComposeRecordsReply({chat});
  EXPECT_EQ(composed, QByteArray("$9 9 0 ") + kIvanCp + " 1-012 Riga # # # hi_there__*");
  const auto back = ReadRecordsReply(composed, kChatListId);
  ASSERT_EQ(back.value.size(), 1u);
  EXPECT_EQ(back.value[0].nick, kIvan);
  EXPECT_EQ(back.value[0].r10, "hi_there__");
}

// A number reply is '$' followed by the digits. A negative number reads as no value, just like the
// failure reply.
TEST(Calls, NumberRepliesAndFailures) {
  EXPECT_EQ(ComposeNumberReply(1234), "$1234");
  EXPECT_EQ(ReadNumberReply(ComposeNumberReply(1234)), 1234);
  EXPECT_EQ(ReadNumberReply(ComposeNumberReply(-5)), std::nullopt);
  EXPECT_EQ(ReadNumberReply(ComposeFailureReply()), std::nullopt);
  // The failure answer is a failure for every reader that has one.
  const QByteArray no = ComposeFailureReply();
  EXPECT_EQ(ReadCreateAccountReply(no), AccountCreation::Refused);
  EXPECT_FALSE(ReadLogInReply(no, "a", "b").ok);
  EXPECT_FALSE(ReadProfileReply(no));
  EXPECT_FALSE(ReadOkReply(no));
  EXPECT_FALSE(ReadGameRecordReply(no).ok);
  EXPECT_FALSE(ReadRatingTopReply(no).ok);
  EXPECT_FALSE(ReadRecordsReply(no, 14).ok);
  EXPECT_FALSE(ReadStatsReply(no).ok);
  EXPECT_FALSE(ReadShortAcknowledgementReply(no));
  EXPECT_FALSE(ReadTablesReply(no).ok);
  // A failed seat also reports that no marker was seen.
  EXPECT_EQ(ReadTakeSeatReply(no), (SeatResult{SeatAnswer::Failed, false}));
  EXPECT_FALSE(ReadTourRatingReply(no).ok);
  // On failure the tour rating still fills score with kNumberFailure, so callers that skip ok see
  // the sentinel.
  EXPECT_EQ(ReadTourRatingReply(no).value.score, kNumberFailure);
  EXPECT_FALSE(ReadTourTopReply(no).ok);
  EXPECT_FALSE(ReadClientReply(no).ok);
  EXPECT_TRUE(ReadOkReply(ComposeOkReply(true)));
}

// Text before the first '$' is skipped. Eighteen words are read up to '*' and the following record
// is ignored. statX holds the twelve words 5..16, and an empty reply yields default Stats.
TEST(Calls, StatsRecordHoldsEighteenWords) {
  const Reading<Stats> r = ReadStatsReply("x$1 2 3 four 5 6 7 8 9 10 11 12 13 14 15 16 17 zed*$9 9*");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.stat3, 3);
  EXPECT_EQ(r.value.stat4, "four");
  EXPECT_EQ(r.value.statX[0], 5);
  EXPECT_EQ(r.value.statX[11], 16);
  EXPECT_EQ(r.value.statY, 17);
  EXPECT_EQ(r.value.statZ, "zed");
  EXPECT_EQ(ReadStatsReply("").value, Stats{});

  // The space in stat4 is escaped to '_' and is not restored on reading.
  Stats s = r.value;
  s.stat4 = "two words";
  const QByteArray composed = ComposeStatsReply(s);
  EXPECT_EQ(composed, "$1 2 3 two_words 5 6 7 8 9 10 11 12 13 14 15 16 17 zed*");
  s.stat4 = "two_words";
  EXPECT_EQ(ReadStatsReply(composed).value, s);

  // The short acknowledgement is "$ ok#", and its negative composition must not read as success.
  EXPECT_EQ(ComposeShortAcknowledgementReply(true), "$ ok#");
  EXPECT_TRUE(ReadShortAcknowledgementReply(ComposeShortAcknowledgementReply(true)));
  EXPECT_FALSE(ReadShortAcknowledgementReply(ComposeShortAcknowledgementReply(false)));
}

TEST(Calls, ThreeTableRecordsFillTablesTenNineAndEight) {
  QByteArray reply;
  for (int n : {10, 9, 8})
    reply += "$" + QByteArray::number(n) + " 1.2.3.4 " + QByteArray::number(9000 + n) +
             " free 0 r2 Ann 5 6 7 1-012 Riga W 5.6.7.8 X 0 0 0 X X M X*";
  const Reading<std::array<Table, 10>> r = ReadTablesReply(reply);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value[9].port, 9010);
  EXPECT_EQ(r.value[8].port, 9009);
  EXPECT_EQ(r.value[7].port, 9008);
  EXPECT_EQ(r.value[7].seats[0].nick, "Ann");
  EXPECT_EQ(r.value[7].seats[0].rating, 7);
  EXPECT_EQ(r.value[7].seats[0].sex, "W");
  EXPECT_EQ(r.value[7].seats[1].nick, "X");
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(r.value[size_t(i)], Table{});
    EXPECT_EQ(r.value[size_t(i)].ip, "0.0.0.0");
    EXPECT_EQ(r.value[size_t(i)].seats[0].nick, "X");
    EXPECT_EQ(r.value[size_t(i)].seats[1].sex, "M");
  }

  // Composing emits all ten tables from number 10 (index 9) down to 1. Nicks are escaped, so the
  // round trip holds only after the expected nick becomes "Bob_Two".
  std::array<Table, 10> tables;
  tables[0].port = 8065;
  tables[0].seats[1].nick = "Bob Two";
  const QByteArray composed = ComposeTablesReply(tables);
  EXPECT_TRUE(composed.startsWith("$10 0.0.0.0 0 X 0 X X 0 0 0 X X M X X 0 0 0 X X M X*$9 "));
  EXPECT_TRUE(composed.endsWith("$1 0.0.0.0 8065 X 0 X X 0 0 0 X X M X Bob_Two 0 0 0 X X M X*"));
  const auto back = ReadTablesReply(composed);
  ASSERT_TRUE(back.ok);
  tables[0].seats[1].nick = "Bob_Two";
  EXPECT_EQ(back.value, tables);
}

// "is" wins over "ok" as in account creation. The flag is set whenever either marker was seen and
// cleared when the seat failed.
TEST(Calls, TakeSeatCodesAndMarkerFlag) {
  const struct {
    const char* reply;
    SeatResult result;
  } cases[] = {
      {"$ok#", {SeatAnswer::Done, true}},
      {"$is#", {SeatAnswer::Taken, true}},
      {"ok and is", {SeatAnswer::Taken, true}},
      {"$busy#", {SeatAnswer::Failed, false}},
      {"", {SeatAnswer::Failed, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTakeSeatReply(c.reply), c.result) << c.reply;
  for (auto a : {SeatAnswer::Done, SeatAnswer::Taken, SeatAnswer::Failed})
    EXPECT_EQ(ReadTakeSeatReply(ComposeTakeSeatReply(a)).answer, a);
}

// An empty reply gives an accepted default Client whose sex is 'M'. A non-number in a numeric slot
// fails the read.
TEST(Calls, ClientServerInfoAndTourRating) {
  const Reading<Client> empty = ReadClientReply("");
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.value, Client{});
  EXPECT_EQ(empty.value.sex, u'M');

  const Client c{"Bob", 10, 3, 1500, "1-012", "Riga", u'W', "10.0.0.2"};
  EXPECT_EQ(ComposeClientReply(c), "$Bob 10 3 1500 1-012 Riga W 10.0.0.2");
  EXPECT_EQ(ReadClientReply(ComposeClientReply(c)).value, c);
  EXPECT_FALSE(ReadClientReply("$Bob ten").ok);

  EXPECT_EQ(ReadServerInfoReply("").value, ServerInfo{});
  // The state is the first letter of the first word. The message turns '_' back into spaces, which
  // is why the composed "$*" returns as two spaces.
  const Reading<ServerInfo> info = ReadServerInfoReply("$Open Back_at_ten_o'clock");
  EXPECT_EQ(info.value.state, u'O');
  EXPECT_EQ(info.value.message, "Back at ten o'clock");
  const ServerInfo s{u'C', "Closed for a while$*"};
  EXPECT_EQ(ComposeServerInfoReply(s), "$C Closed_for_a_while__");
  EXPECT_EQ(ReadServerInfoReply(ComposeServerInfoReply(s)).value.message, "Closed for a while  ");

  const TourRating t{42, 7, 1510};
  EXPECT_EQ(ComposeTourRatingReply(t), "$42 7 1510");
  EXPECT_EQ(ReadTourRatingReply(ComposeTourRatingReply(t)).value, t);
  // A non-number in the first slot leaves score at kNumberFailure.
  EXPECT_EQ(ReadTourRatingReply("$x 1 2").value.score, kNumberFailure);
}

// A row holds place, nick, city, country, r07 and score. gid is set to kGameId, and words a short
// row lacks read as "#".
TEST(Calls, TourTopRowsHaveSixWords) {
  const auto r = ReadTourTopReply("$1 Ann Riga 1-012 r7 420*$2 Bob*");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.value.size(), 2u);
  EXPECT_EQ(r.value[0].score, 420);
  EXPECT_EQ(r.value[0].r07, "r7");
  EXPECT_EQ(r.value[0].gid, kGameId);
  EXPECT_EQ(r.value[1].city, "#");

  RecordRow row;
  row.place = 1;
  row.nick = "Ann";
  row.city = "New York";
  row.country = "2-001";
  row.r07 = "-";
  row.score = 33;
  EXPECT_EQ(ComposeTourTopReply({row}), "$1 Ann New_York 2-001 - 33*");
  EXPECT_EQ(ReadTourTopReply(ComposeTourTopReply({row})).value[0].city, "New_York");
}
