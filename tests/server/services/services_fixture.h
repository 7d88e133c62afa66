// A Services object on a real SQLite database in a temporary folder, with a
// test clock and cheap password hashing, and a small client: requests are
// built and replies read with the game's own wire functions; cookies set by
// a reply are kept per "program" like the game's HTTP client keeps them.
#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "online/calls.h"
#include "server/services/services.h"
#include "server/storage/storage.h"

namespace services_test {

// One client program: its address and its cookie jar.
struct Program {
  QString address = QStringLiteral("192.0.2.10");
  std::map<QByteArray, QByteArray> cookies;
};

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override;

  server::services::Reply send(const online::Request& request, Program& program);
  server::services::Reply send(const online::Request& request) { return send(request, m_program); }
  server::services::Reply sendRaw(online::AddressKind address, const QByteArray& body, Program& program);

  // Registers an account (valid fields) and signs it in on `program`.
  void registerAndSignIn(const std::string& nick, const std::string& password, Program& program);
  online::User sampleUser(const std::string& nick, const std::string& password) const;

  void advanceClock(std::int64_t ms) { m_now += ms; }
  server::storage::Options storageOptions() const;

  QTemporaryDir m_dir;
  std::int64_t m_now = 1'800'000'000'000;
  std::unique_ptr<server::storage::Storage> m_storage;
  std::unique_ptr<server::services::Services> m_services;
  bool m_relayRunning = true;
  Program m_program;
};

}  // namespace services_test
