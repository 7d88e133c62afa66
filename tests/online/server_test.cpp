// The server's side of the requests: every request the client builds is
// identified as its own call with its values back, fixed bodies are decoded
// by their form, and hostile bodies are refused without harm.
#include <gtest/gtest.h>

#include "online/calls.h"

using namespace online;

namespace {

// Builds one request per call with sample values. The first test requires as many entries as
// CallTable has, so every new call needs its builder added here.
std::vector<Request> EveryRequest() {
  User u;
  u.nick = "Ann";
  u.password = "pw";
  u.city = "Riga";
  Profile p;
  p.website = "site";
  p.messenger = "chat";
  GameRecord g;
  g.rating = 1.25;
  SeatRequest seat;
  seat.seat = 2;
  seat.seatsAtTable = 3;
  seat.client.nick = "Bob";
  return {
      BuildCreateAccountRequest(u), BuildLogInRequest("Ann", "pw"), BuildReadClubCountRequest(),
      BuildReadProfileRequest("Ann"), BuildSaveProfileRequest("Ann", p), BuildReadGameRecordRequest("Ann", "pw"),
      BuildSaveGameRecordRequest("Ann", "pw", g), BuildReadRatingPlaceRequest(2.5), BuildReadRatingTopRequest(),
      BuildReadRecordsRequest(14), BuildReadOwnRecordsRequest(14, "Ann", "Riga"), BuildReadRecordCountRequest(14),
      BuildSubmitRecordRequest({100, "Ann", "Riga", "1-012", 5, "a", "b", "hi_all"}), BuildReadStatsRequest(14),
      BuildCountLaunchRequest(14, 1, 2), BuildCountLikeRequest(14, 1, "x"),
      BuildSubmitMatchStatsRequest(14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), BuildReadTablesRequest(),
      BuildTakeSeatRequest(seat), BuildReadClientRequest(14, 4, 2), BuildReadServerInfoRequest(),
      BuildReadTourRatingRequest(14, "Ann"), BuildReadTourTopRequest(14, Ranking::Games),
      BuildReadTourPlaceRequest(14, Ranking::Rating, 1600),
  };
}

}  // namespace

TEST(Server, EveryBuiltRequestIsIdentifiedAsItsOwnCall) {
  const std::vector<Request> requests = EveryRequest();
  // This check ties EveryRequest to the call table, so a call without a builder fails here.
  ASSERT_EQ(requests.size(), CallTable().size());
  for (const Request& r : requests) {
    SCOPED_TRACE(SpecOf(r.call).name);
    const ParsedCall call = IdentifyCall(r.address, r.body);
    ASSERT_TRUE(call.ok()) << call.error;
    EXPECT_EQ(call.id, r.call);
    EXPECT_EQ(call.fields.size(), SpecOf(r.call).fields.size());
    // The same body at another address is not this call.
    const AddressKind other = r.address == AddressKind::Account ? AddressKind::Tournament : AddressKind::Account;
    const ParsedCall elsewhere = IdentifyCall(other, r.body);
    EXPECT_FALSE(elsewhere.ok() && elsewhere.id == r.call);
  }
}

TEST(Server, PlaceholdersAreBoundFromTheNames) {
  // The field name "client3on2" binds seatsAtTable 3 and seat 2. The per-seat fields must then end
  // in 2, and lookups accept either the concrete name or the placeholder form, as in
  // "rating{seat}".
  const ParsedCall seat = IdentifyCall(AddressKind::Tournament,
                                       "client3on2=0&gid=14&num=7&can=1&nick2=Bob&score2=10&kon2=3&rating2=1500"
                                       "&country2=1-012&city2=Riga&sex2=M&ip2=10.0.0.2");
  ASSERT_TRUE(seat.ok()) << seat.error;
  EXPECT_EQ(seat.params.seat, 2);
  EXPECT_EQ(seat.params.seatsAtTable, 3);
  EXPECT_EQ(seat.integer("num"), 7);
  EXPECT_EQ(seat.integer("rating{seat}"), 1500);
  EXPECT_EQ(seat.text("nick2"), "Bob");
  EXPECT_EQ(seat.character("sex2"), u'M');

  // A seat number that does not match the seat's fields is not a call.
  EXPECT_FALSE(IdentifyCall(AddressKind::Tournament,
                            "clienton1=0&gid=14&num=7&can=1&nick2=Bob&score2=10&kon2=3&rating2=1500"
                            "&country2=1-012&city2=Riga&sex2=M&ip2=10.0.0.2")
                   .ok());

  // "placer14" binds ranking Rating and game 14. The field "{rankfield}1" must then appear as
  // rating1, so score1 is refused.
  const ParsedCall place = IdentifyCall(AddressKind::Tournament, "placer14=0&rating1=1600");
  ASSERT_TRUE(place.ok());
  EXPECT_EQ(place.id, CallId::ReadTourPlace);
  EXPECT_EQ(place.params.ranking, Ranking::Rating);
  EXPECT_EQ(place.params.gameId, 14);
  EXPECT_EQ(place.integer("{rankfield}1"), 1600);
  EXPECT_FALSE(IdentifyCall(AddressKind::Tournament, "placer14=0&score1=1600").ok());
}

TEST(Server, ValuesAreDecodedByTheCallsBodyForm) {
  // Text body: raw Windows-1251, "+" and "%" are themselves.
  const ParsedCall own = IdentifyCall(AddressKind::Records, "gid=314&nick=\xC8\xE2\xE0\xED+1%41&city=a b");
  ASSERT_TRUE(own.ok()) << own.error;
  EXPECT_EQ(own.id, CallId::ReadOwnRecords);
  EXPECT_EQ(own.text("nick"), "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD+1%41");
  EXPECT_EQ(own.text("city"), "a b");
  // List body: percent-encoded UTF-8, single or double "&".
  const ParsedCall login = IdentifyCall(AddressKind::Account, "nick=%D0%98%D0%B2+x&pw=a%26b&&&label0=0");
  ASSERT_TRUE(login.ok()) << login.error;
  EXPECT_EQ(login.id, CallId::LogIn);
  EXPECT_EQ(login.text("nick"), "\xD0\x98\xD0\xB2 x");
  EXPECT_EQ(login.text("pw"), "a&b");
  // The closing "*" of a record submission is not part of its text.
  const ParsedCall record = IdentifyCall(
      AddressKind::Records, "gid=100&nick=A&city=B&country=C&score=5&R7=r&R8=5.7f&R9=r&R10=two_words*");
  ASSERT_TRUE(record.ok()) << record.error;
  EXPECT_EQ(record.text("R10"), "two_words");
  // A lone rating field with a leading minus is enough for a call at Account and reads back as a
  // real.
  EXPECT_DOUBLE_EQ(IdentifyCall(AddressKind::Account, "crdrv2rating=-2.5").real("crdrv2rating"), -2.5);
}

// Each body fits more than one call. "gid=14" alone is ReadRecords at Records and ReadStats at
// Statistics, while adding stat1 and stat2 makes it CountLaunch. The last case shows that an
// unknown field does not stop a match.
TEST(Server, TheMostSpecificCallWins) {
  const struct {
    AddressKind address;
    const char* body;
    CallId id;
  } cases[] = {
      {AddressKind::Account, "crdrv2kon=0", CallId::ReadRatingTop},
      {AddressKind::Account, "nick=a&&pw=b&&crdrv2best=0", CallId::ReadGameRecord},
      {AddressKind::Account,
       "nick=a&pw=b&crdrv2kon=1&crdrv2best=2&crdrv2rating=0&crdrv2ses=0&crdrv2konl=1&crdrv2score=0&crdrv2R1=0"
       "&crdrv2R2=#",
       CallId::SaveGameRecord},
      {AddressKind::Records, "gid=14", CallId::ReadRecords},
      {AddressKind::Statistics, "gid=14", CallId::ReadStats},
      {AddressKind::Statistics, "gid=14&stat1=1&stat2=0", CallId::CountLaunch},
      {AddressKind::Account, "label1=0&extra=1", CallId::ReadClubCount},  // extra fields are ignored
  };
  for (const auto& c : cases) {
    const ParsedCall call = IdentifyCall(c.address, c.body);
    ASSERT_TRUE(call.ok()) << c.body << ": " << call.error;
    EXPECT_EQ(call.id, c.id) << c.body;
  }
}

TEST(Server, HostileBodiesAreRefused) {
  // One byte over the request limit, refused as TooLarge before any field is read.
  const QByteArray huge(kMaxRequestBytes + 1, 'a');
  QByteArray manyFields;
  // i runs from 0 through kMaxFields inclusive, giving one field more than allowed.
  for (int i = 0; i <= kMaxFields; ++i) manyFields += "f" + QByteArray::number(i) + "=1&";
  // A value one byte over kMaxValueBytes is reported as Malformed, not TooLarge.
  const QByteArray longValue = "label1=0&gid=" + QByteArray(int(kMaxValueBytes) + 1, '1');
  const struct {
    AddressKind address;
    QByteArray body;
    ParseStatus status;
  } cases[] = {
      {AddressKind::Account, "", ParseStatus::Unknown},
      {AddressKind::Account, "&&&&", ParseStatus::Unknown},
      {AddressKind::Account, "nick=a", ParseStatus::Unknown},                 // missing fields
      {AddressKind::Account, "nick=a&&nick=b&&pw=c&&label0=0", ParseStatus::Malformed},  // twice
      {AddressKind::Account, "nick=a%&&pw=c&&label0=0", ParseStatus::Malformed},        // broken escape
      {AddressKind::Account, "nick=%FF%FE&&pw=c&&label0=0", ParseStatus::Malformed},    // not UTF-8
      {AddressKind::Account, "nick=a%D0&&pw=c&&label0=0", ParseStatus::Malformed},      // cut sequence
      {AddressKind::Account, "crdrv2kon=\xCB", ParseStatus::Malformed},                // raw high byte
      {AddressKind::Account, "nick=a%00b&&pw=c&&label0=0", ParseStatus::Malformed},     // NUL
      {AddressKind::Account, QByteArray("nick=a\0b&&pw=c&&label0=0", 24), ParseStatus::Malformed},
      {AddressKind::Account, "nick=a%0Ab&&pw=c&&label0=0", ParseStatus::Malformed},     // line break
      {AddressKind::Records, "gid=14&nick=a\tb&city=c", ParseStatus::Malformed},
      {AddressKind::Records, "gid=fourteen", ParseStatus::Malformed},
      {AddressKind::Records, "gid=99999999999999999999", ParseStatus::Malformed},
      {AddressKind::Account, "crdrv2rating=1e308", ParseStatus::Malformed},
      {AddressKind::Account, "crdrv2rating=nan", ParseStatus::Malformed},
      {AddressKind::Tournament, "clienton1=0&gid=14&num=1&can=0&nick1=a&score1=0&kon1=0&rating1=0&country1=c"
                                "&city1=c&sex1=MW&ip1=x",
       ParseStatus::Malformed},  // a char field of two characters
      {AddressKind::Statistics, huge, ParseStatus::TooLarge},
      {AddressKind::Statistics, manyFields, ParseStatus::TooLarge},
      {AddressKind::Statistics, longValue, ParseStatus::Malformed},
      {AddressKind::Account, "=&=&=", ParseStatus::Malformed},  // the empty name twice
  };
  // The status is compared as well as ok(), so each case pins down which kind of refusal it is.
  // find must return null even when nick was read before the error.
  for (const auto& c : cases) {
    const ParsedCall call = IdentifyCall(c.address, c.body);
    EXPECT_EQ(call.status, c.status) << c.body.left(80).toStdString() << ": " << call.error;
    EXPECT_FALSE(call.ok());
    EXPECT_EQ(call.find("nick"), nullptr);
  }
}

// The body holds each of the 128 bytes from 0x80 to 0xFF once. In a text body each must become
// exactly one character, so the nick is 128 characters long.
TEST(Server, HighBytesInTextBodiesAreCharactersNotErrors) {
  QByteArray body = "gid=14&nick=";
  for (int b = 0x80; b <= 0xFF; ++b) body += char(b);
  body += "&city=x";
  const ParsedCall call = IdentifyCall(AddressKind::Records, body);
  ASSERT_TRUE(call.ok()) << call.error;
  EXPECT_EQ(QString::fromStdString(call.text("nick")).size(), 128);
}
