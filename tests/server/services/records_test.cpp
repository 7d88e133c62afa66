// World records lists and the chat: ordering, the account list guarded by
// the session, message numbers assigned by the server, pacing per address,
// and the operator's pauses.
#include "services_fixture.h"

#include "server/services/operator.h"

namespace services_test {
namespace {

// Builds a valid record for any list with fixed country and r7, r9 and r10 fields, so each test
// varies only list, nick, score and city.
online::RecordSubmission Cycle(int list, const std::string& nick, int score, const std::string& city = "Moscow") {
  online::RecordSubmission s;
  s.listId = list;
  s.nick = nick;
  s.city = city;
  s.country = "1-001";
  s.score = score;
  s.r7 = "M";
  s.r9 = s.r10 = "#";
  return s;
}

// A chat message is a record in list 100 whose score is the number the client proposes, with a
// fixed r9 stamp and the text in r10; the chat test below shows that the server replaces the
// proposed number.
online::RecordSubmission Chat(const std::string& nick, int proposedNumber, const std::string& text) {
  online::RecordSubmission s = Cycle(100, nick, proposedNumber);
  s.r9 = "18:02:11_12.12.2026_Rivlet-Duo";
  s.r10 = text;
  return s;
}

TEST_F(ServicesTest, CycleListsAreReadBestFirstWithCountAndOwnRows) {
  // Each case carries the place the submit reply must report at the moment of submitting, counted
  // among the rows already in list 14.
  const struct {
    const char* nick;
    int score;
    const char* city;
    int place;
  } submissions[] = {{"Gamer", 500, "Moscow", 1}, {"Волк", 1500, "Казань", 1}, {"Gamer", 900, "Moscow", 2},
                     {"Gamer", 100, "Omsk", 4}};
  // Traced: 500 is alone, place 1; 1500 beats it, place 1; 900 falls between them, place 2; 100
  // comes after 1500, 900 and 500, place 4.
  for (const auto& s : submissions)
    EXPECT_EQ(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Cycle(14, s.nick, s.score, s.city))).body),
              s.place)
        << s.nick << " " << s.score;

  const auto rows = online::ReadRecordsReply(send(online::BuildReadRecordsRequest(14)).body, 14);
  ASSERT_TRUE(rows.ok);
  ASSERT_EQ(rows.value.size(), 4u);
  EXPECT_EQ(rows.value[0].nick, "Волк");
  EXPECT_EQ(rows.value[0].city, "Казань");
  EXPECT_EQ(rows.value[0].place, 1);
  EXPECT_EQ(rows.value[0].r08, "5.7f");
  EXPECT_EQ(rows.value[3].score, 100);
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadRecordCountRequest(14)).body), 4);
  // An empty list reports 0, not a failure.
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadRecordCountRequest(114)).body), 0);

  // The own-rows read filters on both nick and city, so Gamer's Omsk row is left out and only the
  // two Moscow rows come back, best first.
  const auto own = online::ReadRecordsReply(send(online::BuildReadOwnRecordsRequest(14, "Gamer", "Moscow")).body, 14);
  ASSERT_TRUE(own.ok);
  ASSERT_EQ(own.value.size(), 2u);
  EXPECT_EQ(own.value[0].score, 900);
  EXPECT_EQ(own.value[1].score, 500);
  // Other lists are not touched.
  EXPECT_TRUE(send(online::BuildReadRecordsRequest(114)).body.isEmpty());
}

// List 314 is bound to accounts: a record needs a session cookie for the same nick, and the stored
// nick takes the account's spelling.
TEST_F(ServicesTest, AccountListTakesOnlyTheSignedInNick) {
  Program ivan, petr, anonymous;
  registerAndSignIn("Ivan", "secret12", ivan);
  registerAndSignIn("Petr", "secret34", petr);
  EXPECT_FALSE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Cycle(314, "Ivan", 700)), anonymous).body));
  EXPECT_FALSE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Cycle(314, "Ivan", 700)), petr).body));
  // The lower-case nick is accepted on Ivan's session, so the match against the session ignores
  // case.
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Cycle(314, "ivan", 700)), ivan).body), 1);
  const auto rows = online::ReadRecordsReply(send(online::BuildReadRecordsRequest(314)).body, 314);
  ASSERT_EQ(rows.value.size(), 1u);
  EXPECT_EQ(rows.value[0].nick, "Ivan");  // as the account spells it
  // A score no cycle can reach.
  EXPECT_FALSE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Cycle(14, "Gamer", 1000000))).body));
  // Ids that are no list.
  EXPECT_FALSE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Cycle(15, "Gamer", 10))).body));
  // An unknown list id is refused on read too, not answered as empty.
  EXPECT_FALSE(online::ReadRecordsReply(send(online::BuildReadRecordsRequest(99)).body, 99).ok);
}

// Two programs at different addresses, so the per-address chat pacing does not reject Boris.
TEST_F(ServicesTest, ChatNumbersComeFromTheServerNewestFirst) {
  Program anna, boris;
  anna.address = QStringLiteral("198.51.100.1");
  boris.address = QStringLiteral("198.51.100.2");
  // Both read the list, see nothing and propose number 1.
  EXPECT_TRUE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Chat("Anna", 1, "Привет!")), anna).body));
  // Boris proposes 1 as Anna did, yet the server stores him as number 2.
  EXPECT_TRUE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Chat("Boris", 1, "Hi_all")), boris).body));
  // A proposed number far ahead changes nothing either.
  advanceClock(15'000);
  EXPECT_TRUE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Chat("Anna", 777, "Как_дела_")), anna).body));

  const auto rows = online::ReadRecordsReply(send(online::BuildReadRecordsRequest(100)).body, 100);
  ASSERT_TRUE(rows.ok);
  ASSERT_EQ(rows.value.size(), 3u);
  // Rows come newest first, 3, 2, 1, each number given by order of arrival.
  EXPECT_EQ(rows.value[0].score, 3);
  EXPECT_EQ(rows.value[0].r10, "Как_дела_");
  EXPECT_EQ(rows.value[1].score, 2);
  EXPECT_EQ(rows.value[1].nick, "Boris");
  EXPECT_EQ(rows.value[2].score, 1);
  // r09 is stored as sent.
  EXPECT_EQ(rows.value[2].r09, "18:02:11_12.12.2026_Rivlet-Duo");
}

TEST_F(ServicesTest, ChatTakesOneMessagePerAddressEveryFifteenSeconds) {
  Program anna, twin;  // two programs behind one address
  // twin copies anna's address, so pacing hits it even though it is a different program with its
  // own cookies.
  twin.address = anna.address;
  EXPECT_TRUE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Chat("Anna", 1, "one")), anna).body));
  // 14999 ms after the first message is one millisecond short of the 15 second window.
  advanceClock(14'999);
  EXPECT_FALSE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Chat("Anna", 2, "two")), anna).body));
  EXPECT_FALSE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Chat("Twin", 2, "two")), twin).body));
  // Cycle records from the same address are not paced.
  EXPECT_TRUE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Cycle(14, "Anna", 10)), anna).body));
  // One more millisecond reaches exactly 15000 ms since the first message, which is enough to post
  // again; the refused attempts did not restart the window.
  advanceClock(1);
  EXPECT_TRUE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Chat("Anna", 2, "two")), anna).body));
  // Only "one" and the late "two" are stored; the refused posts left nothing.
  EXPECT_EQ(online::ReadRecordsReply(send(online::BuildReadRecordsRequest(100)).body, 100).value.size(), 2u);
}

TEST_F(ServicesTest, PausedListsAnswerAsFailures) {
  // Seeds one cycle record and one chat message, so the paused reads have data they must still
  // hide.
  send(online::BuildSubmitRecordRequest(Cycle(14, "Gamer", 10)));
  send(online::BuildSubmitRecordRequest(Chat("Gamer", 1, "hello")));
  ASSERT_EQ(server::services::SetRecordsPaused(*m_storage, true), server::storage::Outcome::Ok);
  // A paused list answers as a failure, not as an empty list, for reading, counting and submitting
  // alike.
  EXPECT_FALSE(online::ReadRecordsReply(send(online::BuildReadRecordsRequest(14)).body, 14).ok);
  EXPECT_FALSE(online::ReadNumberReply(send(online::BuildReadRecordCountRequest(14)).body));
  EXPECT_FALSE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Cycle(14, "Gamer", 20))).body));
  // The chat is switched on its own.
  EXPECT_TRUE(online::ReadRecordsReply(send(online::BuildReadRecordsRequest(100)).body, 100).ok);
  ASSERT_EQ(server::services::SetChatPaused(*m_storage, true), server::storage::Outcome::Ok);
  EXPECT_FALSE(online::ReadRecordsReply(send(online::BuildReadRecordsRequest(100)).body, 100).ok);
  // 20 seconds clears the chat pacing, so the refusal below comes from the chat pause alone.
  advanceClock(20'000);
  EXPECT_FALSE(online::ReadNumberReply(send(online::BuildSubmitRecordRequest(Chat("Gamer", 2, "again"))).body));
  ASSERT_EQ(server::services::SetRecordsPaused(*m_storage, false), server::storage::Outcome::Ok);
  // Resuming records brings back the seeded row; the refused submit of 20 left nothing behind, so
  // the count is 1.
  EXPECT_EQ(online::ReadNumberReply(send(online::BuildReadRecordCountRequest(14)).body), 1);
}

}  // namespace
}  // namespace services_test
