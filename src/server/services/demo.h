// The demo world: fills a fresh database with some thirty accounts (Latin
// and Cyrillic cities), their game records and ratings, rows of the world
// records lists 14, 114 and 314, a chat conversation, statistics counters,
// tournament records, a server message and a news number, so that every
// window of the game has something to show.
//
// Deterministic for a seed. Refuses (false, with *error) a database that
// already holds accounts, so it never mixes made-up players with real ones.
// Every demo account's password is kDemoPassword.
#pragma once

#include <QString>

#include <cstdint>

#include "server/storage/storage.h"

namespace server::services {

inline constexpr char kDemoPassword[] = "demo1234";

struct DemoSummary {
  int accounts = 0;
  int records = 0;        // rows of lists 14, 114, 314
  int chatMessages = 0;
  int tourPlayers = 0;
};

bool FillDemoWorld(storage::Storage& storage, std::uint32_t seed, DemoSummary* summary, QString* error);

}  // namespace server::services
