/*
 * Implements the shared storage fixture and runs its suite twice, once per backend. For
 * PostgreSQL, SetUp reads the cluster's socket folder, creates a uniquely named database through a
 * throwaway admin connection, and only then opens `m_storage`; TearDown closes `m_storage` before
 * dropping that database. `options()` builds the per-test Options that every `open()` and
 * `rawExec` call targets, so all connections of one test reach the same database. `execOnce` is
 * the single path for SQL run outside the storage layer.
 */
#include "storage_fixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace storage_test {

using namespace server::storage;

namespace {

// Runs `sql` on a short-lived connection described by `configure`.
template <typename Configure>
QString execOnce(const QString& driver, Configure configure, const QString& sql) {
  // A fresh UUID as the connection name means no two calls share a registered Qt connection, so
  // parallel or back-to-back calls never reuse or clobber one.
  const QString name = QUuid::createUuid().toString(QUuid::Id128);
  QString error;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    configure(db);
    if (!db.open()) {
      error = db.lastError().text();
    } else {
      QSqlQuery q(db);
      if (!q.exec(sql)) error = q.lastError().text();
    }
  }
  // The scope above has already destroyed `db` and `q`, which Qt requires before `removeDatabase`
  // can drop the connection cleanly. An empty result means success; otherwise it holds the open or
  // exec error text.
  QSqlDatabase::removeDatabase(name);
  return error;
}

// Returns an empty string when the variable is unset, the file cannot be opened, or it holds only
// whitespace. SetUp treats that empty string as a failed test. `trimmed` drops the file's trailing
// newline from the folder path.
QString pgSocketFolder() {
  const QByteArray stateFile = qgetenv("RIVLET_TEST_PG_STATE");
  if (stateFile.isEmpty()) return {};
  QFile file(QString::fromLocal8Bit(stateFile));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(file.readAll()).trimmed();
}

}  // namespace

Account sampleAccount(const QString& nick) {
  Account a;
  a.nick = nick;
  a.city = QStringLiteral("Moscow");
  a.country1 = QStringLiteral("Russia");
  a.country2 = QStringLiteral("1-001");
  a.sex = QStringLiteral("M");
  a.email = QStringLiteral("a@b.ru");
  a.dater = QStringLiteral("01.02.2024");
  a.r01 = a.r02 = a.r03 = QStringLiteral("xxx");
  return a;
}

void StorageTest::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  if (postgres()) {
    const QString socket = pgSocketFolder();
    // Registered by ctest, these tests always have a cluster; a missing one
    // is a failure, never a skip.
    ASSERT_FALSE(socket.isEmpty())
        << "RIVLET_TEST_PG_STATE does not name the state file of a running cluster "
           "(tests/server/storage/pg_cluster.sh start FILE)";
    m_pgAdmin = QStringLiteral("host=%1 port=5432 user=postgres").arg(socket);
    // `Id128` gives the UUID as bare hex digits with no braces or dashes, so "t_" plus it is a
    // valid unquoted identifier for CREATE and DROP.
    m_pgDatabase =
        QStringLiteral("t_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString error = execOnce(
        QStringLiteral("QPSQL"),
        [&](QSqlDatabase& db) {
          db.setHostName(socket);
          db.setPort(5432);
          db.setUserName(QStringLiteral("postgres"));
          db.setDatabaseName(QStringLiteral("postgres"));
        },
        QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(m_pgDatabase));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  }
  m_storage = open();
  ASSERT_TRUE(m_storage);
}

void StorageTest::TearDown() {
  // The storage's own connection is closed first; `WITH (FORCE)` then also ends any extra
  // connections a test opened and still holds.
  m_storage.reset();
  // `m_pgDatabase` stays empty when SetUp failed before naming a database, and then there is
  // nothing to drop. The drop's error is ignored.
  if (postgres() && !m_pgDatabase.isEmpty()) {
    const QString socket = pgSocketFolder();
    execOnce(
        QStringLiteral("QPSQL"),
        [&](QSqlDatabase& db) {
          db.setHostName(socket);
          db.setPort(5432);
          db.setUserName(QStringLiteral("postgres"));
          db.setDatabaseName(QStringLiteral("postgres"));
        },
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
  }
}

Options StorageTest::options() const {
  Options o;
  if (postgres()) {
    // Appending `dbname` to the admin string points the storage at this test's own database rather
    // than the admin one.
    o.postgres = m_pgAdmin + QStringLiteral(" dbname=") + m_pgDatabase;
  } else {
    o.dataDir = m_dir.filePath(QStringLiteral("data"));
  }
  o.passwordCost = PasswordCost{1, 8192};
  // The lambda holds its own copy of the shared counter, so it outlives the fixture inside any
  // Storage, and `advanceClock` moves time for every open Storage at once.
  auto clock = m_clock;
  o.clock = [clock] { return clock->load(); };
  return o;
}

std::unique_ptr<Storage> StorageTest::open(const Options& options) {
  QString error;
  std::unique_ptr<Storage> storage = Storage::open(options, &error);
  EXPECT_TRUE(storage) << error.toStdString();
  return storage;
}

// Uses the same database that `options()` describes: as user postgres on this test's PostgreSQL
// database, or on the SQLite file inside `dataDir`. A failed statement fails the test and reports
// the SQL. Because it is an ASSERT in a void function, it returns only from `rawExec`, not from
// the calling test.
void StorageTest::rawExec(const QString& sql) {
  const Options o = options();
  const QString error =
      postgres()
          ? execOnce(
                QStringLiteral("QPSQL"),
                [&](QSqlDatabase& db) {
                  db.setHostName(pgSocketFolder());
                  db.setPort(5432);
                  db.setUserName(QStringLiteral("postgres"));
                  db.setDatabaseName(m_pgDatabase);
                },
                sql)
          : execOnce(
                QStringLiteral("QSQLITE"),
                [&](QSqlDatabase& db) {
                  db.setDatabaseName(o.dataDir + QStringLiteral("/rivlet2-server.sqlite"));
                },
                sql);
  ASSERT_TRUE(error.isEmpty()) << sql.toStdString() << ": " << error.toStdString();
}

}  // namespace storage_test

namespace storage_test {
// Gives each instantiation the suffix "sqlite" or "postgres" in its test names.
std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Postgres ? "postgres" : "sqlite";
}
INSTANTIATE_TEST_SUITE_P(Sqlite, StorageTest, ::testing::Values(Backend::Sqlite), backendName);
INSTANTIATE_TEST_SUITE_P(Postgres, StorageTest, ::testing::Values(Backend::Postgres), backendName);
}  // namespace storage_test
