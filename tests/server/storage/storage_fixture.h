// The storage tests run one suite on both backends: SQLite in a temporary
// folder, and PostgreSQL in a fresh database of the throwaway cluster that
// the ctest fixture starts (its socket folder is read from the file named by
// RIVLET_TEST_PG_STATE). Each test gets an empty database of its own, so the
// PostgreSQL tests may run in parallel.
#pragma once

#include "server/storage/storage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace storage_test {

enum class Backend { Sqlite, Postgres };

class StorageTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Options for this test's database with cheap password hashing and the
  // test clock.
  server::storage::Options options() const;
  // Opens another connection to this test's database; fails the test when it
  // cannot.
  std::unique_ptr<server::storage::Storage> open(const server::storage::Options& options);
  std::unique_ptr<server::storage::Storage> open() { return open(options()); }
  // Runs statements outside the storage layer, as an old program or an
  // operator would.
  void rawExec(const QString& sql);

  bool postgres() const { return GetParam() == Backend::Postgres; }
  void advanceClock(std::int64_t ms) { m_clock->fetch_add(ms); }

  QTemporaryDir m_dir;
  QString m_pgAdmin;     // connection string of the cluster's admin database
  QString m_pgDatabase;  // this test's database name
  std::shared_ptr<std::atomic<std::int64_t>> m_clock =
      std::make_shared<std::atomic<std::int64_t>>(1'700'000'000'000);
  std::unique_ptr<server::storage::Storage> m_storage;
};

// An account with valid fields; `nick` varies.
server::storage::Account sampleAccount(const QString& nick);

}  // namespace storage_test
