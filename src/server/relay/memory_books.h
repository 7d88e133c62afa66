// In-memory seat book and tournament records: the relay's tests, and a
// server that runs without storage. Not thread-safe; use from the relay's
// thread.
#pragma once

#include <QHash>
#include <QList>
#include <functional>
#include <map>
#include <utility>

#include "server/relay/seat_book.h"
#include "server/relay/tour_scoring.h"

namespace server::relay {

class MemorySeatBook : public SeatBook {
 public:
  // `nowMs` stamps taken seats (wall clock by default).
  explicit MemorySeatBook(std::function<qint64()> nowMs = {});

  // The tournament call's side: take a seat if it is free.
  bool take(int table, int seat, const QString& nick, const QString& address = {});
  bool connected(int table, int seat) const;

  std::optional<SeatHolder> holder(int table, int seat) override;
  std::vector<HeldSeat> heldSeats() override;
  void markConnected(int table, int seat, bool connected) override;
  void freeSeat(int table, int seat, const QString& nick) override;

 private:
  struct Entry {
    SeatHolder holder;
    bool connected = false;
  };
  std::function<qint64()> m_nowMs;
  std::map<std::pair<int, int>, Entry> m_seats;
};

class MemoryTourRecords : public TourRecords {
 public:
  void recordGame(const GameReport& report) override;

  // A nick without games has the starting record.
  TourRecord record(const QString& nick) const { return m_records.value(nick); }
  const QList<GameReport>& games() const { return m_games; }

 private:
  QHash<QString, TourRecord> m_records;
  QList<GameReport> m_games;
};

}  // namespace server::relay
