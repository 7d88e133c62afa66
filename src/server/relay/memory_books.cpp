/*
 * Keeps seats and tournament records in process memory behind the SeatBook and TourRecords
 * interfaces. Seats sit in a map keyed by (table, seat), so heldSeats() lists them by table and
 * then by seat, each with a connected flag kept beside the holder. recordGame() logs every report
 * and updates the two players' records unless the game was cancelled.
 */
#include "server/relay/memory_books.h"

#include <QDateTime>

namespace server::relay {

MemorySeatBook::MemorySeatBook(std::function<qint64()> nowMs) : m_nowMs(std::move(nowMs)) {
  // An empty function falls back to the wall clock, in milliseconds since the epoch.
  if (!m_nowMs) m_nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

bool MemorySeatBook::take(int table, int seat, const QString& nick, const QString& address) {
  const auto key = std::make_pair(table, seat);
  // A held seat is not overwritten; a second take() fails until freeSeat() removes the first.
  if (m_seats.count(key)) return false;
  m_seats[key] = Entry{SeatHolder{nick, address, m_nowMs()}, false};
  return true;
}

bool MemorySeatBook::connected(int table, int seat) const {
  const auto it = m_seats.find({table, seat});
  return it != m_seats.end() && it->second.connected;
}

std::optional<SeatHolder> MemorySeatBook::holder(int table, int seat) {
  const auto it = m_seats.find({table, seat});
  if (it == m_seats.end()) return std::nullopt;
  return it->second.holder;
}

std::vector<HeldSeat> MemorySeatBook::heldSeats() {
  std::vector<HeldSeat> seats;
  for (const auto& [key, entry] : m_seats) seats.push_back({key.first, key.second, entry.holder});
  return seats;
}

void MemorySeatBook::markConnected(int table, int seat, bool connected) {
  const auto it = m_seats.find({table, seat});
  if (it != m_seats.end()) it->second.connected = connected;
}

void MemorySeatBook::freeSeat(int table, int seat, const QString& nick) {
  const auto it = m_seats.find({table, seat});
  // Only the nick that holds the seat frees it; a call with another nick leaves the seat as it is.
  if (it != m_seats.end() && it->second.holder.nick == nick) m_seats.erase(it);
}

void MemoryTourRecords::recordGame(const GameReport& report) {
  m_games.append(report);
  TourRecord one = m_records.value(report.nick[1]);
  TourRecord two = m_records.value(report.nick[2]);
  ApplyGame(report, one, two);
  // A cancelled game stays in games(), but ApplyGame's changes to the copies are dropped and both
  // records keep their old values.
  if (report.outcome == Outcome::Cancelled) return;
  m_records.insert(report.nick[1], one);
  m_records.insert(report.nick[2], two);
}

}  // namespace server::relay
