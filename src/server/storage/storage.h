// The server's database: everything two server processes must share lives
// here (accounts, game records, world records and chat, statistics counters,
// tournament seats and records, operator switches, login throttling, avatars).
//
// Backends: SQLite by default (one file in the data folder, created with its
// schema on first open, WAL journal, busy time-out), or PostgreSQL when the
// operator gives a connection string. One versioned schema for both; opening
// migrates an older database forward and refuses one written by a newer
// program.
//
// Contract:
// - Threading: a Storage object owns one Qt SQL connection, and Qt SQL
//   connections belong to the thread that opened them. Use each Storage
//   object on the thread that created it only; give every worker thread its
//   own Storage. Several objects (threads, processes) may share one
//   database: every write that must not race (chat numbers, counters, seats,
//   game record updates) runs as one transaction in the database.
// - Errors: calls never throw. Each returns an Outcome (or a Result carrying
//   one); database failures are Outcome::Failed with the text in lastError().
// - Input: every text is checked before it reaches the database (see
//   limits.h): a value that is too long, holds control characters or
//   characters the replies use as separators is refused with
//   Outcome::Invalid and nothing is written. Values are never truncated.
//   Every query binds its values; no text is spliced into SQL.
// - Passwords are kept only as Argon2id hashes (libsodium). A verified
//   password is remembered in a process-wide cache as a keyed hash next to
//   the stored hash it matched, so the many calls that carry the password
//   do not pay for Argon2id each time. The trade-off: a process memory dump
//   reveals keyed hashes of recently used passwords (useless without the
//   random key held in the same memory, which an attacker with such access
//   has too, so it only saves the cost of one Argon2id per guess for
//   passwords already used). A password reset or account removal takes
//   effect at once in every process, because the cached entry is only used
//   while the stored hash is still the one it matched.
// - Times are milliseconds since the epoch (UTC) taken from Options::clock.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlDatabase;

namespace server::storage {

enum class Outcome {
  Ok,
  NotFound,       // no such account, seat or row
  Duplicate,      // the nick is taken (case-insensitively)
  WrongPassword,  // the account exists, the password does not match
  Throttled,      // too many failed logins for this nick or address
  Occupied,       // the seat belongs to somebody else
  Invalid,        // a value broke a length or character rule; nothing written
  Rejected,       // an update function declined the change; nothing written
  Failed,         // the database failed; see Storage::lastError()
};

// A value and the outcome of the call that produced it; the value is only
// meaningful when ok().
template <typename T>
struct Result {
  Outcome outcome = Outcome::Failed;
  T value{};
  bool ok() const { return outcome == Outcome::Ok; }
};

// World records list ids.
inline constexpr int kDesktopCycleList = 14;
inline constexpr int kMobileCycleList = 114;
inline constexpr int kAccountCycleList = 314;
inline constexpr int kChatList = 100;

// A club account. `sex` is "M" or "W".
struct Account {
  QString nick;
  QString city;
  QString country1;  // country short name, e.g. "Russia"
  QString country2;  // country code, e.g. "1-001"
  QString sex;
  QString email;
  QString dater;     // registration date as the client sent it
  QString r01, r02, r03;
  int r04 = 0, r05 = 0, r06 = 0;
  std::int64_t created = 0;  // ms since the epoch, set by the server
};

// The public profile, in its display order.
struct Profile {
  QString name1, name2, about, telephone, emailO, skype, webSite, ok, vk,
      telegram, facebook, twitter, instagram, youTube;
};

// The account's game record. A nick that never saved one reads as this
// default.
struct GameRecord {
  int kon = 0;       // games counted
  int best = 0;      // best cycle score
  double rating = 0.0;
  int sessions = 0;  // completed cycles
  int konL = 0;      // games in the current cycle
  int score = 0;     // score of the current cycle
  int r1 = 0;
  QString r2 = QStringLiteral("#");
  bool operator==(const GameRecord&) const = default;
};

// One row of the rating top list.
struct RatingRow {
  QString nick, city, country1, country2, sex;
  double rating = 0.0;
};

// A world records row as submitted; `gid` selects the list.
struct NewRecord {
  int gid = 0;
  std::int64_t score = 0;  // ignored for the chat list: the server numbers
  QString nick, country, city;
  QString r07, r08, r09, r10;
};

// A stored world records row; `place` is its rank in the list by score.
struct RecordRow {
  std::int64_t id = 0;
  int gid = 0;
  std::int64_t score = 0;
  QString nick, country, city;
  QString r07, r08, r09, r10;
  std::int64_t created = 0;
  int place = 0;
};

// What submitRecord stored: the score (for the chat list, the message number
// the server assigned) and the row's place in its list.
struct Submitted {
  std::int64_t id = 0;
  std::int64_t score = 0;
  int place = 0;
};

// Statistics counters of one game id.
struct Stats {
  int gid = 0;
  std::int64_t stat1 = 0, stat2 = 0, stat3 = 0;
  QString stat4;  // nick of the last like
  std::array<std::int64_t, 12> statX{};
  std::int64_t statY = 0;
  QString statZ;
};

// Increments applied to a game id's counters in one transaction; a set
// stat4 / statZ replaces the stored text.
struct StatsDelta {
  std::int64_t stat1 = 0, stat2 = 0, stat3 = 0;
  std::optional<QString> stat4;
  std::array<std::int64_t, 12> statX{};
  std::int64_t statY = 0;
  std::optional<QString> statZ;
};

// A tournament player as the lobby sends it.
struct Client {
  QString nick;
  int score = 0, kon = 0, rating = 0;
  QString country, city, sex, ip;
};

// A taken tournament seat. A seat lives until its lease runs out: taking it
// grants Options::seatConnectGraceMs for the player to reach the relay; the
// relay then marks it connected and renews the lease while the player stays.
struct Seat {
  int table = 0;  // 1..10
  int seat = 0;   // 1..2
  Client client;
  std::int64_t takenAt = 0;
  bool connected = false;
  std::int64_t leaseUntil = 0;
};

enum class TourKind { Score, Rating, Games };  // "s", "r", "k"

// A nick's tournament record, with the details shown in the top list.
struct TourRecord {
  QString nick, country, city, sex;
  int score = 0, games = 0, rating = 0;
  int place = 0;  // in top lists only
};

// One player's change after a tournament game; the details replace the
// stored ones.
struct TourDelta {
  QString nick, country, city, sex;
  int score = 0, games = 0, rating = 0;
};

struct ServerInfo {
  QChar state = QLatin1Char('Y');  // 'Y' the relay is on, anything else off
  QString message;
};

struct OperatorSwitches {
  bool recordsPaused = false;
  bool chatPaused = false;
};

// How failed logins are limited: at most this many failures per nick and per
// address within the window; beyond that every attempt is refused, the right
// password too, until older failures leave the window.
struct ThrottlePolicy {
  int maxFailuresPerNick = 10;
  int maxFailuresPerAddress = 50;
  std::int64_t windowMs = 15 * 60 * 1000;
};

// Argon2id cost; the defaults make one verification cost a few
// milliseconds. Tests may lower them.
struct PasswordCost {
  unsigned long long opsLimit = 2;
  std::size_t memLimitBytes = 8u * 1024u * 1024u;
};

struct Options {
  // SQLite: the folder that holds the database file (created when missing).
  QString dataDir;
  QString sqliteFileName = QStringLiteral("rivlet2-server.sqlite");
  // PostgreSQL when not empty: "key=value" pairs as libpq takes them (host,
  // port, dbname, user, password; others go to the driver's options), or a
  // "postgresql://user:password@host:port/dbname" address.
  QString postgres;
  int busyTimeoutMs = 5000;
  PasswordCost passwordCost;
  ThrottlePolicy throttle;
  std::int64_t seatConnectGraceMs = 30 * 1000;
  std::int64_t avatarMaxBytes = 512 * 1024;
  std::function<std::int64_t()> clock;  // default: the system clock
  // Tests only: stop migrating at this schema version (0 = the latest).
  int migrateToVersion = 0;
};

class Storage {
 public:
  // Opens (and on first use creates) the database; nullptr with *error set
  // when it cannot be opened or migrated.
  static std::unique_ptr<Storage> open(const Options& options, QString* error);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  static int latestSchemaVersion();
  int schemaVersion();
  bool isPostgres() const;
  QString lastError() const;

  // Accounts. `account.created` is set by the server. Duplicate when the nick
  // exists in any letter case.
  Outcome createAccount(const Account& account, const QString& password);
  // Checks the password under the throttle; failures count against the nick
  // and the address. NotFound counts as a failure too.
  Outcome checkPassword(const QString& nick, const QString& password,
                        const QString& address);
  // checkPassword, then the account.
  Result<Account> login(const QString& nick, const QString& password,
                        const QString& address);
  Result<Account> account(const QString& nick);
  Result<int> accountCount();
  // Operator actions.
  Outcome resetPassword(const QString& nick, const QString& newPassword);
  Outcome removeAccount(const QString& nick);  // also its record, profile, avatar

  Result<Profile> profile(const QString& nick);  // empty fields when never saved
  Outcome saveProfile(const QString& nick, const Profile& profile);

  // Game records.
  Result<GameRecord> gameRecord(const QString& nick);
  // Reads the current record and stores what `change` makes of it, in one
  // transaction that no other writer can interleave; `change` returning
  // nothing leaves the record as it was (Outcome::Rejected).
  Outcome updateGameRecord(
      const QString& nick,
      const std::function<std::optional<GameRecord>(const GameRecord& current)>& change);
  Outcome saveGameRecord(const QString& nick, const GameRecord& record);
  // Count of ratings above `rating`, plus one.
  Result<int> ratingPlace(double rating);
  Result<std::vector<RatingRow>> ratingTop(int limit = 10);

  // World records lists (14, 114, 314) and the chat (100).
  Result<Submitted> submitRecord(const NewRecord& record);
  // Highest scores first (for the chat: newest first), with places.
  Result<std::vector<RecordRow>> topRecords(int gid, int limit = 10);
  // The list's best rows of this nick (any letter case) and city.
  Result<std::vector<RecordRow>> ownRecords(int gid, const QString& nick,
                                            const QString& city, int limit = 5);
  Result<std::int64_t> recordCount(int gid);

  // Statistics.
  Result<Stats> stats(int gid);
  Outcome addStats(int gid, const StatsDelta& delta);

  // Tournament seats (table 1..10, seat 1..2). Taking a seat already held by
  // the same nick renews it; a nick holds at most one seat, so taking one
  // frees any other it held. Occupied when another nick holds it.
  Outcome takeSeat(int table, int seat, const Client& client);
  // Frees the seat; with `holder`, only when that nick holds it (Occupied
  // otherwise). NotFound when the seat was free.
  Outcome releaseSeat(int table, int seat,
                      const std::optional<QString>& holder = std::nullopt);
  // The relay's view: the player reached the relay (renewing the lease to
  // now + leaseMs), or keeps the lease alive.
  Outcome markSeatConnected(int table, int seat, std::int64_t leaseMs);
  // Frees every seat whose lease ran out; returns the freed seats.
  Result<std::vector<Seat>> expireSeats();
  Result<std::vector<Seat>> seats();  // live seats, by table and seat
  Result<Seat> seat(int table, int seat);

  // Tournament records.
  Result<TourRecord> tourRecord(const QString& nick);  // zeros when none
  // Applies every delta in one transaction.
  Outcome applyTourGame(const std::vector<TourDelta>& deltas);
  Result<std::vector<TourRecord>> tourTop(TourKind kind, int limit = 10);
  // Count of records whose value of `kind` is above `value`, plus one.
  Result<int> tourPlace(TourKind kind, int value);

  // Server state, operator switches, news.
  Result<ServerInfo> serverInfo();
  Outcome setServerInfo(const ServerInfo& info);
  Result<OperatorSwitches> switches();
  Outcome setSwitches(const OperatorSwitches& switches);
  Result<int> newsNumber();
  Outcome setNewsNumber(int number);

  // Sign-in sessions: `tokenHash` identifies the session (the caller keeps
  // the token itself secret and stores only a hash of it). Creating one
  // also drops every expired session. sessionNick is NotFound for an unknown
  // or expired session.
  Outcome createSession(const QByteArray& tokenHash, const QString& nick, std::int64_t expiresAt);
  Result<QString> sessionNick(const QByteArray& tokenHash);
  Outcome dropSessions(const QString& nick);

  // A consistent copy of the whole SQLite database into `file` (a new
  // file; Duplicate when it exists), taken while the server keeps serving:
  // writers wait for the copy, readers do not. Rejected on PostgreSQL,
  // whose own tool (pg_dump) does this.
  Outcome backupTo(const QString& file);

  // Avatars: JPEG bytes per account nick, at most Options::avatarMaxBytes.
  Outcome setAvatar(const QString& nick, const QByteArray& jpeg);
  Result<QByteArray> avatar(const QString& nick);

 private:
  struct Impl;
  explicit Storage(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace server::storage
