// Creating the database, migrating an existing one, and refusing one from a
// newer program.
#include "storage_fixture.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace storage_test {
namespace {

using namespace server::storage;

// Closes the fixture's storage, empties the backend, and opens it with upgrades stopped at version
// 1 to write an account and a record. It then reopens at the latest version and checks that the
// old data still works with the new schema.
TEST_P(StorageTest, AnOlderDatabaseIsMigratedWithItsDataIntact) {
  // Start again from a database left at version 1 by an older program.
  m_storage.reset();
  // On PostgreSQL, dropping and recreating the public schema empties the database while keeping
  // it, so TearDown can still drop it by name. SQLite simply loses its whole data folder.
  if (postgres()) {
    rawExec(QStringLiteral("DROP SCHEMA public CASCADE"));
    rawExec(QStringLiteral("CREATE SCHEMA public"));
  } else {
    ASSERT_TRUE(QDir(options().dataDir).removeRecursively());
  }
  Options old = options();
  // With `migrateToVersion` set to 1, open stops upgrading at schema version 1, and
  // `schemaVersion` reports 1.
  old.migrateToVersion = 1;
  {
    // `v1` lives only inside this block, so its connection is closed before the migrating open
    // below.
    auto v1 = open(old);
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->schemaVersion(), 1);
    ASSERT_EQ(v1->createAccount(sampleAccount(QStringLiteral("Oldie")), QStringLiteral("pw1234")),
              Outcome::Ok);
    NewRecord r;
    r.gid = kChatList;
    r.nick = QStringLiteral("Oldie");
    r.city = QStringLiteral("Omsk");
    r.r10 = QStringLiteral("first");
    ASSERT_TRUE(v1->submitRecord(r).ok()) << v1->lastError().toStdString();
  }
  m_storage = open();
  ASSERT_TRUE(m_storage);
  EXPECT_EQ(m_storage->schemaVersion(), Storage::latestSchemaVersion());
  EXPECT_EQ(m_storage->checkPassword(QStringLiteral("Oldie"), QStringLiteral("pw1234"),
                                     QStringLiteral("10.0.0.1")),
            Outcome::Ok);
  NewRecord next;
  next.gid = kChatList;
  next.nick = QStringLiteral("Oldie");
  next.city = QStringLiteral("Omsk");
  next.r10 = QStringLiteral("second");
  // "Oldie" already has one record written under version 1, so a score of 2 for this submission
  // shows that row survived the migration.
  EXPECT_EQ(m_storage->submitRecord(next).value.score, 2);
  Client c;
  c.nick = QStringLiteral("Oldie");
  c.city = QStringLiteral("Omsk");
  c.sex = QStringLiteral("M");
  // Taking a seat shows the seat tables exist after migrating from version 1.
  EXPECT_EQ(m_storage->takeSeat(1, 1, c), Outcome::Ok);
  // Opening again changes nothing.
  auto again = open();
  ASSERT_TRUE(again);
  // Opening an already migrated database keeps the same version and both records.
  EXPECT_EQ(again->schemaVersion(), Storage::latestSchemaVersion());
  EXPECT_EQ(again->recordCount(kChatList).value, 2);
}

// A `schema_version` row for version 99 makes open fail with an error naming 99. Once that row is
// deleted, the next open succeeds, so the refused open left nothing behind that blocks it.
TEST_P(StorageTest, ADatabaseFromANewerProgramIsRefusedUntouched) {
  m_storage.reset();
  rawExec(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (99, 0)"));
  QString error;
  EXPECT_FALSE(Storage::open(options(), &error));
  EXPECT_TRUE(error.contains(QLatin1String("99"))) << error.toStdString();
  rawExec(QStringLiteral("DELETE FROM schema_version WHERE version = 99"));
  EXPECT_TRUE(open());
}

// Runs without the fixture. Options with no PostgreSQL string select SQLite, and open must create
// both nested folders "a/b" as well as the database file inside them.
TEST(SqliteFile, IsCreatedWithItsFolderInWalMode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Options o;
  o.dataDir = dir.filePath(QStringLiteral("a/b"));
  // The same cheap password cost the fixture uses.
  o.passwordCost = PasswordCost{1, 8192};
  QString error;
  {
    auto storage = Storage::open(o, &error);
    ASSERT_TRUE(storage) << error.toStdString();
    EXPECT_FALSE(storage->isPostgres());
  }
  const QString path = dir.filePath(QStringLiteral("a/b/rivlet2-server.sqlite"));
  ASSERT_TRUE(QFileInfo::exists(path));
  {
    // A separate connection named "peek" reads the journal mode straight from the file. The block
    // ends before `removeDatabase` so that no `QSqlDatabase` or query object is still alive when
    // it runs.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("peek"));
}

// A plain file sits where a folder is needed, so the data folder cannot be created; open must fail
// and say so in terms of the data folder.
TEST(SqliteFile, AnUnusableFolderIsAClearError) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile blocker(dir.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Options o;
  o.dataDir = dir.filePath(QStringLiteral("file/sub"));
  QString error;
  EXPECT_FALSE(Storage::open(o, &error));
  EXPECT_TRUE(error.contains(QLatin1String("data folder"))) << error.toStdString();
}

}  // namespace
}  // namespace storage_test
