// Every service call of the account, records, statistics and tournament
// addresses, from both sides of the wire.
//
// The call table (CallTable) names each call's address, body form, fields in
// order (names may hold the placeholders {seat}, {seats}, {kind}, {id} and
// {rankfield}, filled from CallParams), constant values and the short read
// time-out. Around it:
// - the client builds a request with Build...Request (typed arguments in, a
//   Request with the body bytes out) and reads the reply bytes with
//   Read...Reply (records start from the documented initial values; a field
//   the reply does not supply keeps it). Transport failures are the
//   caller's: they give the call's failure result (kTransportFailure... /
//   ok == false).
// - the server identifies a request with IdentifyCall (address kind and raw
//   body in, the call with its fields decoded to UTF-8 and checked out) and
//   answers with Compose...Reply, which the client's reader reads back.
//
// Hostile requests: IdentifyCall never crashes and never trusts a size; a
// body over kMaxRequestBytes, more than kMaxFields pieces, a name given
// twice, a value over kMaxValueBytes, a control character (NUL included), a
// broken "%" escape or invalid UTF-8 in a list body, or a number field that
// is not a number are refused as Malformed/TooLarge; a body that matches no
// call is Unknown. A call is identified by its field names: the call of that
// address whose every field name is present, the one with the most fields
// when several are; extra fields are ignored. SubmitRecord's closing "*" is
// taken off "R10".
//
// Composed replies never let a stored value add structure: every word goes
// through SafeWord (space, "$", "*", "~" and control characters become "_"),
// profile values through SafeProfileValue (spaces kept, they are not
// separators there), and in the sign-in and profile replies, whose readers
// fail on "no" anywhere, BreakNoMarker hides "no" inside values. A message
// whose spaces the client shows from "_" (server message, chat text) is
// composed with "_" for space; "_" itself is then shown as a space. Handlers
// should still refuse values that break the input rules at input.
//
// Pure functions; safe from any thread.
#pragma once

#include <QByteArray>
#include <QChar>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/records.h"
#include "online/wire.h"

namespace online {

enum class AddressKind { Account, Records, Statistics, Tournament };

enum class CallId {
  CreateAccount, LogIn, ReadClubCount, ReadProfile, SaveProfile, ReadGameRecord, SaveGameRecord,
  ReadRatingPlace, ReadRatingTop,
  ReadRecords, ReadOwnRecords, ReadRecordCount, SubmitRecord,
  ReadStats, CountLaunch, CountLike, SubmitMatchStats,
  ReadTables, TakeSeat, ReadClient, ReadServerInfo, ReadTourRating, ReadTourTop, ReadTourPlace,
};

enum class FieldType { Text, Integer, Real, Char };

struct FieldSpec {
  const char* name;       // may hold placeholders, see CallParams
  FieldType type;
  const char* constant;   // the value always sent, or nullptr: the caller's
};

struct CallSpec {
  CallId id;
  const char* name;
  AddressKind address;
  BodyForm form;
  bool shortReadTimeout;  // the client gives up after 3 s without data
  std::vector<FieldSpec> fields;
};

const std::vector<CallSpec>& CallTable();
const CallSpec& SpecOf(CallId id);

// What the tournament ranking lists are ordered by.
enum class Ranking : char { Score = 's', Rating = 'r', Games = 'k' };

// The values of the placeholders in field names: {id} the game id, {seat}
// the seat number, {seats} nothing for a table of two seats, "3" or "4"
// otherwise, {kind} the ranking letter and {rankfield} its field word
// ("score", "rating", "kon").
struct CallParams {
  int gameId = kGameId;
  int seat = 1;
  int seatsAtTable = 2;
  Ranking ranking = Ranking::Score;
  bool operator==(const CallParams&) const = default;
};

std::string ExpandName(std::string_view pattern, const CallParams& params);

struct Request {
  CallId call;
  AddressKind address;
  BodyForm form;
  bool shortReadTimeout;
  QByteArray body;
};

// The generic builder under the typed ones: `values` are the caller's fields
// (those without a constant), in table order, already formatted.
Request BuildRequest(CallId id, const std::vector<std::string>& values, const CallParams& params = {});

// A reply read into records: ok is false when a number did not convert (or
// a marker said so); the value holds what was read up to then.
template <class T>
struct Reading {
  bool ok = false;
  T value{};
};

// Results of the calls that answer with a number when the exchange fails.
inline constexpr int kNumberFailure = -1;

// --- Account address ------------------------------------------------------

enum class AccountCreation { Created = 0, NickTaken = 1, Refused = 2 };
Request BuildCreateAccountRequest(const User& user);
AccountCreation ReadCreateAccountReply(QByteArrayView reply);
QByteArray ComposeCreateAccountReply(AccountCreation result);

// Before reading: nick and password as sent, texts "#", sex '#', date
// "00.00.0000", integers 0. Fails when the reply holds "no" anywhere.
Request BuildLogInRequest(std::string_view nick, std::string_view password);
Reading<User> ReadLogInReply(QByteArrayView reply, std::string_view nick, std::string_view password);
QByteArray ComposeLogInReply(const User& user);

// The count of club members (R2); nothing on failure.
Request BuildReadClubCountRequest();

// Nothing when the reply holds "no"; otherwise `previous` with the fields
// the reply gives.
Request BuildReadProfileRequest(std::string_view nick);
std::optional<Profile> ReadProfileReply(QByteArrayView reply, const Profile& previous = {});
QByteArray ComposeProfileReply(const Profile& profile);

Request BuildSaveProfileRequest(std::string_view nick, const Profile& profile);

// Before reading: games, score, cycles, reserved1 0, rating 0.0, playing 'N',
// reserved2 "#"; best and gamesInCycle keep `previous` values.
Request BuildReadGameRecordRequest(std::string_view nick, std::string_view password);
Reading<GameRecord> ReadGameRecordReply(QByteArrayView reply, const GameRecord& previous = {});
QByteArray ComposeGameRecordReply(const GameRecord& record);

Request BuildSaveGameRecordRequest(std::string_view nick, std::string_view password, const GameRecord& record);

// The world place of a rating (R2), kNumberFailure on failure.
Request BuildReadRatingPlaceRequest(double rating);

// Up to ten rows; rows start empty with sex 'M' and rating 0. Word 1 (the
// place) is written by the server and skipped by the reader.
Request BuildReadRatingTopRequest();
Reading<std::vector<TopRow>> ReadRatingTopReply(QByteArrayView reply);
QByteArray ComposeRatingTopReply(const std::vector<TopRow>& rows);

// A reply that says "yes" by holding "ok" (SaveProfile, SaveGameRecord).
bool ReadOkReply(QByteArrayView reply);
QByteArray ComposeOkReply(bool ok);

// --- Records address ------------------------------------------------------

// Up to ten rows; rows start as RecordRow{} with gid = the list id. Word 2
// is skipped by the reader; the server writes the row's rid there.
Request BuildReadRecordsRequest(int listId);
Request BuildReadOwnRecordsRequest(int listId, std::string_view nick, std::string_view city);
Reading<std::vector<RecordRow>> ReadRecordsReply(QByteArrayView reply, int listId);
QByteArray ComposeRecordsReply(const std::vector<RecordRow>& rows);

Request BuildReadRecordCountRequest(int listId);

struct RecordSubmission {
  int listId = kGameId;
  std::string nick, city, country;
  int score = 0;
  std::string r7, r9, r10;
};
// The place of the new record (R2).
Request BuildSubmitRecordRequest(const RecordSubmission& record);

// R2 replies: ReadClubCount, ReadRatingPlace, ReadRecordCount, SubmitRecord,
// ReadTourPlace. Nothing when the number is missing.
std::optional<int> ReadNumberReply(QByteArrayView reply);
QByteArray ComposeNumberReply(int value);

// The answer that every reader takes as a failure or a refusal (a reader
// of records or numbers fails on it, a marker test sees "no" and not "ok"
// or "is"); only ReadServerInfo has no failure answer.
QByteArray ComposeFailureReply();

// --- Statistics address ---------------------------------------------------

// All counters start at 0 or empty; the record ends at "*".
Request BuildReadStatsRequest(int statsId);
Reading<Stats> ReadStatsReply(QByteArrayView reply);
QByteArray ComposeStatsReply(const Stats& stats);

Request BuildCountLaunchRequest(int statsId, int stat1, int stat2);
Request BuildCountLikeRequest(int statsId, int stat3, std::string_view stat4);
Request BuildSubmitMatchStatsRequest(int statsId, const std::array<int, 12>& values);
bool ReadShortAcknowledgementReply(QByteArrayView reply);
QByteArray ComposeShortAcknowledgementReply(bool ok);

// --- Tournament address ---------------------------------------------------

// The ten tables, index 0 = table 1; the reply's first record fills table
// 10, the next table 9 and so on. A table the reply omits stays Table{}.
Request BuildReadTablesRequest(int gameId = kGameId);
Reading<std::array<Table, 10>> ReadTablesReply(QByteArrayView reply);
QByteArray ComposeTablesReply(const std::array<Table, 10>& tables);

struct SeatRequest {
  int gameId = kGameId;
  int table = 1;         // 1 to 10
  int seat = 1;
  int seatsAtTable = 2;  // 2, 3 or 4
  int action = 0;        // the lobby's "can" code, 0 to 2
  Client client;
};
enum class SeatAnswer { Done = 0, Failed = 1, Taken = 2 };
struct SeatResult {
  SeatAnswer answer = SeatAnswer::Failed;
  bool markerPresent = false;  // "ok" or "is" was in the reply
  bool operator==(const SeatResult&) const = default;
};
Request BuildTakeSeatRequest(const SeatRequest& request);
SeatResult ReadTakeSeatReply(QByteArrayView reply);
QByteArray ComposeTakeSeatReply(SeatAnswer answer);

// Before reading: Client{} (texts empty, rating 0, sex 'M').
Request BuildReadClientRequest(int gameId, int table, int seat);
Reading<Client> ReadClientReply(QByteArrayView reply);
QByteArray ComposeClientReply(const Client& client);

Request BuildReadServerInfoRequest(int gameId = kGameId);
Reading<ServerInfo> ReadServerInfoReply(QByteArrayView reply);
QByteArray ComposeServerInfoReply(const ServerInfo& info);

struct TourRating {
  int score = kNumberFailure;  // the call's result: -1 when unknown
  int games = 0;
  int rating = 0;
  bool operator==(const TourRating&) const = default;
};
Request BuildReadTourRatingRequest(int gameId, std::string_view nick);
Reading<TourRating> ReadTourRatingReply(QByteArrayView reply);
QByteArray ComposeTourRatingReply(const TourRating& rating);

// Rows read as in ReadRecordsReply: place, nick, city, country, r07, score.
Request BuildReadTourTopRequest(int gameId, Ranking ranking);
Reading<std::vector<RecordRow>> ReadTourTopReply(QByteArrayView reply, int gameId = kGameId);
QByteArray ComposeTourTopReply(const std::vector<RecordRow>& rows);

// The place (R2) of the player's value in the ranking.
Request BuildReadTourPlaceRequest(int gameId, Ranking ranking, int value);

// --- Server side ------------------------------------------------------------

inline constexpr qsizetype kMaxRequestBytes = 64 * 1024;
inline constexpr int kMaxFields = 64;
inline constexpr size_t kMaxValueBytes = 4096;

enum class ParseStatus { Ok, Unknown, Malformed, TooLarge };

struct ParsedCall {
  ParseStatus status = ParseStatus::Unknown;
  CallId id = CallId::CreateAccount;  // meaningful when status is Ok
  CallParams params;
  std::vector<Field> fields;          // in table order, names expanded, values UTF-8
  std::string error;                  // why it was refused, for the log

  bool ok() const { return status == ParseStatus::Ok; }
  // By expanded name ("nick1") or table name ("nick{seat}"); the typed ones
  // give "", 0, 0.0 or a null QChar for a name the call does not have (the
  // types were checked by IdentifyCall).
  const std::string* find(std::string_view name) const;
  std::string text(std::string_view name) const;
  int integer(std::string_view name) const;
  double real(std::string_view name) const;
  QChar character(std::string_view name) const;
};

ParsedCall IdentifyCall(AddressKind address, QByteArrayView body);

}  // namespace online
