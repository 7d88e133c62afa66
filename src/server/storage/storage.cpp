/*
 * Wraps one SQLite or PostgreSQL connection behind the Storage calls for accounts and passwords,
 * game records, world records and chat, statistics, table seats, tournament totals, settings,
 * sessions and avatars. Storage::open picks the driver, sets per-connection options, and migrates
 * the schema before handing out a Storage. Every public call goes through Impl, which keeps the
 * connection, the last error text and a cache of prepared statements. Multi-step writes run inside
 * Impl::begin/commit/rollback so that each step sees the same locked state. Reads call finish() on
 * the query before returning so that no statement keeps a read open between calls.
 */
#include "server/storage/storage.h"

#include "server/storage/limits.h"
#include "server/storage/passwords.h"
#include "server/storage/schema.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace server::storage {
namespace {

// Case-folded nick used as the lookup and uniqueness key in every table, so "Anna" and "ANNA"
// reach the same account, seat and tournament row.
QString nickKey(const QString& nick) { return nick.toCaseFolded(); }

// A QVariant of string type holding no value; run() lets it through unchanged, which is how
// addStats sends NULL into its COALESCE clauses.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }
// Converts to qlonglong so the drivers bind a 64-bit integer rather than an int for times, ids and
// counters.
QVariant int64(std::int64_t value) { return QVariant(static_cast<qlonglong>(value)); }

// Ten tables of two seats each: for example table 3, seat 2 passes, while table 0 or seat 3 is
// rejected before any SQL runs.
bool isSeat(int table, int seat) { return table >= 1 && table <= 10 && seat >= 1 && seat <= 2; }
// Only these four list ids may receive records; submitRecord rejects any other gid through
// validRecord.
bool isKnownList(int gid) {
  return gid == kDesktopCycleList || gid == kMobileCycleList || gid == kAccountCycleList ||
         gid == kChatList;
}

// Applies a PostgreSQL connection string, "key=value ..." or a
// "postgresql://" address, to `db`. Unknown keys go to the driver's options.
bool configurePostgres(QSqlDatabase& db, const QString& text, QString* error) {
  // Options the driver has no setter for, such as "sslmode=require", are collected here and joined
  // into the connect options at the end.
  QStringList extra;
  if (text.startsWith(QLatin1String("postgresql://")) ||
      text.startsWith(QLatin1String("postgres://"))) {
    // Both URL schemes are accepted; parsing failure is reported without touching `db`.
    const QUrl url(text);
    if (!url.isValid()) {
      *error = QStringLiteral("not a valid PostgreSQL address");
      return false;
    }
    db.setHostName(url.host());
    if (url.port() > 0) db.setPort(url.port());
    // The path carries a leading slash, so "/game" becomes the database name "game"; an empty path
    // gives an empty name.
    db.setDatabaseName(url.path().mid(1));
    db.setUserName(url.userName());
    db.setPassword(url.password());
    // A "host" query item overrides the host from the authority part; every other item becomes a
    // driver option.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [key, value] : items) {
      if (key == QLatin1String("host")) db.setHostName(value);
      else extra << key + QLatin1Char('=') + value;
    }
  } else {
    // Pairs are split on each space, so a value cannot itself contain a space; runs of spaces are
    // skipped.
    const QStringList pairs = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
      const qsizetype eq = pair.indexOf(QLatin1Char('='));
      // Rejects a pair with no "=" or one that starts with it, for example "port" or "=5432", and
      // names the pair in the error.
      if (eq <= 0) {
        *error = QStringLiteral("PostgreSQL connection string: expected key=value, got \"%1\"")
                     .arg(pair);
        return false;
      }
      const QString key = pair.left(eq);
      const QString value = pair.mid(eq + 1);
      if (key == QLatin1String("host")) db.setHostName(value);
      else if (key == QLatin1String("port")) db.setPort(value.toInt());
      else if (key == QLatin1String("dbname")) db.setDatabaseName(value);
      else if (key == QLatin1String("user")) db.setUserName(value);
      else if (key == QLatin1String("password")) db.setPassword(value);
      else extra << pair;
    }
  }
  // Unknown options are joined with ";", the separator the Qt PostgreSQL driver reads; an empty
  // list clears the options.
  db.setConnectOptions(extra.join(QLatin1Char(';')));
  return true;
}

}  // namespace

// State behind one Storage: the options with a resolved clock, the named Qt connection, the engine
// flag, the text of the last failure and the prepared-statement cache.
struct Storage::Impl {
  Options options;
  QString connectionName;
  QSqlDatabase db;
  bool postgres = false;
  QString lastError;
  // Keyed by the address of the SQL text, not its content, so each caller must pass text that
  // lives as long as the connection: string literals, or the static strings in account() and the
  // tour functions.
  QHash<const char*, QSqlQuery> prepared;
  // Clock time before which checkPassword does not prune old login failures; zero means the first
  // failed login prunes.
  std::int64_t nextThrottlePrune = 0;

  // The cached queries and the handle are released first because Qt's removeDatabase expects no
  // QSqlQuery or QSqlDatabase still using the named connection.
  ~Impl() {
    prepared.clear();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
  }

  // All stored times and lease checks use this clock, in milliseconds unless the caller's clock
  // says otherwise.
  std::int64_t now() const { return options.clock(); }

  // Only the text is kept; callers return Outcome::Failed and lastError() reports this message.
  void fail(const QSqlError& error) { lastError = error.text(); }

  // A prepared statement kept for the life of the connection. PostgreSQL's
  // driver turns the "?" placeholders into numbered ones.
  QSqlQuery* query(const char* sql) {
    // A cache hit reuses the prepared query, so its previous result must already be finished.
    auto it = prepared.find(sql);
    if (it == prepared.end()) {
      QSqlQuery q(db);
      q.setForwardOnly(true);
      // A failed prepare is not cached, so the next call with the same text tries again.
      if (!q.prepare(QString::fromLatin1(sql))) {
        fail(q.lastError());
        return nullptr;
      }
      // The stored copy is the one handed out; callers hold a pointer into the hash, valid until
      // the next insertion.
      it = prepared.insert(sql, q);
    }
    return &it.value();
  }

  // Runs a cached statement with `values` bound in order. Reading callers
  // must finish() the query, so SQLite holds no read lock past the call.
  QSqlQuery* run(const char* sql, std::initializer_list<QVariant> values) {
    // Returns null both when preparing and when executing fails; lastError then holds the reason.
    QSqlQuery* q = query(sql);
    if (!q) return nullptr;
    // Values bind by position, so their order must match the "?" placeholders in the text.
    int i = 0;
    for (const QVariant& value : values) {
      // The drivers bind a null QString as SQL NULL; an empty text is a value.
      if (value.metaType() == QMetaType::fromType<QString>() && !value.isNull() &&
          value.toString().isNull()) {
        // A QString with no data would otherwise reach the database as NULL, which NOT NULL text
        // columns would refuse; a null variant such as nullText() takes the other branch and stays
        // NULL.
        q->bindValue(i++, QStringLiteral(""));
      } else {
        q->bindValue(i++, value);
      }
    }
    // The query is finished on failure so that a failed statement leaves no open cursor behind in
    // the cache.
    if (!q->exec()) {
      fail(q->lastError());
      q->finish();
      return nullptr;
    }
    return q;
  }

  bool execute(const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
      fail(q.lastError());
      return false;
    }
    return true;
  }

  // A write transaction. SQLite takes the write lock at the start (waiting
  // out other writers under the busy time-out) so that no read inside can be
  // overtaken; PostgreSQL relies on row locks taken by the statements.
  bool begin() { return execute(postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")); }
  // With SQLite the write lock taken by BEGIN IMMEDIATE lasts until this commit or a rollback.
  bool commit() { return execute(QStringLiteral("COMMIT")); }
  // The error that caused the rollback is restored afterwards, so a ROLLBACK failure, or its
  // success, cannot replace it in lastError().
  void rollback() {
    QString kept = lastError;
    execute(QStringLiteral("ROLLBACK"));
    lastError = kept;
  }

  // Account id and stored hash by nick key.
  struct AccountKey {
    std::int64_t id = 0;
    QByteArray hash;
  };
  // Uses `failed` to tell a database error from an absent account; both return nullopt.
  std::optional<AccountKey> accountKey(const QString& key, bool* failed) {
    *failed = false;
    QSqlQuery* q = run("SELECT id, pw_hash FROM accounts WHERE nick_key = ?", {key});
    if (!q) {
      *failed = true;
      return std::nullopt;
    }
    std::optional<AccountKey> out;
    // The hash column comes back as text and is handed to passwords:: as bytes.
    if (q->next()) out = AccountKey{q->value(0).toLongLong(), q->value(1).toString().toUtf8()};
    q->finish();
    return out;
  }

  // Failed attempts since `since` from `address` and for `key` (a nick key;
  // empty: not counted), in one round trip: every password call asks.
  struct Failures {
    int byAddress = 0, byNick = 0;
  };
  // Both counts come from one statement; SUM over no rows is NULL, hence COALESCE to 0. Only
  // failures strictly after `since` count.
  std::optional<Failures> countFailures(const QString& address, const QString& key, std::int64_t since) {
    QSqlQuery* q = run(
        "SELECT COALESCE(SUM(CASE WHEN kind = 'a' THEN 1 ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN kind = 'n' THEN 1 ELSE 0 END), 0) FROM login_failures "
        "WHERE ((kind = 'a' AND key = ?) OR (kind = 'n' AND key = ?)) AND at > ?",
        {address, key, int64(since)});
    if (!q) return std::nullopt;
    Failures out;
    if (q->next()) {
      out.byAddress = q->value(0).toInt();
      // When no nick key was given the nick count is set to 0 whatever the query returned.
      out.byNick = key.isEmpty() ? 0 : q->value(1).toInt();
    }
    q->finish();
    return out;
  }

  // Returns `fallback` both when the setting is absent and when the read fails; `failed` tells the
  // two apart.
  QString setting(const char* name, const QString& fallback, bool* failed) {
    *failed = false;
    QSqlQuery* q = run("SELECT value FROM settings WHERE name = ?", {QString::fromLatin1(name)});
    if (!q) {
      *failed = true;
      return fallback;
    }
    // A stored empty value is returned as is; only a missing row falls back.
    QString value = q->next() ? q->value(0).toString() : fallback;
    q->finish();
    return value;
  }

  // An upsert: the first write creates the row, later writes replace the value.
  bool setSetting(const char* name, const QString& value) {
    return run("INSERT INTO settings (name, value) VALUES (?, ?) "
               "ON CONFLICT (name) DO UPDATE SET value = excluded.value",
               {QString::fromLatin1(name), value}) != nullptr;
  }

  // Returns 0 for a database without the schema_version table, and also for an empty one, since
  // MAX over no rows is NULL.
  int currentVersion(bool* failed) {
    *failed = false;
    const QStringList tables = db.tables();
    // Checking the table list first avoids a failing SELECT, which would abort the open PostgreSQL
    // transaction in migrate().
    if (!tables.contains(QLatin1String("schema_version"))) return 0;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"))) {
      fail(q.lastError());
      *failed = true;
      return 0;
    }
    // A NULL from MAX converts to 0, the same as a fresh database.
    return q.next() ? q.value(0).toInt() : 0;
  }

  // Brings the schema to `target`, one version per transaction. On
  // PostgreSQL an advisory lock keeps two processes starting together from
  // migrating the same database twice.
  bool migrate(int target, QString* error) {
    // Reused by currentVersion on each pass.
    bool failed = false;
    // Each pass is its own transaction that rereads the version, since another process may have
    // advanced it. From version 2 with target 4: the first pass applies 3 and commits, the second
    // applies 4, the third sees 4 >= 4, commits and returns true.
    for (;;) {
      if (!begin()) break;
      // A transaction-scoped advisory lock, so it is released at each commit or rollback; a second
      // process waits here and then rereads the advanced version.
      if (postgres && !execute(QStringLiteral("SELECT pg_advisory_xact_lock(4711002)"))) {
        rollback();
        break;
      }
      // Created inside the transaction, so the version table and the first migration commit
      // together.
      if (!execute(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version "
                                  "(version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)"))) {
        rollback();
        break;
      }
      // Read under the lock, after the table surely exists.
      const int version = currentVersion(&failed);
      if (failed) {
        rollback();
        break;
      }
      // A database written by newer code is refused whatever the target, so older code never works
      // on a schema it does not know.
      if (version > schema::latestVersion()) {
        rollback();
        *error = QStringLiteral("the database has schema version %1; this program knows up to %2")
                     .arg(version)
                     .arg(schema::latestVersion());
        return false;
      }
      // Also covers a target below the current version: nothing is undone and the open succeeds.
      if (version >= target) {
        if (commit()) return true;
        break;
      }
      bool ok = true;
      // Every statement for the next version runs in this transaction; the first failure stops the
      // loop and the version is not recorded.
      for (const QString& statement : schema::migration(version + 1, postgres)) {
        if (!execute(statement)) {
          ok = false;
          break;
        }
      }
      // The version row is written last, so a recorded version means all of its statements ran.
      if (ok) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, ?)"));
        q.addBindValue(version + 1);
        q.addBindValue(int64(now()));
        ok = q.exec();
        if (!ok) fail(q.lastError());
      }
      // A failed migration ends the loop for good with the failing version and the database's
      // reason, rather than trying again.
      if (!ok) {
        rollback();
        *error = QStringLiteral("migration to schema version %1 failed: %2")
                     .arg(version + 1)
                     .arg(lastError);
        return false;
      }
      // A failed commit falls through to the generic error below with the commit's reason.
      if (!commit()) break;
    }
    *error = QStringLiteral("cannot migrate the database: %1").arg(lastError);
    return false;
  }
};

namespace {

// Column positions follow kAccountColumns; changing one means changing the other.
Account readAccount(const QSqlQuery& q) {
  Account a;
  a.nick = q.value(0).toString();
  a.city = q.value(1).toString();
  a.country1 = q.value(2).toString();
  a.country2 = q.value(3).toString();
  a.sex = q.value(4).toString();
  a.email = q.value(5).toString();
  a.dater = q.value(6).toString();
  a.r01 = q.value(7).toString();
  a.r02 = q.value(8).toString();
  a.r03 = q.value(9).toString();
  a.r04 = q.value(10).toInt();
  a.r05 = q.value(11).toInt();
  a.r06 = q.value(12).toInt();
  a.created = q.value(13).toLongLong();
  return a;
}
// Shared by account() to build its SELECT, so readAccount's indexes stay in step with the query.
constexpr const char* kAccountColumns =
    "nick, city, country1, country2, sex, email, dater, r01, r02, r03, r04, r05, r06, created";

// `from` is the index of the kon column: gameRecord reads after a leading a.id and passes 1,
// updateGameRecord selects kon first and passes 0.
GameRecord readGameRecord(const QSqlQuery& q, int from) {
  GameRecord r;
  r.kon = q.value(from + 0).toInt();
  r.best = q.value(from + 1).toInt();
  r.rating = q.value(from + 2).toDouble();
  r.sessions = q.value(from + 3).toInt();
  r.konL = q.value(from + 4).toInt();
  r.score = q.value(from + 5).toInt();
  r.r1 = q.value(from + 6).toInt();
  r.r2 = q.value(from + 7).toString();
  return r;
}

// Expects the eleven record columns in the order used by topRecords and ownRecords, then the
// computed place at index 11.
RecordRow readRecordRow(const QSqlQuery& q) {
  RecordRow r;
  r.id = q.value(0).toLongLong();
  r.gid = q.value(1).toInt();
  r.score = q.value(2).toLongLong();
  r.nick = q.value(3).toString();
  r.country = q.value(4).toString();
  r.city = q.value(5).toString();
  r.r07 = q.value(6).toString();
  r.r08 = q.value(7).toString();
  r.r09 = q.value(8).toString();
  r.r10 = q.value(9).toString();
  r.created = q.value(10).toLongLong();
  r.place = q.value(11).toInt();
  return r;
}

// Indexes follow RIVLET_SEAT_COLUMNS; connected is stored as an integer and any non-zero value
// reads as true.
Seat readSeat(const QSqlQuery& q) {
  Seat s;
  s.table = q.value(0).toInt();
  s.seat = q.value(1).toInt();
  s.client.nick = q.value(2).toString();
  s.client.score = q.value(3).toInt();
  s.client.kon = q.value(4).toInt();
  s.client.rating = q.value(5).toInt();
  s.client.country = q.value(6).toString();
  s.client.city = q.value(7).toString();
  s.client.sex = q.value(8).toString();
  s.client.ip = q.value(9).toString();
  s.takenAt = q.value(10).toLongLong();
  s.connected = q.value(11).toInt() != 0;
  s.leaseUntil = q.value(12).toLongLong();
  return s;
}
// A macro rather than a constant so it can be pasted into string literals at compile time, keeping
// the statement texts static for the statement cache.
#define RIVLET_SEAT_COLUMNS \
  "table_no, seat_no, nick, score, kon, rating, country, city, sex, ip, taken_at, connected, lease_until"

// Field rules come from limits.h; sex must be exactly "M" or "W". The integer fields r04 to r06
// are not checked.
bool validAccount(const Account& a) {
  return isValid(a.nick, field::kAccountNick) && isValid(a.city, field::kCity) &&
         isValid(a.country1, field::kCountry1) && isValid(a.country2, field::kCountry2) &&
         (a.sex == QLatin1String("M") || a.sex == QLatin1String("W")) &&
         isValid(a.email, field::kEmail) && isValid(a.dater, field::kDateR) &&
         isValid(a.r01, field::kReserved) && isValid(a.r02, field::kReserved) &&
         isValid(a.r03, field::kReserved);
}

bool validProfile(const Profile& p) {
  // The order here must match kProfileLimits and the column order in profile() and saveProfile().
  const QString* fields[14] = {&p.name1,    &p.name2,    &p.about,   &p.telephone, &p.emailO,
                               &p.skype,    &p.webSite,  &p.ok,      &p.vk,        &p.telegram,
                               &p.facebook, &p.twitter,  &p.instagram, &p.youTube};
  for (int i = 0; i < 14; ++i) {
    // Each field is one line of text with its own maximum taken from the limit table at the same
    // index.
    if (!isValid(*fields[i], FieldRule{TextKind::Line, 0, kProfileLimits[i]})) return false;
  }
  return true;
}

// Chat entries use the stamp and text rules for r09 and r10; the other lists use the short word
// rule for both.
bool validRecord(const NewRecord& r) {
  if (!isKnownList(r.gid)) return false;
  if (!isValid(r.nick, field::kPassportNick) || !isValid(r.city, field::kRecordCity) ||
      !isValid(r.country, field::kRecordWord) || !isValid(r.r07, field::kRecordWord) ||
      !isValid(r.r08, field::kRecordWord)) {
    return false;
  }
  // Decides by gid, so a chat-sized text sent to a score list fails the word rule.
  if (r.gid == kChatList) {
    return isValid(r.r09, field::kChatStamp) && isValid(r.r10, field::kChatText);
  }
  return isValid(r.r09, field::kRecordWord) && isValid(r.r10, field::kRecordWord);
}

// Checks the client details that takeSeat writes into the seat row; the numeric score, kon and
// rating are not checked.
bool validClient(const Client& c) {
  return isValid(c.nick, field::kAccountNick) && isValid(c.country, field::kRecordWord) &&
         isValid(c.city, field::kRecordCity) && isValid(c.sex, field::kSex) &&
         isValid(c.ip, field::kIp);
}

// The city and sex limits are written out here rather than taken from a named rule.
bool validTourDelta(const TourDelta& d) {
  return isValid(d.nick, field::kAccountNick) && isValid(d.country, field::kRecordWord) &&
         isValid(d.city, FieldRule{TextKind::Name, 0, 15}) &&
         isValid(d.sex, FieldRule{TextKind::Word, 0, 1});
}

// Rejects NaN and infinite ratings, which would otherwise break the ordering in ratingTop and
// ratingPlace; the integer fields are not checked.
bool validGameRecord(const GameRecord& r) {
  return std::isfinite(r.rating) && isValid(r.r2, field::kReserved);
}

// Gives each opened Storage a distinct connection name, such as "rivlet-storage-0" and then
// "rivlet-storage-1", since Qt keys connections by name and a repeated name would replace an
// earlier one.
QAtomicInteger<quint64> g_connectionCounter;

}  // namespace

Storage::Storage(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Storage::~Storage() = default;

int Storage::latestSchemaVersion() { return schema::latestVersion(); }

// Returns null on any failure, with the reason in *error; the half-built Impl is then destroyed,
// which closes and removes its connection.
std::unique_ptr<Storage> Storage::open(const Options& options, QString* error) {
  QString ignored;
  // Lets callers pass no error pointer without each failure path checking for null.
  if (!error) error = &ignored;
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  // Without a caller clock, time is wall-clock milliseconds since the epoch.
  if (!impl->options.clock) {
    impl->options.clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
  }
  // A non-empty connection string selects PostgreSQL; otherwise a SQLite file under dataDir is
  // used.
  impl->postgres = !options.postgres.isEmpty();
  // The counter advances even when this open later fails, so names are never reused.
  impl->connectionName =
      QStringLiteral("rivlet-storage-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
  const QString driver = impl->postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
  if (!QSqlDatabase::isDriverAvailable(driver)) {
    *error = QStringLiteral("the Qt SQL driver %1 is not installed").arg(driver);
    return nullptr;
  }
  // The connection is registered under the unique name so that several Storage objects can
  // coexist.
  impl->db = QSqlDatabase::addDatabase(driver, impl->connectionName);
  QSqlDatabase& db = impl->db;

  if (impl->postgres) {
    if (!configurePostgres(db, options.postgres, error)) return nullptr;
  } else {
    if (options.dataDir.isEmpty() || !QDir().mkpath(options.dataDir)) {
      *error = QStringLiteral("cannot create the data folder \"%1\"").arg(options.dataDir);
      return nullptr;
    }
    // The file name comes from the options and is placed inside the data folder.
    db.setDatabaseName(QDir(options.dataDir).filePath(options.sqliteFileName));
    // SQLite then waits up to this many milliseconds for a lock held by another connection before
    // reporting busy, which begin() relies on.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs));
  }
  if (!db.open()) {
    *error = QStringLiteral("cannot open the database: %1").arg(db.lastError().text());
    return nullptr;
  }

  if (impl->postgres) {
    // Text travels as UTF-8 whatever the server's default.
    if (!impl->execute(QStringLiteral("SET client_encoding TO 'UTF8'")) ||
        !impl->execute(QStringLiteral("SET lock_timeout = %1").arg(options.busyTimeoutMs))) {
      *error = impl->lastError;
      return nullptr;
    }
  } else {
    // WAL lets readers run beside the one writer; NORMAL synchronisation in
    // WAL mode loses nothing when the process dies and never corrupts the
    // file, at the price of the last commits on a power cut.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next() ||
        q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
      *error = QStringLiteral("cannot switch the database to WAL mode: %1")
                   .arg(q.lastError().text());
      return nullptr;
    }
    q.finish();
    if (!impl->execute(QStringLiteral("PRAGMA synchronous=NORMAL")) ||
        !impl->execute(QStringLiteral("PRAGMA foreign_keys=ON"))) {
      *error = impl->lastError;
      return nullptr;
    }
  }

  // Zero or a negative value means migrate to the newest schema this code knows.
  const int target =
      options.migrateToVersion > 0 ? options.migrateToVersion : schema::latestVersion();
  if (!impl->migrate(target, error)) return nullptr;
  return std::unique_ptr<Storage>(new Storage(std::move(impl)));
}

// A read failure is not reported and shows as version 0.
int Storage::schemaVersion() {
  bool failed = false;
  return m_impl->currentVersion(&failed);
}

bool Storage::isPostgres() const { return m_impl->postgres; }
QString Storage::lastError() const { return m_impl->lastError; }

// ---------------------------------------------------------------- accounts

Outcome Storage::createAccount(const Account& account, const QString& password) {
  // Validation and hashing happen before the database is touched, so an invalid request costs no
  // lookup.
  if (!validAccount(account) || !isValid(password, field::kPassword)) return Outcome::Invalid;
  // Hashing uses the current cost settings; an empty result means the password library failed.
  const QByteArray hash = passwords::hash(password, m_impl->options.passwordCost.opsLimit,
                                          m_impl->options.passwordCost.memLimitBytes);
  if (hash.isEmpty()) {
    m_impl->lastError = QStringLiteral("password hashing failed");
    return Outcome::Failed;
  }
  // The stored key is the case-folded nick while the nick column keeps the spelling the user gave.
  const QString key = nickKey(account.nick);
  // Insert-if-absent: the unique nick key decides between two processes
  // creating the same nick at once.
  QSqlQuery* q = m_impl->run(
      "INSERT INTO accounts (nick, nick_key, pw_hash, city, country1, country2, sex, email, "
      "dater, r01, r02, r03, r04, r05, r06, created) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (nick_key) DO NOTHING",
      {account.nick, key, QString::fromLatin1(hash), account.city, account.country1,
       account.country2, account.sex, account.email, account.dater, account.r01, account.r02,
       account.r03, account.r04, account.r05, account.r06, int64(m_impl->now())});
  if (!q) return Outcome::Failed;
  // ON CONFLICT DO NOTHING changes 0 rows when the nick key exists, which is read as Duplicate
  // below.
  const int inserted = q->numRowsAffected();
  q->finish();
  return inserted == 1 ? Outcome::Ok : Outcome::Duplicate;
}

Outcome Storage::checkPassword(const QString& nick, const QString& password,
                               const QString& address) {
  // Order of work: count recent failures, refuse when over a limit, verify the password, and
  // otherwise record the failure. A throttled attempt returns before any record is written, so
  // refused tries do not extend the block.
  Impl& d = *m_impl;
  const std::int64_t now = d.now();
  const ThrottlePolicy& policy = d.options.throttle;
  // Failures newer than one window back count; with a 15-minute window, a failure 16 minutes old
  // no longer does.
  const std::int64_t since = now - policy.windowMs;
  const QString key = nickKey(nick);
  // A nick that cannot exist still counts as a failed attempt from the
  // address, but is never looked up.
  const bool plausible = isValid(nick, field::kAccountNick) && password.size() <= 64;

  // An implausible nick is counted only against the address, by passing an empty key.
  const std::optional<Impl::Failures> failures = d.countFailures(address, plausible ? key : QString(), since);
  if (!failures) return Outcome::Failed;
  // With a limit of 10, the attempt after ten recorded failures from one address inside the window
  // is refused.
  if (failures->byAddress >= policy.maxFailuresPerAddress) return Outcome::Throttled;
  if (plausible && failures->byNick >= policy.maxFailuresPerNick) return Outcome::Throttled;

  Outcome outcome = Outcome::NotFound;
  if (plausible) {
    bool failed = false;
    const std::optional<Impl::AccountKey> stored = d.accountKey(key, &failed);
    if (failed) return Outcome::Failed;
    if (stored) {
      // A match in the in-memory cache skips the costly verify and the rehash check.
      if (passwords::isRemembered(key, stored->hash, password)) return Outcome::Ok;
      if (passwords::verify(stored->hash, password)) {
        const PasswordCost& cost = d.options.passwordCost;
        QByteArray current = stored->hash;
        // Hashes made under older cost settings are renewed on a good login.
        if (passwords::needsRehash(stored->hash, cost.opsLimit, cost.memLimitBytes)) {
          const QByteArray renewed = passwords::hash(password, cost.opsLimit, cost.memLimitBytes);
          if (!renewed.isEmpty()) {
            // The update only applies if the stored hash is still the one verified, so a password
            // reset made meanwhile is not overwritten.
            QSqlQuery* q = d.run("UPDATE accounts SET pw_hash = ? WHERE id = ? AND pw_hash = ?",
                                 {QString::fromLatin1(renewed), int64(stored->id),
                                  QString::fromLatin1(stored->hash)});
            // If the update did not apply, the cache keeps the old hash, so it stays tied to what
            // was verified.
            if (q && q->numRowsAffected() == 1) current = renewed;
            if (q) q->finish();
          }
        }
        // Caches the successful pair so later logins can take the fast path above.
        passwords::remember(key, current, password);
        return Outcome::Ok;
      }
      outcome = Outcome::WrongPassword;
    }
  }

  // Every failure that reaches here is recorded against the address, whether the nick was unknown,
  // wrong or implausible.
  if (!d.run("INSERT INTO login_failures (kind, key, at) VALUES ('a', ?, ?)",
             {address, int64(now)})) {
    return Outcome::Failed;
  }
  if (plausible &&
      !d.run("INSERT INTO login_failures (kind, key, at) VALUES ('n', ?, ?)", {key, int64(now)})) {
    return Outcome::Failed;
  }
  // Pruning runs at most once a minute per Storage and only on failures; its own error is ignored
  // since the attempt has already been recorded.
  if (now >= d.nextThrottlePrune) {
    d.nextThrottlePrune = now + 60 * 1000;
    d.run("DELETE FROM login_failures WHERE at <= ?", {int64(since)});
  }
  return outcome;
}

Result<Account> Storage::login(const QString& nick, const QString& password,
                               const QString& address) {
  // Any outcome other than Ok, including Throttled and WrongPassword, is passed back with an empty
  // account.
  const Outcome checked = checkPassword(nick, password, address);
  if (checked != Outcome::Ok) return {checked, {}};
  return account(nick);
}

Result<Account> Storage::account(const QString& nick) {
  // Built once and kept static so that its buffer address stays stable as the statement-cache key.
  static const QByteArray sql =
      QByteArray("SELECT ") + kAccountColumns + " FROM accounts WHERE nick_key = ?";
  QSqlQuery* q = m_impl->run(sql.constData(), {nickKey(nick)});
  if (!q) return {Outcome::Failed, {}};
  Result<Account> out{Outcome::NotFound, {}};
  if (q->next()) out = {Outcome::Ok, readAccount(*q)};
  q->finish();
  return out;
}

Result<int> Storage::accountCount() {
  QSqlQuery* q = m_impl->run("SELECT COUNT(*) FROM accounts", {});
  if (!q) return {Outcome::Failed, 0};
  Result<int> out{Outcome::Ok, q->next() ? q->value(0).toInt() : 0};
  q->finish();
  return out;
}

// The new password is hashed with the current cost, so a reset also renews an old-cost hash.
Outcome Storage::resetPassword(const QString& nick, const QString& newPassword) {
  if (!isValid(newPassword, field::kPassword)) return Outcome::Invalid;
  const QByteArray hash = passwords::hash(newPassword, m_impl->options.passwordCost.opsLimit,
                                          m_impl->options.passwordCost.memLimitBytes);
  if (hash.isEmpty()) return Outcome::Failed;
  const QString key = nickKey(nick);
  QSqlQuery* q = m_impl->run("UPDATE accounts SET pw_hash = ? WHERE nick_key = ?",
                             {QString::fromLatin1(hash), key});
  if (!q) return Outcome::Failed;
  const int changed = q->numRowsAffected();
  q->finish();
  // Cleared even when no account matched, so a stale cached pair can never log in after a reset.
  passwords::forget(key);
  // The owner gets a fresh start after the operator's help.
  m_impl->run("DELETE FROM login_failures WHERE kind = 'n' AND key = ?", {key});
  // Zero changed rows means no account has this nick; the failure cleanup above has run either
  // way.
  return changed == 1 ? Outcome::Ok : Outcome::NotFound;
}

// All deletions share one transaction, so either the account and its owned rows all go or none do.
Outcome Storage::removeAccount(const QString& nick) {
  Impl& d = *m_impl;
  const QString key = nickKey(nick);
  // The account is looked up inside the transaction so that the id deleted is the id read.
  if (!d.begin()) return Outcome::Failed;
  bool failed = false;
  const std::optional<Impl::AccountKey> stored = d.accountKey(key, &failed);
  if (failed || !stored) {
    d.rollback();
    return failed ? Outcome::Failed : Outcome::NotFound;
  }
  const QVariant id = int64(stored->id);
  // Dependent rows go before the accounts row, as foreign keys are enforced; seats are matched by
  // nick key, not account id.
  if (!d.run("DELETE FROM avatars WHERE account_id = ?", {id}) ||
      !d.run("DELETE FROM profiles WHERE account_id = ?", {id}) ||
      !d.run("DELETE FROM game_records WHERE account_id = ?", {id}) ||
      !d.run("DELETE FROM seats WHERE nick_key = ?", {key}) ||
      !d.run("DELETE FROM accounts WHERE id = ?", {id})) {
    d.rollback();
    return Outcome::Failed;
  }
  // A failed commit is rolled back so the connection does not stay inside the transaction.
  if (!d.commit()) {
    d.rollback();
    return Outcome::Failed;
  }
  // The password cache is cleared only after the deletion has committed.
  passwords::forget(key);
  return Outcome::Ok;
}

// The LEFT JOIN keeps an account that has no profile row: the result is then Ok with every field
// empty, while NotFound means no such account.
Result<Profile> Storage::profile(const QString& nick) {
  QSqlQuery* q = m_impl->run(
      "SELECT a.id, p.name1, p.name2, p.about, p.telephone, p.emailo, p.skype, p.website, p.ok, "
      "p.vk, p.telegram, p.facebook, p.twitter, p.instagram, p.youtube "
      "FROM accounts a LEFT JOIN profiles p ON p.account_id = a.id WHERE a.nick_key = ?",
      {nickKey(nick)});
  if (!q) return {Outcome::Failed, {}};
  Result<Profile> out{Outcome::NotFound, {}};
  if (q->next()) {
    Profile& p = out.value;
    QString* fields[14] = {&p.name1,    &p.name2,   &p.about,     &p.telephone, &p.emailO,
                           &p.skype,    &p.webSite, &p.ok,        &p.vk,        &p.telegram,
                           &p.facebook, &p.twitter, &p.instagram, &p.youTube};
    // Column 0 is a.id, so profile fields start at index 1; NULLs from a missing profile become
    // empty strings.
    for (int i = 0; i < 14; ++i) *fields[i] = q->value(i + 1).toString();
    out.outcome = Outcome::Ok;
  }
  q->finish();
  return out;
}

// Validated before the lookup, and the profile row is created or fully replaced in one upsert.
Outcome Storage::saveProfile(const QString& nick, const Profile& p) {
  if (!validProfile(p)) return Outcome::Invalid;
  Impl& d = *m_impl;
  bool failed = false;
  const std::optional<Impl::AccountKey> stored = d.accountKey(nickKey(nick), &failed);
  if (failed) return Outcome::Failed;
  if (!stored) return Outcome::NotFound;
  QSqlQuery* q = d.run(
      "INSERT INTO profiles (account_id, name1, name2, about, telephone, emailo, skype, website, "
      "ok, vk, telegram, facebook, twitter, instagram, youtube) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account_id) DO UPDATE SET "
      "name1 = excluded.name1, name2 = excluded.name2, about = excluded.about, "
      "telephone = excluded.telephone, emailo = excluded.emailo, skype = excluded.skype, "
      "website = excluded.website, ok = excluded.ok, vk = excluded.vk, "
      "telegram = excluded.telegram, facebook = excluded.facebook, twitter = excluded.twitter, "
      "instagram = excluded.instagram, youtube = excluded.youtube",
      {int64(stored->id), p.name1, p.name2, p.about, p.telephone, p.emailO, p.skype, p.webSite,
       p.ok, p.vk, p.telegram, p.facebook, p.twitter, p.instagram, p.youTube});
  return q ? Outcome::Ok : Outcome::Failed;
}

// ------------------------------------------------------------ game records

Result<GameRecord> Storage::gameRecord(const QString& nick) {
  // The LEFT JOIN separates three cases: no account (NotFound), an account without a record (Ok
  // with default values) and an account with a record.
  QSqlQuery* q = m_impl->run(
      "SELECT a.id, g.kon, g.best, g.rating, g.sessions, g.konl, g.score, g.r1, g.r2, "
      "g.account_id FROM accounts a LEFT JOIN game_records g ON g.account_id = a.id "
      "WHERE a.nick_key = ?",
      {nickKey(nick)});
  if (!q) return {Outcome::Failed, {}};
  Result<GameRecord> out{Outcome::NotFound, {}};
  if (q->next()) {
    out.outcome = Outcome::Ok;
    // g.account_id is NULL only when no game_records row joined, which leaves the default record
    // in place.
    if (!q->value(9).isNull()) out.value = readGameRecord(*q, 1);
  }
  q->finish();
  return out;
}

// A read-modify-write in one transaction: `change` gets the current record and returns the new
// one, or nullopt to leave it untouched (Rejected). Every path after begin() either commits or
// rolls back.
Outcome Storage::updateGameRecord(
    const QString& nick,
    const std::function<std::optional<GameRecord>(const GameRecord& current)>& change) {
  Impl& d = *m_impl;
  if (!d.begin()) return Outcome::Failed;
  // Rolls back and passes the outcome through, so each early return leaves no open transaction.
  auto abort = [&d](Outcome outcome) {
    d.rollback();
    return outcome;
  };
  bool failed = false;
  const std::optional<Impl::AccountKey> stored = d.accountKey(nickKey(nick), &failed);
  if (failed) return abort(Outcome::Failed);
  if (!stored) return abort(Outcome::NotFound);
  // Bound once and reused by the insert, the select and the update.
  const QVariant id = int64(stored->id);
  // The row exists before it is read, so that the read can lock it.
  if (!d.run("INSERT INTO game_records (account_id, kon, best, rating, sessions, konl, score, "
             "r1, r2) VALUES (?, 0, 0, 0, 0, 0, 0, 0, '#') ON CONFLICT (account_id) DO NOTHING",
             {id})) {
    return abort(Outcome::Failed);
  }
  // PostgreSQL locks the row with FOR UPDATE; SQLite already holds the database write lock from
  // BEGIN IMMEDIATE, so a plain select is enough there.
  QSqlQuery* q =
      d.postgres
          ? d.run("SELECT kon, best, rating, sessions, konl, score, r1, r2 FROM game_records "
                  "WHERE account_id = ? FOR UPDATE",
                  {id})
          : d.run("SELECT kon, best, rating, sessions, konl, score, r1, r2 FROM game_records "
                  "WHERE account_id = ?",
                  {id});
  if (!q) return abort(Outcome::Failed);
  if (!q->next()) {
    q->finish();
    return abort(Outcome::Failed);
  }
  const GameRecord current = readGameRecord(*q, 0);
  q->finish();
  // `change` runs while the lock is held, so it should not call back into this Storage.
  const std::optional<GameRecord> next = change(current);
  if (!next) return abort(Outcome::Rejected);
  if (!validGameRecord(*next)) return abort(Outcome::Invalid);
  if (!d.run("UPDATE game_records SET kon = ?, best = ?, rating = ?, sessions = ?, konl = ?, "
             "score = ?, r1 = ?, r2 = ? WHERE account_id = ?",
             {next->kon, next->best, next->rating, next->sessions, next->konL, next->score,
              next->r1, next->r2, id})) {
    return abort(Outcome::Failed);
  }
  if (!d.commit()) return abort(Outcome::Failed);
  return Outcome::Ok;
}

// Validated here as well as in updateGameRecord, so an invalid record is refused without opening a
// transaction.
Outcome Storage::saveGameRecord(const QString& nick, const GameRecord& record) {
  if (!validGameRecord(record)) return Outcome::Invalid;
  return updateGameRecord(nick, [&record](const GameRecord&) { return record; });
}

// Place is one more than the count of strictly higher ratings, so ties share a place: with ratings
// 1500, 1400 and 1400, asking for 1400 gives 2.
Result<int> Storage::ratingPlace(double rating) {
  if (!std::isfinite(rating)) return {Outcome::Invalid, 0};
  QSqlQuery* q = m_impl->run("SELECT COUNT(*) FROM game_records WHERE rating > ?", {rating});
  if (!q) return {Outcome::Failed, 0};
  // A missing count row, which COUNT should not produce, would give place 1.
  Result<int> out{Outcome::Ok, (q->next() ? q->value(0).toInt() : 0) + 1};
  q->finish();
  return out;
}

// Ties in rating are broken by the case-folded nick, so the order is stable between calls; a
// negative limit is sent as 0 and returns no rows.
Result<std::vector<RatingRow>> Storage::ratingTop(int limit) {
  QSqlQuery* q = m_impl->run(
      "SELECT a.nick, a.city, a.country1, a.country2, a.sex, g.rating "
      "FROM game_records g JOIN accounts a ON a.id = g.account_id "
      "ORDER BY g.rating DESC, a.nick_key ASC LIMIT ?",
      {std::max(0, limit)});
  if (!q) return {Outcome::Failed, {}};
  Result<std::vector<RatingRow>> out{Outcome::Ok, {}};
  while (q->next()) {
    out.value.push_back(RatingRow{q->value(0).toString(), q->value(1).toString(),
                                  q->value(2).toString(), q->value(3).toString(),
                                  q->value(4).toString(), q->value(5).toDouble()});
  }
  q->finish();
  return out;
}

// ---------------------------------------------------- world records, chat

Result<Submitted> Storage::submitRecord(const NewRecord& record) {
  // Validation runs before the transaction; every later failure rolls back and returns Failed.
  if (!validRecord(record)) return {Outcome::Invalid, {}};
  Impl& d = *m_impl;
  if (!d.begin()) return {Outcome::Failed, {}};
  auto abort = [&d]() {
    d.rollback();
    return Result<Submitted>{Outcome::Failed, {}};
  };
  // Score lists keep the submitted score; for chat it is replaced below by the next value of the
  // chat counter.
  std::int64_t score = record.score;
  if (record.gid == kChatList) {
    // The row lock on the counter (PostgreSQL) or the write lock taken at
    // the start (SQLite) makes the numbers unique across connections.
    QSqlQuery* q =
        d.run("UPDATE counters SET value = value + 1 WHERE name = 'chat' RETURNING value", {});
    if (!q) return abort();
    if (!q->next()) {
      q->finish();
      return abort();
    }
    score = q->value(0).toLongLong();
    q->finish();
  }
  // RETURNING id gives the new row's id in the same statement as the insert.
  QSqlQuery* q = d.run(
      "INSERT INTO records (gid, score, nick, nick_key, country, city, r07, r08, r09, r10, "
      "created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
      {record.gid, int64(score), record.nick, nickKey(record.nick), record.country, record.city,
       record.r07, record.r08, record.r09, record.r10, int64(d.now())});
  if (!q || !q->next()) {
    if (q) q->finish();
    return abort();
  }
  Submitted submitted{q->value(0).toLongLong(), score, 0};
  q->finish();
  // Counted inside the same transaction, so the new row is included but does not count against
  // itself, having an equal score.
  q = d.run("SELECT COUNT(*) FROM records WHERE gid = ? AND score > ?",
            {record.gid, int64(score)});
  if (!q || !q->next()) {
    if (q) q->finish();
    return abort();
  }
  // Equal scores share a place: a new 80 beside scores 90 and 80 gets place 2.
  submitted.place = q->value(0).toInt() + 1;
  q->finish();
  if (!d.commit()) return abort();
  return {Outcome::Ok, submitted};
}

// Each row carries its place by the same rule as submitRecord; equal scores share a place and are
// listed oldest id first, so scores 90, 80, 80 give places 1, 2, 2.
Result<std::vector<RecordRow>> Storage::topRecords(int gid, int limit) {
  QSqlQuery* q = m_impl->run(
      "SELECT r.id, r.gid, r.score, r.nick, r.country, r.city, r.r07, r.r08, r.r09, r.r10, "
      "r.created, (SELECT COUNT(*) FROM records h WHERE h.gid = r.gid AND h.score > r.score) + 1 "
      "FROM records r WHERE r.gid = ? ORDER BY r.score DESC, r.id ASC LIMIT ?",
      {gid, std::max(0, limit)});
  if (!q) return {Outcome::Failed, {}};
  Result<std::vector<RecordRow>> out{Outcome::Ok, {}};
  while (q->next()) out.value.push_back(readRecordRow(*q));
  q->finish();
  return out;
}

// Only rows whose nick key and exact city both match are returned, but each place is still counted
// against the whole list.
Result<std::vector<RecordRow>> Storage::ownRecords(int gid, const QString& nick,
                                                   const QString& city, int limit) {
  QSqlQuery* q = m_impl->run(
      "SELECT r.id, r.gid, r.score, r.nick, r.country, r.city, r.r07, r.r08, r.r09, r.r10, "
      "r.created, (SELECT COUNT(*) FROM records h WHERE h.gid = r.gid AND h.score > r.score) + 1 "
      "FROM records r WHERE r.gid = ? AND r.nick_key = ? AND r.city = ? "
      "ORDER BY r.score DESC, r.id ASC LIMIT ?",
      {gid, nickKey(nick), city, std::max(0, limit)});
  if (!q) return {Outcome::Failed, {}};
  Result<std::vector<RecordRow>> out{Outcome::Ok, {}};
  while (q->next()) out.value.push_back(readRecordRow(*q));
  q->finish();
  return out;
}

// Counts every row in one list, chat included.
Result<std::int64_t> Storage::recordCount(int gid) {
  QSqlQuery* q = m_impl->run("SELECT COUNT(*) FROM records WHERE gid = ?", {gid});
  if (!q) return {Outcome::Failed, 0};
  Result<std::int64_t> out{Outcome::Ok, q->next() ? q->value(0).toLongLong() : 0};
  q->finish();
  return out;
}

// -------------------------------------------------------------- statistics

Result<Stats> Storage::stats(int gid) {
  // A list with no stats row yet comes back Ok with zero counters and empty texts.
  QSqlQuery* q = m_impl->run(
      "SELECT stat1, stat2, stat3, stat4, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12, "
      "staty, statz FROM stats WHERE gid = ?",
      {gid});
  if (!q) return {Outcome::Failed, {}};
  Result<Stats> out{Outcome::Ok, {}};
  out.value.gid = gid;
  // The twelve x columns map in order onto statX[0] to statX[11].
  if (q->next()) {
    Stats& s = out.value;
    s.stat1 = q->value(0).toLongLong();
    s.stat2 = q->value(1).toLongLong();
    s.stat3 = q->value(2).toLongLong();
    s.stat4 = q->value(3).toString();
    for (int i = 0; i < 12; ++i) s.statX[i] = q->value(4 + i).toLongLong();
    s.statY = q->value(16).toLongLong();
    s.statZ = q->value(17).toString();
  }
  q->finish();
  return out;
}

// Adds each delta to the stored counters; stat4 and statZ are replaced only when the delta carries
// a value.
Outcome Storage::addStats(int gid, const StatsDelta& delta) {
  if (delta.stat4 && !isValid(*delta.stat4, FieldRule{TextKind::Name, 0, 12})) {
    return Outcome::Invalid;
  }
  if (delta.statZ && !isValid(*delta.statZ, field::kRecordWord)) return Outcome::Invalid;
  Impl& d = *m_impl;
  if (!d.begin()) return Outcome::Failed;
  const auto& x = delta.statX;
  // The insert makes sure the row exists, so the update always has one to change. A missing stat4
  // binds NULL, and COALESCE(NULL, stat4) keeps the stored text.
  const bool ok =
      d.run("INSERT INTO stats (gid) VALUES (?) ON CONFLICT (gid) DO NOTHING", {gid}) &&
      d.run("UPDATE stats SET stat1 = stat1 + ?, stat2 = stat2 + ?, stat3 = stat3 + ?, "
            "stat4 = COALESCE(?, stat4), x1 = x1 + ?, x2 = x2 + ?, x3 = x3 + ?, x4 = x4 + ?, "
            "x5 = x5 + ?, x6 = x6 + ?, x7 = x7 + ?, x8 = x8 + ?, x9 = x9 + ?, x10 = x10 + ?, "
            "x11 = x11 + ?, x12 = x12 + ?, staty = staty + ?, statz = COALESCE(?, statz) "
            "WHERE gid = ?",
            {int64(delta.stat1), int64(delta.stat2), int64(delta.stat3),
             delta.stat4 ? QVariant(*delta.stat4) : nullText(), int64(x[0]), int64(x[1]),
             int64(x[2]), int64(x[3]), int64(x[4]), int64(x[5]), int64(x[6]), int64(x[7]),
             int64(x[8]), int64(x[9]), int64(x[10]), int64(x[11]), int64(delta.statY),
             delta.statZ ? QVariant(*delta.statZ) : nullText(), gid});
  if (!ok || !d.commit()) {
    d.rollback();
    return Outcome::Failed;
  }
  return Outcome::Ok;
}

// ---------------------------------------------------------------- seats

Outcome Storage::takeSeat(int table, int seat, const Client& client) {
  // The stages (free a lapsed seat, drop the nick's other seat, insert or renew) share one
  // transaction so that no other connection sees the seat half-changed.
  if (!isSeat(table, seat) || !validClient(client)) return Outcome::Invalid;
  Impl& d = *m_impl;
  const std::int64_t now = d.now();
  const QString key = nickKey(client.nick);
  if (!d.begin()) return Outcome::Failed;
  // 1. A lapsed lease frees the seat. 2. A nick holds one seat: taking this
  // one gives up any other. 3. Insert, or renew when the same nick holds it;
  // a row left untouched means somebody else sits there.
  bool ok = d.run("DELETE FROM seats WHERE table_no = ? AND seat_no = ? AND lease_until < ?",
                  {table, seat, int64(now)}) &&
            d.run("DELETE FROM seats WHERE nick_key = ? AND NOT (table_no = ? AND seat_no = ?)",
                  {key, table, seat});
  // Stays 0 when the upsert leaves the row alone, which is read as Occupied below.
  int changed = 0;
  if (ok) {
    // A new seat starts with connected = 0 and a lease of now plus the connect grace. When the
    // same nick takes it again the later of the old and new lease is kept, so a lease already
    // extended by markSeatConnected is not shortened; connected is not reset.
    QSqlQuery* q = d.run(
        "INSERT INTO seats (table_no, seat_no, nick, nick_key, score, kon, rating, country, "
        "city, sex, ip, taken_at, connected, lease_until) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?) "
        "ON CONFLICT (table_no, seat_no) DO UPDATE SET nick = excluded.nick, "
        "score = excluded.score, kon = excluded.kon, rating = excluded.rating, "
        "country = excluded.country, city = excluded.city, sex = excluded.sex, ip = excluded.ip, "
        "lease_until = CASE WHEN seats.lease_until > excluded.lease_until "
        "THEN seats.lease_until ELSE excluded.lease_until END "
        "WHERE seats.nick_key = excluded.nick_key",
        {table, seat, client.nick, key, client.score, client.kon, client.rating, client.country,
         client.city, client.sex, client.ip, int64(now),
         int64(now + d.options.seatConnectGraceMs)});
    ok = q != nullptr;
    if (q) {
      changed = q->numRowsAffected();
      q->finish();
    }
  }
  if (!ok || !d.commit()) {
    d.rollback();
    return Outcome::Failed;
  }
  // One changed row means this nick now holds the seat; zero means another nick's live lease
  // blocked the upsert.
  return changed == 1 ? Outcome::Ok : Outcome::Occupied;
}

// Only a seat with a live lease (lease_until >= now) is released. With a holder, only that nick's
// seat is; without one, whoever sits there is removed.
Outcome Storage::releaseSeat(int table, int seat, const std::optional<QString>& holder) {
  if (!isSeat(table, seat)) return Outcome::Invalid;
  Impl& d = *m_impl;
  const std::int64_t now = d.now();
  // Both statements are separate cached texts, chosen by whether a holder was named.
  QSqlQuery* q =
      holder ? d.run("DELETE FROM seats WHERE table_no = ? AND seat_no = ? AND nick_key = ? "
                     "AND lease_until >= ?",
                     {table, seat, nickKey(*holder), int64(now)})
             : d.run("DELETE FROM seats WHERE table_no = ? AND seat_no = ? AND lease_until >= ?",
                     {table, seat, int64(now)});
  if (!q) return Outcome::Failed;
  const int removed = q->numRowsAffected();
  q->finish();
  // Nothing was removed without a holder means the seat was empty or its lease had lapsed.
  if (removed == 1) return Outcome::Ok;
  if (!holder) return Outcome::NotFound;
  // With a holder, a second read tells a seat held by someone else (Occupied) from an empty one
  // (NotFound).
  const Result<Seat> current = this->seat(table, seat);
  if (current.outcome == Outcome::Failed) return Outcome::Failed;
  return current.ok() ? Outcome::Occupied : Outcome::NotFound;
}

// Marks the live seat as connected and sets its lease to now plus leaseMs, which may shorten it;
// leaseMs 0 leaves it live only until the clock moves past now.
Outcome Storage::markSeatConnected(int table, int seat, std::int64_t leaseMs) {
  if (!isSeat(table, seat) || leaseMs < 0) return Outcome::Invalid;
  Impl& d = *m_impl;
  const std::int64_t now = d.now();
  // The lease_until >= now condition keeps a lapsed seat from being revived; expireSeats or
  // takeSeat removes it instead.
  QSqlQuery* q = d.run(
      "UPDATE seats SET connected = 1, lease_until = ? "
      "WHERE table_no = ? AND seat_no = ? AND lease_until >= ?",
      {int64(now + leaseMs), table, seat, int64(now)});
  if (!q) return Outcome::Failed;
  const int changed = q->numRowsAffected();
  q->finish();
  return changed == 1 ? Outcome::Ok : Outcome::NotFound;
}

// Deletes every seat whose lease has passed and returns the removed rows, so the caller can
// announce who left.
Result<std::vector<Seat>> Storage::expireSeats() {
  QSqlQuery* q = m_impl->run(
      "DELETE FROM seats WHERE lease_until < ? RETURNING " RIVLET_SEAT_COLUMNS,
      {int64(m_impl->now())});
  if (!q) return {Outcome::Failed, {}};
  Result<std::vector<Seat>> out{Outcome::Ok, {}};
  while (q->next()) out.value.push_back(readSeat(*q));
  q->finish();
  // Sorted here because the delete gives its rows in no set order; the result is ordered by table,
  // then seat.
  std::sort(out.value.begin(), out.value.end(), [](const Seat& a, const Seat& b) {
    return std::pair(a.table, a.seat) < std::pair(b.table, b.seat);
  });
  return out;
}

// Lists only live seats, already ordered by table and seat.
Result<std::vector<Seat>> Storage::seats() {
  QSqlQuery* q = m_impl->run(
      "SELECT " RIVLET_SEAT_COLUMNS " FROM seats WHERE lease_until >= ? "
      "ORDER BY table_no, seat_no",
      {int64(m_impl->now())});
  if (!q) return {Outcome::Failed, {}};
  Result<std::vector<Seat>> out{Outcome::Ok, {}};
  while (q->next()) out.value.push_back(readSeat(*q));
  q->finish();
  return out;
}

// Only SQLite can be copied this way; PostgreSQL gives Rejected before the file name is checked.
Outcome Storage::backupTo(const QString& file) {
  Impl& d = *m_impl;
  if (d.postgres) return Outcome::Rejected;
  if (file.isEmpty()) return Outcome::Invalid;
  // An existing file is never overwritten; the caller gets Duplicate and must choose another name.
  if (QFileInfo::exists(file)) return Outcome::Duplicate;
  // VACUUM INTO writes a compacted copy from one read transaction.
  QSqlQuery q(d.db);
  if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) {
    d.fail(q.lastError());
    return Outcome::Failed;
  }
  // The absolute path is bound, so the copy lands where the caller's path points from this
  // process's working directory.
  q.bindValue(0, QFileInfo(file).absoluteFilePath());
  if (!q.exec()) {
    d.fail(q.lastError());
    return Outcome::Failed;
  }
  return Outcome::Ok;
}

// Returns a seat only while its lease is live; a lapsed row that has not been removed yet reads as
// NotFound.
Result<Seat> Storage::seat(int table, int seat) {
  if (!isSeat(table, seat)) return {Outcome::Invalid, {}};
  QSqlQuery* q = m_impl->run(
      "SELECT " RIVLET_SEAT_COLUMNS " FROM seats "
      "WHERE table_no = ? AND seat_no = ? AND lease_until >= ?",
      {table, seat, int64(m_impl->now())});
  if (!q) return {Outcome::Failed, {}};
  Result<Seat> out{Outcome::NotFound, {}};
  if (q->next()) out = {Outcome::Ok, readSeat(*q)};
  q->finish();
  return out;
}

// ------------------------------------------------------ tournament records

Result<TourRecord> Storage::tourRecord(const QString& nick) {
  // An unknown nick is not an error: the result is Ok with zero totals and the nick as given.
  QSqlQuery* q = m_impl->run(
      "SELECT nick, country, city, sex, score, games, rating FROM tour_records "
      "WHERE nick_key = ?",
      {nickKey(nick)});
  if (!q) return {Outcome::Failed, {}};
  Result<TourRecord> out{Outcome::Ok, {}};
  // Replaced by the stored spelling when a row is found.
  out.value.nick = nick;
  if (q->next()) {
    TourRecord& r = out.value;
    r.nick = q->value(0).toString();
    r.country = q->value(1).toString();
    r.city = q->value(2).toString();
    r.sex = q->value(3).toString();
    r.score = q->value(4).toInt();
    r.games = q->value(5).toInt();
    r.rating = q->value(6).toInt();
  }
  q->finish();
  return out;
}

// Every delta is validated first, so one bad delta leaves all totals untouched.
Outcome Storage::applyTourGame(const std::vector<TourDelta>& deltas) {
  for (const TourDelta& delta : deltas) {
    if (!validTourDelta(delta)) return Outcome::Invalid;
  }
  Impl& d = *m_impl;
  if (!d.begin()) return Outcome::Failed;
  // Each delta adds to the nick's score, games and rating and overwrites country, city, sex and
  // nick spelling with the latest values. All deltas commit together or not at all.
  for (const TourDelta& delta : deltas) {
    if (!d.run("INSERT INTO tour_records (nick_key, nick, country, city, sex, score, games, "
               "rating) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (nick_key) DO UPDATE SET "
               "nick = excluded.nick, country = excluded.country, city = excluded.city, "
               "sex = excluded.sex, score = tour_records.score + excluded.score, "
               "games = tour_records.games + excluded.games, "
               "rating = tour_records.rating + excluded.rating",
               {nickKey(delta.nick), delta.nick, delta.country, delta.city, delta.sex,
                delta.score, delta.games, delta.rating})) {
      d.rollback();
      return Outcome::Failed;
    }
  }
  if (!d.commit()) {
    d.rollback();
    return Outcome::Failed;
  }
  return Outcome::Ok;
}

Result<std::vector<TourRecord>> Storage::tourTop(TourKind kind, int limit) {
  // One statement per kind, so each stays a cached prepared statement.
  static const char* const kSql[] = {
      "SELECT nick, country, city, sex, score, games, rating, "
      "(SELECT COUNT(*) FROM tour_records h WHERE h.score > t.score) + 1 "
      "FROM tour_records t ORDER BY score DESC, nick_key ASC LIMIT ?",
      "SELECT nick, country, city, sex, score, games, rating, "
      "(SELECT COUNT(*) FROM tour_records h WHERE h.rating > t.rating) + 1 "
      "FROM tour_records t ORDER BY rating DESC, nick_key ASC LIMIT ?",
      "SELECT nick, country, city, sex, score, games, rating, "
      "(SELECT COUNT(*) FROM tour_records h WHERE h.games > t.games) + 1 "
      "FROM tour_records t ORDER BY games DESC, nick_key ASC LIMIT ?",
  };
  // The array index is the numeric value of the kind: 0 ranks by score, 1 by rating and 2 by
  // games. Ties share a place and are listed by case-folded nick.
  QSqlQuery* q = m_impl->run(kSql[static_cast<int>(kind)], {std::max(0, limit)});
  if (!q) return {Outcome::Failed, {}};
  Result<std::vector<TourRecord>> out{Outcome::Ok, {}};
  while (q->next()) {
    TourRecord r;
    r.nick = q->value(0).toString();
    r.country = q->value(1).toString();
    r.city = q->value(2).toString();
    r.sex = q->value(3).toString();
    r.score = q->value(4).toInt();
    r.games = q->value(5).toInt();
    r.rating = q->value(6).toInt();
    r.place = q->value(7).toInt();
    out.value.push_back(r);
  }
  q->finish();
  return out;
}

// Place for a value is one more than the count of strictly greater values of the chosen kind, so
// ties share a place, as in tourTop.
Result<int> Storage::tourPlace(TourKind kind, int value) {
  static const char* const kSql[] = {
      "SELECT COUNT(*) FROM tour_records WHERE score > ?",
      "SELECT COUNT(*) FROM tour_records WHERE rating > ?",
      "SELECT COUNT(*) FROM tour_records WHERE games > ?",
  };
  QSqlQuery* q = m_impl->run(kSql[static_cast<int>(kind)], {value});
  if (!q) return {Outcome::Failed, 0};
  // With scores 30, 20 and 20, asking for 20 gives place 2.
  Result<int> out{Outcome::Ok, (q->next() ? q->value(0).toInt() : 0) + 1};
  q->finish();
  return out;
}

// ------------------------------------------- server state, switches, news

Result<ServerInfo> Storage::serverInfo() {
  // An unset state reads as "Y" and an unset message as empty.
  bool failed = false;
  const QString state = m_impl->setting("server_state", QStringLiteral("Y"), &failed);
  if (failed) return {Outcome::Failed, {}};
  const QString message = m_impl->setting("server_message", QString(), &failed);
  if (failed) return {Outcome::Failed, {}};
  // Only the first character of the stored state is used; a stored empty value reads as 'X'.
  return {Outcome::Ok, ServerInfo{state.isEmpty() ? QLatin1Char('X') : state.at(0), message}};
}

Outcome Storage::setServerInfo(const ServerInfo& info) {
  // The state must be one printable, non-space character other than '$'.
  if (!info.state.isPrint() || info.state.isSpace() || info.state == QLatin1Char('$') ||
      !isValid(info.message, field::kServerMessage)) {
    return Outcome::Invalid;
  }
  Impl& d = *m_impl;
  if (!d.begin()) return Outcome::Failed;
  // State and message are written in one transaction, so readers never see one changed without the
  // other.
  if (!d.setSetting("server_state", QString(info.state)) ||
      !d.setSetting("server_message", info.message) || !d.commit()) {
    d.rollback();
    return Outcome::Failed;
  }
  return Outcome::Ok;
}

Result<OperatorSwitches> Storage::switches() {
  bool failed = false;
  OperatorSwitches s;
  // Only the text "1" means paused; an unset value or any other text reads as not paused.
  s.recordsPaused = m_impl->setting("records_paused", QStringLiteral("0"), &failed) ==
                    QLatin1String("1");
  if (failed) return {Outcome::Failed, {}};
  s.chatPaused = m_impl->setting("chat_paused", QStringLiteral("0"), &failed) ==
                 QLatin1String("1");
  if (failed) return {Outcome::Failed, {}};
  return {Outcome::Ok, s};
}

// Both switches are written in one transaction.
Outcome Storage::setSwitches(const OperatorSwitches& s) {
  Impl& d = *m_impl;
  if (!d.begin()) return Outcome::Failed;
  if (!d.setSetting("records_paused", s.recordsPaused ? QStringLiteral("1") : QStringLiteral("0")) ||
      !d.setSetting("chat_paused", s.chatPaused ? QStringLiteral("1") : QStringLiteral("0")) ||
      !d.commit()) {
    d.rollback();
    return Outcome::Failed;
  }
  return Outcome::Ok;
}

Result<int> Storage::newsNumber() {
  bool failed = false;
  const QString value = m_impl->setting("news_number", QStringLiteral("0"), &failed);
  if (failed) return {Outcome::Failed, 0};
  // A stored value that is not a number reads as 0.
  return {Outcome::Ok, value.toInt()};
}

// Limits the value to the range 0 to 99999.
Outcome Storage::setNewsNumber(int number) {
  // The page carries the number in five characters.
  if (number < 0 || number > 99999) return Outcome::Invalid;
  return m_impl->setSetting("news_number", QString::number(number)) ? Outcome::Ok
                                                                     : Outcome::Failed;
}

// ---------------------------------------------------------------- sessions

Outcome Storage::createSession(const QByteArray& tokenHash, const QString& nick,
                               std::int64_t expiresAt) {
  // Only a hash of the token is stored; it must be 1 to 128 bytes and travels as Latin-1 text.
  if (tokenHash.isEmpty() || tokenHash.size() > 128 || !isValid(nick, field::kAccountNick))
    return Outcome::Invalid;
  Impl& d = *m_impl;
  // Expired sessions are pruned on each creation, so the table does not grow with old logins.
  QSqlQuery* q = d.run("DELETE FROM sessions WHERE expires < ?", {int64(d.now())});
  if (!q) return Outcome::Failed;
  q->finish();
  q = d.run("INSERT INTO sessions (token_hash, nick_key, nick, expires) VALUES (?, ?, ?, ?)",
            {QString::fromLatin1(tokenHash), nickKey(nick), nick, int64(expiresAt)});
  if (!q) return Outcome::Failed;
  q->finish();
  return Outcome::Ok;
}

// A session counts while its expiry is at or after now; the stored nick spelling is returned.
Result<QString> Storage::sessionNick(const QByteArray& tokenHash) {
  QSqlQuery* q = m_impl->run("SELECT nick FROM sessions WHERE token_hash = ? AND expires >= ?",
                             {QString::fromLatin1(tokenHash), int64(m_impl->now())});
  if (!q) return {Outcome::Failed, {}};
  Result<QString> out{Outcome::NotFound, {}};
  if (q->next()) out = {Outcome::Ok, q->value(0).toString()};
  q->finish();
  return out;
}

// Removes every session of the nick, expired or not; no match is still Ok.
Outcome Storage::dropSessions(const QString& nick) {
  QSqlQuery* q = m_impl->run("DELETE FROM sessions WHERE nick_key = ?", {nickKey(nick)});
  if (!q) return Outcome::Failed;
  q->finish();
  return Outcome::Ok;
}

// ---------------------------------------------------------------- avatars

Outcome Storage::setAvatar(const QString& nick, const QByteArray& jpeg) {
  // The image must be at least 4 bytes and at most the configured limit; only the first three
  // bytes are checked.
  Impl& d = *m_impl;
  // A JPEG starts with the start-of-image marker followed by another marker.
  if (jpeg.size() < 4 || jpeg.size() > d.options.avatarMaxBytes ||
      static_cast<unsigned char>(jpeg[0]) != 0xFF || static_cast<unsigned char>(jpeg[1]) != 0xD8 ||
      static_cast<unsigned char>(jpeg[2]) != 0xFF) {
    return Outcome::Invalid;
  }
  bool failed = false;
  const std::optional<Impl::AccountKey> stored = d.accountKey(nickKey(nick), &failed);
  if (failed) return Outcome::Failed;
  if (!stored) return Outcome::NotFound;
  // One avatar per account, replaced by later uploads, with the time of the last update.
  return d.run("INSERT INTO avatars (account_id, jpeg, updated) VALUES (?, ?, ?) "
               "ON CONFLICT (account_id) DO UPDATE SET jpeg = excluded.jpeg, "
               "updated = excluded.updated",
               {int64(stored->id), jpeg, int64(d.now())})
             ? Outcome::Ok
             : Outcome::Failed;
}

// Joined through accounts, so the lookup goes by nick key and a missing account or missing picture
// both give NotFound.
Result<QByteArray> Storage::avatar(const QString& nick) {
  QSqlQuery* q = m_impl->run(
      "SELECT v.jpeg FROM avatars v JOIN accounts a ON a.id = v.account_id WHERE a.nick_key = ?",
      {nickKey(nick)});
  if (!q) return {Outcome::Failed, {}};
  Result<QByteArray> out{Outcome::NotFound, {}};
  if (q->next()) out = {Outcome::Ok, q->value(0).toByteArray()};
  q->finish();
  return out;
}

}  // namespace server::storage
