/*
 * Connects the relay to storage through two adapters. StorageSeatBook answers the relay's seat
 * questions from the stored seat rows and renews a seat's lease while its player is connected.
 * StorageTourRecords takes each finished game, reads both players' tournament records, lets
 * relay::ApplyGame compute the new values, and writes only the differences in one applyTourGame
 * call. Both arrays are indexed by seat number 1 and 2, like report.nick, so element 0 is never
 * used. A failed read or write is reported through the optional callback and nothing is written.
 */
#include "server/services/relay_books.h"

#include "server/relay/tour_scoring.h"

namespace server::services {

StorageSeatBook::StorageSeatBook(storage::Storage& storage, std::int64_t leaseMs)
    : m_storage(storage), m_leaseMs(leaseMs) {}

std::optional<relay::SeatHolder> StorageSeatBook::holder(int table, int seat) {
  // Any outcome other than Ok, whether the seat is empty or the read failed, reads as a free seat.
  const storage::Result<storage::Seat> s = m_storage.seat(table, seat);
  if (!s.ok()) return std::nullopt;
  return relay::SeatHolder{s.value.client.nick, s.value.client.ip, s.value.takenAt};
}

std::vector<relay::HeldSeat> StorageSeatBook::heldSeats() {
  std::vector<relay::HeldSeat> out;
  const storage::Result<std::vector<storage::Seat>> seats = m_storage.seats();
  // A failed read returns an empty list, the same answer as no seats held.
  if (!seats.ok()) return out;
  for (const storage::Seat& s : seats.value)
    out.push_back({s.table, s.seat, relay::SeatHolder{s.client.nick, s.client.ip, s.takenAt}});
  return out;
}

void StorageSeatBook::markConnected(int table, int seat, bool connected) {
  // A disconnection is followed by freeSeat when it matters; the lease of a
  // seat whose player is gone must not be stretched.
  if (connected) m_storage.markSeatConnected(table, seat, m_leaseMs);
}

void StorageSeatBook::freeSeat(int table, int seat, const QString& nick) {
  // The nick goes to storage with the seat; for takeSeat the same call answers Occupied when the
  // nick is not the holder. Its outcome is not checked here.
  m_storage.releaseSeat(table, seat, nick);
}

StorageTourRecords::StorageTourRecords(storage::Storage& storage,
                                       std::function<void(const relay::GameReport&, const QString&)> failed)
    : m_storage(storage), m_failed(std::move(failed)) {}

void StorageTourRecords::recordGame(const relay::GameReport& report) {
  // A cancelled game changes no one's record.
  if (report.outcome == relay::Outcome::Cancelled) return;
  relay::TourRecord records[3];
  storage::TourRecord stored[3];
  for (int seat = 1; seat <= 2; ++seat) {
    const storage::Result<storage::TourRecord> r = m_storage.tourRecord(report.nick[seat]);
    // Failing on either player stops before anything is computed, so a game is written for both
    // players or for neither.
    if (!r.ok()) {
      if (m_failed) m_failed(report, m_storage.lastError());
      return;
    }
    stored[seat] = r.value;
    // A nick without games starts at the starting rating.
    records[seat] = r.value.games == 0 && r.value.rating == 0
                        ? relay::TourRecord{r.value.score, 0, relay::kStartRating}
                        : relay::TourRecord{r.value.score, r.value.games, r.value.rating};
  }
  // ApplyGame's results are read back from records, so this copy keeps the pre-game values the
  // deltas subtract.
  const relay::TourRecord before[3] = {records[0], records[1], records[2]};
  relay::ApplyGame(report, records[1], records[2]);

  std::vector<storage::TourDelta> deltas;
  for (int seat = 1; seat <= 2; ++seat) {
    storage::TourDelta d;
    d.nick = report.nick[seat];
    const storage::Result<storage::Account> account = m_storage.account(d.nick);
    // Current account data wins; without an account the stored record's country, city and sex are
    // kept, with "1-000", "X" and "M" filling empty ones.
    if (account.ok()) {
      d.country = account.value.country2;
      d.city = account.value.city;
      d.sex = account.value.sex;
    } else {
      d.country = stored[seat].country.isEmpty() ? QStringLiteral("1-000") : stored[seat].country;
      d.city = stored[seat].city.isEmpty() ? QStringLiteral("X") : stored[seat].city;
      d.sex = stored[seat].sex.isEmpty() ? QStringLiteral("M") : stored[seat].sex;
    }
    // Differences rather than absolute values go to storage, so applyTourGame adds them to
    // whatever row it holds.
    d.score = records[seat].score - before[seat].score;
    d.games = records[seat].games - before[seat].games;
    // The stored rating of a new nick is 0: the delta brings it to the
    // starting rating plus the change.
    d.rating = records[seat].rating - stored[seat].rating;
    deltas.push_back(d);
  }
  // Both players' deltas travel together so the single transaction writes them together.
  const storage::Outcome outcome = m_storage.applyTourGame(deltas);
  if (outcome != storage::Outcome::Ok && m_failed)
    m_failed(report, outcome == storage::Outcome::Failed ? m_storage.lastError() : QStringLiteral("invalid record"));
}

}  // namespace server::services
