// Hostile values: separators, NUL, high bytes and huge fields neither change
// other rows nor add fields to anybody's reply.
#include "services_fixture.h"

namespace services_test {
namespace {

using online::AddressKind;

// Fixture that seeds one signed-in account and one record in list 14, then snapshots the list and
// the login reply so each test can prove that hostile input left both untouched.
class HostileTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Signs Ivan in on m_program, so later sends through the default program carry his session
    // cookie; this is what lets the profile saves in the separator test reach a signed-in account.
    registerAndSignIn("Ivan", "secret12", m_program);
    online::RecordSubmission s;
    s.listId = 14;
    s.nick = "Gamer";
    s.city = "Moscow";
    s.country = "1-001";
    s.score = 700;
    s.r7 = "M";
    s.r9 = s.r10 = "#";
    // ASSERT here aborts SetUp if the seed record is refused, so no test runs against an empty
    // baseline.
    ASSERT_TRUE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(s)).body));
    // Both snapshots are taken after the seed, so any later row, changed sign-in reply or extra
    // account shows up as a byte difference.
    m_listBefore = send(online::BuildReadRecordsRequest(14)).body;
    m_loginBefore = send(online::BuildLogInRequest("Ivan", "secret12")).body;
  }
  void expectNothingChanged() {
    EXPECT_EQ(send(online::BuildReadRecordsRequest(14)).body, m_listBefore);
    EXPECT_EQ(send(online::BuildLogInRequest("Ivan", "secret12")).body, m_loginBefore);
    // The club count must stay 1 because only Ivan was created; any refused account that slipped
    // through would make it 2.
    EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadClubCountRequest()).body), 1);
  }
  QByteArray m_listBefore, m_loginBefore;
};

TEST_F(HostileTest, SeparatorsInValuesAreRefused) {
  // Each value holds a separator the wire format uses, a quote or a space, and the same value is
  // tried in a record, an account and a profile.
  const char* hostile[] = {"a$1 2 3*", "x*y", "a~b", "a#b", "a b", "'; DROP TABLE records; --", "\"q\""};
  for (const char* value : hostile) {
    online::RecordSubmission s;
    s.listId = 14;
    s.nick = value;
    s.city = "Moscow";
    s.country = value;
    s.score = 999;
    s.r7 = "M";
    s.r9 = "#";
    s.r10 = value;
    EXPECT_FALSE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(s)).body)) << value;
    online::User u = sampleUser("Bad", "secret12");
    u.city = value;
    EXPECT_EQ(online::ReadCreateAccountReply(send(online::BuildCreateAccountRequest(u)).body),
              online::AccountCreation::Refused)
        << value;
    online::Profile p;
    p.about = value;
    p.name1 = "ok";
    // The save reply is not checked, since either refusing or storing the value is allowed; only
    // the read-back below is judged.
    send(online::BuildSaveProfileRequest("Ivan", p));
    // A profile value either is refused or comes back as one value.
    const auto profile = online::ReadProfileReply(send(online::BuildReadProfileRequest("Ivan")).body);
    ASSERT_TRUE(profile.has_value());
    // If the server split a separator in about, the spill would land in later profile fields, so
    // name2 and telephone must stay empty.
    EXPECT_TRUE(profile->name2.empty()) << value;
    EXPECT_TRUE(profile->telephone.empty()) << value;
  }
  expectNothingChanged();
}

TEST_F(HostileTest, MalformedBodiesAreRefusedWithoutEffect) {
  // Each case pairs a raw body with the HTTP status expected back: 400 for malformed content, 413
  // for an oversized field; the NUL case passes its length so QByteArray keeps the bytes after the
  // NUL.
  const struct {
    const char* what;
    QByteArray body;
    int status;
  } bodies[] = {
      {"NUL in a value", QByteArray("gid=14&nick=Ga\0mer&city=Moscow&country=1-001&score=5&R7=M&R8=5.7f&R9=#&R10=#*",
                                    75),
       400},
      {"a field given twice", "gid=14&gid=100&nick=A&city=Moscow&country=1&score=5&R7=M&R8=5.7f&R9=#&R10=#*", 400},
      {"a score that is no number", "gid=14&nick=Ab&city=Moscow&country=1&score=5x&R7=M&R8=5.7f&R9=#&R10=#*", 400},
      {"a megabyte field", "gid=14&nick=" + QByteArray(1 << 20, 'A') + "&city=M&country=1&score=5&R7=M&R8=5.7f&R9=#&R10=#*",
       413},
      {"nothing known", "hello=world", 400},
  };
  for (const auto& b : bodies) {
    // sendRaw skips the request builders, so these bodies reach the services exactly as written.
    const server::services::Reply reply = sendRaw(AddressKind::Records, b.body, m_program);
    EXPECT_EQ(reply.status, b.status) << b.what;
    // A refused body must also carry no readable number, so the client sees failure even when it
    // ignores the status.
    EXPECT_FALSE(online::ReadNumberReply(reply.body)) << b.what;
  }
  expectNothingChanged();
}

TEST_F(HostileTest, HighBytesRoundTripAsTheirOwnCharacters) {
  // A text body carries Windows-1251 bytes raw; 0x98 has no character there
  // and must not become a separator.
  online::RecordSubmission s;
  s.listId = 14;
  s.nick = "Ёжик";
  s.city = "Уфа";
  s.country = "1-001";
  s.score = 10;
  s.r7 = "W";
  s.r9 = s.r10 = "#";
  // Cyrillic nick and city submitted through the normal builder must come back unchanged.
  ASSERT_TRUE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(s)).body));
  const auto rows = online::ReadRecordsReply(send(online::BuildReadRecordsRequest(14)).body, 14);
  // Two rows: the SetUp seed scores 700 and this one 10, so best-first order puts this row at
  // index 1.
  ASSERT_EQ(rows.value.size(), 2u);
  EXPECT_EQ(rows.value[1].nick, "Ёжик");
  EXPECT_EQ(rows.value[1].city, "Уфа");

  // The raw body puts the bytes 0x98 and 0xFF straight into the nick; the submission must be
  // refused and the list must still hold two rows.
  const QByteArray raw = "gid=14&nick=\x98\xFF&city=Moscow&country=1-001&score=5&R7=M&R8=5.7f&R9=#&R10=#*";
  EXPECT_FALSE(online::ReadNumberReply(sendRaw(AddressKind::Records, raw, m_program).body));
  EXPECT_EQ(online::ReadRecordsReply(send(online::BuildReadRecordsRequest(14)).body, 14).value.size(), 2u);
}

TEST_F(HostileTest, LoginIsThrottledAfterRepeatedFailures) {
  // A separate program with its own address and an empty cookie jar, so throttling is tied to this
  // address rather than to the fixture's default program.
  Program attacker;
  attacker.address = QStringLiteral("203.0.113.66");
  // Twenty wrong passwords for one nick from one address come before the real attempt; the test
  // does not pin the exact threshold.
  for (int i = 0; i < 20; ++i) send(online::BuildLogInRequest("Ivan", "guess" + std::to_string(1000 + i)), attacker);
  const server::services::Reply reply = send(online::BuildLogInRequest("Ivan", "secret12"), attacker);
  EXPECT_FALSE(online::ReadLogInReply(reply.body, "Ivan", "secret12").ok) << "the right password is refused too";
  // No cookie may be set, so a throttled sign-in never yields a session, even with the right
  // password.
  EXPECT_TRUE(reply.setCookies.isEmpty());
}

}  // namespace
}  // namespace services_test
