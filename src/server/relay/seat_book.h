// What the relay needs from the rest of the server: the seat book (who holds
// which seat of which table) and the tournament records (where finished
// games go). Both are abstract so that the relay can be tested on its own
// with the in-memory books of memory_books.h, and the server can plug its
// storage in.
//
// Contract for implementations: the relay calls them on its own thread, one
// call at a time, and expects each call to return promptly (a local database
// query is fine; nothing that waits on the network). They must not call back
// into the relay.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace server::relay {

// A seat as taken through the tournament calls.
struct SeatHolder {
  QString nick;
  // The address the seat was taken from, as the server saw the request (not
  // as the client claims it). Empty when unknown; the relay then binds the
  // seat to whoever names it first.
  QString address;
  // When the seat was taken, milliseconds since the epoch (wall clock, so
  // that several server processes agree).
  qint64 takenAtMs = 0;
};

struct HeldSeat {
  int table = 0;  // 1..
  int seat = 0;   // 1 or 2
  SeatHolder holder;
};

class SeatBook {
 public:
  virtual ~SeatBook() = default;
  // The holder of a seat, or nothing when the seat is free.
  virtual std::optional<SeatHolder> holder(int table, int seat) = 0;
  // Every seat held at the moment, of any table.
  virtual std::vector<HeldSeat> heldSeats() = 0;
  // The holder's program is (or is no longer) connected to the relay. While
  // it stays, the relay repeats "connected" at every seat sweep.
  virtual void markConnected(int table, int seat, bool connected) = 0;
  // Frees the seat if `nick` still holds it; a seat taken meanwhile by
  // somebody else stays theirs. Freeing a free seat does nothing.
  virtual void freeSeat(int table, int seat, const QString& nick) = 0;
};

// How a game ended.
enum class Outcome {
  Completed,  // all 16 deals were played
  Left,       // the loser left the seat during the game ("disA")
  TimedOut,   // the loser's own clock ran out ("TOut")
  Vanished,   // the loser's connection closed during the game
  Silent,     // the loser was to move and sent no move in time
  Cancelled,  // the relay stopped; nobody won and the records stay as they are
};

enum class Result { Win, Draw, Loss };

// One game, as the relay reports it once when it ends. Seats are 1 and 2;
// index 0 of the arrays is unused.
struct GameReport {
  int table = 0;
  QString nick[3];
  // The tournament points each side gains (zero-sum): the match scores of a
  // completed game, the forfeit rule of tour_scoring.h otherwise.
  int points[3] = {0, 0, 0};
  Result result[3] = {Result::Draw, Result::Draw, Result::Draw};
  Outcome outcome = Outcome::Completed;
  int loserSeat = 0;   // 0 for a completed or cancelled game
  int dealsScored = 0; // 0..16
  // The running match scores when the game ended (seat 1, seat 2).
  int matchScore[3] = {0, 0, 0};
};

class TourRecords {
 public:
  virtual ~TourRecords() = default;
  // A finished game; applies it to both nicks' records (tour_scoring.h).
  virtual void recordGame(const GameReport& report) = 0;
};

const char* OutcomeName(Outcome outcome);

}  // namespace server::relay
