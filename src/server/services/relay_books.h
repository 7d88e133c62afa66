// The relay's seat book and tournament records kept in storage, so that the
// seats taken through the tournament calls (in any server process) are the
// seats the relay binds, and finished games land in the records the lobby
// reads.
//
// The records start at the relay's starting rating for a nick without
// games. A game's two changes are read, computed and written by the one relay
// thread; the write itself is one transaction.
//
// Both must be used on the thread that owns `storage` (the relay's).
#pragma once

#include <functional>

#include "server/relay/seat_book.h"
#include "server/storage/storage.h"

namespace server::services {

class StorageSeatBook : public relay::SeatBook {
 public:
  // `leaseMs`: how long a seat whose player reached the relay stays held
  // without news. The relay renews it at every seat sweep (seconds apart)
  // and frees the seat itself when the player goes; the lease only matters
  // when the relay's process dies.
  explicit StorageSeatBook(storage::Storage& storage, std::int64_t leaseMs = 10LL * 60 * 1000);
  std::optional<relay::SeatHolder> holder(int table, int seat) override;
  std::vector<relay::HeldSeat> heldSeats() override;
  void markConnected(int table, int seat, bool connected) override;
  void freeSeat(int table, int seat, const QString& nick) override;

 private:
  storage::Storage& m_storage;
  std::int64_t m_leaseMs;
};

class StorageTourRecords : public relay::TourRecords {
 public:
  // `failed` hears of a game that could not be written (for the log).
  explicit StorageTourRecords(storage::Storage& storage,
                              std::function<void(const relay::GameReport&, const QString& error)> failed = {});
  void recordGame(const relay::GameReport& report) override;

 private:
  storage::Storage& m_storage;
  std::function<void(const relay::GameReport&, const QString&)> m_failed;
};

}  // namespace server::services
