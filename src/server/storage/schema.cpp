/*
 * Holds the database schema as numbered migrations: version 1 creates accounts, profiles, game
 * records, world records, counters, statistics and settings; version 2 adds tournament seats and
 * records, login failures and avatars; version 3 adds sessions. migration() returns one version's
 * statements with the backend's type names filled in, and latestVersion() names the highest
 * version it knows. Each list holds only what its version adds, as plain CREATE TABLE and CREATE
 * INDEX statements, so running a version's list a second time against the same database fails on
 * the tables it already has.
 */
#include "server/storage/schema.h"

#include <array>

namespace server::storage::schema {
namespace {

// Statements are written once; the few type names that differ between the
// two backends are placeholders.
//   {id}   an auto-numbered 64-bit primary key
//   {real} a double-precision number
//   {blob} raw bytes
// Times are BIGINT milliseconds since the epoch; flags are INTEGER 0/1.

// Version 1: accounts, game records, world records and chat, statistics,
// named counters and settings.
const char* const kVersion1[] = {
    "CREATE TABLE accounts ("
    " id {id},"
    " nick TEXT NOT NULL,"
    " nick_key TEXT NOT NULL UNIQUE,"
    " pw_hash TEXT NOT NULL,"
    " city TEXT NOT NULL, country1 TEXT NOT NULL, country2 TEXT NOT NULL,"
    " sex TEXT NOT NULL, email TEXT NOT NULL, dater TEXT NOT NULL,"
    " r01 TEXT NOT NULL, r02 TEXT NOT NULL, r03 TEXT NOT NULL,"
    " r04 INTEGER NOT NULL, r05 INTEGER NOT NULL, r06 INTEGER NOT NULL,"
    " created BIGINT NOT NULL)",

    "CREATE TABLE profiles ("
    " account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
    " name1 TEXT NOT NULL, name2 TEXT NOT NULL, about TEXT NOT NULL,"
    " telephone TEXT NOT NULL, emailo TEXT NOT NULL, skype TEXT NOT NULL,"
    " website TEXT NOT NULL, ok TEXT NOT NULL, vk TEXT NOT NULL,"
    " telegram TEXT NOT NULL, facebook TEXT NOT NULL, twitter TEXT NOT NULL,"
    " instagram TEXT NOT NULL, youtube TEXT NOT NULL)",

    "CREATE TABLE game_records ("
    " account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
    " kon INTEGER NOT NULL, best INTEGER NOT NULL, rating {real} NOT NULL,"
    " sessions INTEGER NOT NULL, konl INTEGER NOT NULL, score INTEGER NOT NULL,"
    " r1 INTEGER NOT NULL, r2 TEXT NOT NULL)",
    "CREATE INDEX game_records_rating ON game_records (rating)",

    "CREATE TABLE records ("
    " id {id},"
    " gid INTEGER NOT NULL,"
    " score BIGINT NOT NULL,"
    " nick TEXT NOT NULL, nick_key TEXT NOT NULL,"
    " country TEXT NOT NULL, city TEXT NOT NULL,"
    " r07 TEXT NOT NULL, r08 TEXT NOT NULL, r09 TEXT NOT NULL, r10 TEXT NOT NULL,"
    " created BIGINT NOT NULL)",
    "CREATE INDEX records_by_score ON records (gid, score)",
    "CREATE INDEX records_by_nick ON records (gid, nick_key, city)",

    // Numbers handed out under a row lock, such as the chat's message
    // numbers.
    "CREATE TABLE counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
    "INSERT INTO counters (name, value) VALUES ('chat', 0)",

    "CREATE TABLE stats ("
    " gid INTEGER PRIMARY KEY,"
    " stat1 BIGINT NOT NULL DEFAULT 0, stat2 BIGINT NOT NULL DEFAULT 0,"
    " stat3 BIGINT NOT NULL DEFAULT 0, stat4 TEXT NOT NULL DEFAULT '',"
    " x1 BIGINT NOT NULL DEFAULT 0, x2 BIGINT NOT NULL DEFAULT 0,"
    " x3 BIGINT NOT NULL DEFAULT 0, x4 BIGINT NOT NULL DEFAULT 0,"
    " x5 BIGINT NOT NULL DEFAULT 0, x6 BIGINT NOT NULL DEFAULT 0,"
    " x7 BIGINT NOT NULL DEFAULT 0, x8 BIGINT NOT NULL DEFAULT 0,"
    " x9 BIGINT NOT NULL DEFAULT 0, x10 BIGINT NOT NULL DEFAULT 0,"
    " x11 BIGINT NOT NULL DEFAULT 0, x12 BIGINT NOT NULL DEFAULT 0,"
    " staty BIGINT NOT NULL DEFAULT 0, statz TEXT NOT NULL DEFAULT '')",

    "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
};

// Version 2: tournaments (seats with their leases, records per nick), the
// login throttle and the avatars.
const char* const kVersion2[] = {
    "CREATE TABLE seats ("
    " table_no INTEGER NOT NULL, seat_no INTEGER NOT NULL,"
    " nick TEXT NOT NULL, nick_key TEXT NOT NULL,"
    " score INTEGER NOT NULL, kon INTEGER NOT NULL, rating INTEGER NOT NULL,"
    " country TEXT NOT NULL, city TEXT NOT NULL, sex TEXT NOT NULL, ip TEXT NOT NULL,"
    " taken_at BIGINT NOT NULL, connected INTEGER NOT NULL, lease_until BIGINT NOT NULL,"
    " PRIMARY KEY (table_no, seat_no))",
    "CREATE INDEX seats_by_nick ON seats (nick_key)",
    "CREATE INDEX seats_by_lease ON seats (lease_until)",

    "CREATE TABLE tour_records ("
    " nick_key TEXT PRIMARY KEY, nick TEXT NOT NULL,"
    " country TEXT NOT NULL, city TEXT NOT NULL, sex TEXT NOT NULL,"
    " score INTEGER NOT NULL, games INTEGER NOT NULL, rating INTEGER NOT NULL)",
    "CREATE INDEX tour_records_score ON tour_records (score)",
    "CREATE INDEX tour_records_rating ON tour_records (rating)",
    "CREATE INDEX tour_records_games ON tour_records (games)",

    "CREATE TABLE login_failures ("
    " id {id}, kind TEXT NOT NULL, key TEXT NOT NULL, at BIGINT NOT NULL)",
    "CREATE INDEX login_failures_by_key ON login_failures (kind, key, at)",
    "CREATE INDEX login_failures_by_time ON login_failures (at)",

    "CREATE TABLE avatars ("
    " account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,"
    " jpeg {blob} NOT NULL, updated BIGINT NOT NULL)",
};

// Version 3: sign-in sessions (a keyed hash of the cookie token, never the
// token itself), shared by every server process.
const char* const kVersion3[] = {
    "CREATE TABLE sessions ("
    " token_hash TEXT PRIMARY KEY, nick_key TEXT NOT NULL, nick TEXT NOT NULL,"
    " expires BIGINT NOT NULL)",
    "CREATE INDEX sessions_by_nick ON sessions (nick_key)",
    "CREATE INDEX sessions_by_expiry ON sessions (expires)",
};

// Taking the array by reference lets N be each version's statement count, so one template serves
// all three lists.
template <std::size_t N>
QStringList expand(const char* const (&statements)[N], bool postgres) {
  QStringList out;
  for (const char* statement : statements) {
    // fromLatin1 is enough because every statement is ASCII.
    QString sql = QString::fromLatin1(statement);
    // For example "id {id}," becomes "id BIGSERIAL PRIMARY KEY," for PostgreSQL and "id INTEGER
    // PRIMARY KEY AUTOINCREMENT," for the other backend; replace() changes every occurrence in the
    // statement.
    sql.replace(QLatin1String("{id}"), postgres ? QLatin1String("BIGSERIAL PRIMARY KEY")
                                                : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    // {real} appears only in game_records.rating; seats and tour_records keep their ratings as
    // INTEGER.
    sql.replace(QLatin1String("{real}"), postgres ? QLatin1String("DOUBLE PRECISION")
                                                  : QLatin1String("REAL"));
    // {blob} appears only in avatars.jpeg, the stored image bytes.
    sql.replace(QLatin1String("{blob}"), postgres ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    out << sql;
  }
  return out;
}

}  // namespace

// Kept equal to the highest case in migration(); raising it without adding a case makes
// migration(latestVersion()) return an empty list.
int latestVersion() { return 3; }

// Versions outside 1 to 3, such as 0, a negative number or 4, fall to the default and get an empty
// list instead of an error.
QStringList migration(int version, bool postgres) {
  switch (version) {
    // Besides its tables, version 1 inserts the counters row named 'chat' at 0, so the first chat
    // number is drawn from a row that already exists.
    case 1: return expand(kVersion1, postgres);
    case 2: return expand(kVersion2, postgres);
    // Version 3's sessions table keys each row by token_hash, so two sessions with the same hash
    // cannot both be stored, while sessions_by_nick lets one nick hold several.
    case 3: return expand(kVersion3, postgres);
    default: return {};
  }
}

}  // namespace server::storage::schema
