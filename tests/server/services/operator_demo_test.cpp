// The operator's commands as the game then sees them, and the demo world.
#include "services_fixture.h"

#include "server/services/demo.h"
#include "server/services/operator.h"

namespace services_test {
namespace {

using server::storage::Outcome;

// The operator functions act on storage directly, and the session store follows them: both the
// password reset and the account removal end ivan's existing session.
TEST_F(ServicesTest, PasswordResetAndRemovalEndTheSessions) {
  Program ivan;
  registerAndSignIn("Ivan", "secret12", ivan);
  // "no" is refused as Invalid and leaves the password unchanged, which the Ok reset below relies
  // on.
  EXPECT_EQ(server::services::ResetPassword(*m_storage, QStringLiteral("Ivan"), QStringLiteral("no")),
            Outcome::Invalid);
  ASSERT_EQ(server::services::ResetPassword(*m_storage, QStringLiteral("Ivan"), QStringLiteral("fresh123")),
            Outcome::Ok);
  // Saving a profile needs the session cookie; ivan still sends the cookie from before the reset,
  // so a refusal shows the reset dropped that session.
  EXPECT_FALSE(online::ReadOkReply(send(online::BuildSaveProfileRequest("Ivan", {}), ivan).body))
      << "the old session is gone";
  EXPECT_FALSE(online::ReadLogInReply(send(online::BuildLogInRequest("Ivan", "secret12")).body, "Ivan", "secret12").ok);
  // Signing in again on ivan replaces its cookie, and the removal below must end this new session
  // as well.
  EXPECT_TRUE(online::ReadLogInReply(send(online::BuildLogInRequest("Ivan", "fresh123"), ivan).body, "Ivan", "fresh123").ok);

  ASSERT_EQ(server::services::RemoveAccount(*m_storage, QStringLiteral("Ivan")), Outcome::Ok);
  // A second removal of the same nick reports NotFound rather than Ok.
  EXPECT_EQ(server::services::RemoveAccount(*m_storage, QStringLiteral("Ivan")), Outcome::NotFound);
  EXPECT_FALSE(online::ReadOkReply(send(online::BuildSaveProfileRequest("Ivan", {}), ivan).body));
  // With Ivan gone, the club count falls back to 0.
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadClubCountRequest()).body), 0);
}

TEST_F(ServicesTest, ServerMessageRefusesSeparators) {
  // A '$' is refused in the message; the message that passes comes back unchanged in the server
  // info reply.
  EXPECT_EQ(server::services::SetServerMessage(*m_storage, QStringLiteral("Tables $ open")), Outcome::Invalid);
  ASSERT_EQ(server::services::SetServerMessage(*m_storage, QStringLiteral("Tables open")), Outcome::Ok);
  EXPECT_EQ(online::ReadServerInfoReply(send(online::BuildReadServerInfoRequest()).body).value.message, "Tables open");
  ASSERT_EQ(server::services::SetNewsNumber(*m_storage, 42), Outcome::Ok);
  EXPECT_EQ(m_storage->newsNumber().value, 42);
  // 42 is stored, but 100000 is refused as Invalid.
  EXPECT_EQ(server::services::SetNewsNumber(*m_storage, 100000), Outcome::Invalid);
}

TEST_F(ServicesTest, DemoWorldFillsEveryListAndIsDeterministic) {
  server::services::DemoSummary summary;
  QString error;
  // Seed 7 drives the demo content, and the same seed is reused below against a second database to
  // check that the fill is deterministic.
  ASSERT_TRUE(server::services::FillDemoWorld(*m_storage, 7, &summary, &error)) << error.toStdString();
  EXPECT_GE(summary.accounts, 30);
  // A second fill on the now filled database must fail, so the demo world is only laid into an
  // empty database.
  EXPECT_FALSE(server::services::FillDemoWorld(*m_storage, 7, nullptr, &error)) << "only an empty database";

  for (int list : {14, 114, 314, 100}) {
    const auto rows = online::ReadRecordsReply(send(online::BuildReadRecordsRequest(list)).body, list);
    ASSERT_TRUE(rows.ok) << list;
    // Every listed id holds exactly ten rows after the fill.
    EXPECT_EQ(rows.value.size(), 10u) << list;
  }
  const auto chat = online::ReadRecordsReply(send(online::BuildReadRecordsRequest(100)).body, 100);
  // The first chat row's score equals summary.chatMessages, the count the fill reports, because
  // the chat is read newest first.
  EXPECT_EQ(chat.value[0].score, summary.chatMessages) << "newest first";
  EXPECT_EQ(online::ReadRatingTopReply(send(online::BuildReadRatingTopRequest()).body).value.size(), 10u);
  EXPECT_EQ(online::ReadTourTopReply(send(online::BuildReadTourTopRequest(14, online::Ranking::Rating)).body).value.size(),
            10u);
  EXPECT_GT(online::ReadStatsReply(send(online::BuildReadStatsRequest(14)).body).value.stat1, 0);
  EXPECT_EQ(online::ReadServerInfoReply(send(online::BuildReadServerInfoRequest()).body).value.state, u'Y');
  // Demo accounts sign in with kDemoPassword.
  EXPECT_TRUE(online::ReadLogInReply(send(online::BuildLogInRequest("Marina", server::services::kDemoPassword)).body,
                                     "Marina", server::services::kDemoPassword)
                  .ok);

  // The same seed in another database gives the same lists.
  QTemporaryDir other;
  // The second database takes the fixture's options, including the shared test clock and hashing
  // cost, with only the data folder changed.
  server::storage::Options o = storageOptions();
  o.dataDir = other.path();
  QString openError;
  auto second = server::storage::Storage::open(o, &openError);
  ASSERT_TRUE(second);
  ASSERT_TRUE(server::services::FillDemoWorld(*second, 7, nullptr, &error));
  // A second Services over the second storage, with the fixture's own options, so replies can
  // differ only if the stored data does.
  server::services::Services secondServices(*second, m_services->options());
  for (int list : {14, 314, 100}) {
    server::services::CallContext context;
    context.peer = QStringLiteral("192.0.2.1");
    const auto request = online::BuildReadRecordsRequest(list);
    // The call goes straight to handle, because the fixture's send is bound to the first database;
    // reading lists needs no cookies.
    const QByteArray a = secondServices.handle(request.address, request.body, context).body;
    // Row ids are the same too, as both databases were filled alike.
    EXPECT_EQ(a, send(request).body) << list;
  }
}

}  // namespace
}  // namespace services_test
