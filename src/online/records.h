// The records that the online service calls fill or send: the club account,
// its public profile and game record, rows of the rating, records and chat
// lists, tournament tables and players, the statistics counters and the
// tournament server's state.
//
// Plain values; text is UTF-8 (converted to and from Windows-1251 only by the
// wire functions), a one-character field is a QChar. The initial values that
// the reply readers start from are documented with each reader in calls.h.
#pragma once

#include <QChar>

#include <array>
#include <string>

namespace online {

// The public profile, in the order the program keeps it (the wire order puts
// the website before the messenger name; see calls.h).
struct Profile {
  std::string name1, name2, about, telephone, publicEmail, messenger, website;
  std::string ok, vk, telegram, facebook, twitter, instagram, youtube;
  bool operator==(const Profile&) const = default;
};

// The club account of the local player.
struct User {
  std::string nick;
  std::string password;         // plain, in memory only
  std::string city;
  std::string countryName;      // short name from the country tables
  std::string countryCode;      // continent digit, "-", three-digit index
  QChar sex = u'M';             // 'M' or 'W'
  std::string email;
  std::string registered = "00.00.0000";
  std::string reserved1, reserved2, reserved3;
  int reserved4 = 0, reserved5 = 0, reserved6 = 0;
  std::string passwordCipher;   // as kept in the player file; never on the wire
  Profile profile;
  bool operator==(const User&) const = default;
};

// The account's game record; only the fields that travel are kept here.
struct GameRecord {
  int games = 0;            // games counted
  int score = 0;            // score of the current cycle
  int cycles = 0;           // completed cycles
  double rating = 0.0;
  QChar playingNow = u'N';
  int reserved1 = 0;
  std::string reserved2 = "#";
  int place = 0;            // world place by rating
  int best = 0;             // best cycle score
  int gamesInCycle = 0;
  bool operator==(const GameRecord&) const = default;
};

// One row of the account rating list.
struct TopRow {
  std::string nick, city;
  std::string countryName;  // sent before the code; shown by nobody
  std::string country;      // the country code, used to draw the flag
  QChar sex = u'M';
  double rating = 0.0;
  bool operator==(const TopRow&) const = default;
};

// One row of a world-records list, one row of the tournament top list, or
// one chat message (text in `r10`, "_" for every space).
struct RecordRow {
  int rid = 0;
  int gid = 0;
  int score = 0;
  std::string nick = "#", country = "#", city = "#";
  std::string r07 = "#", r08 = "#", r09 = "#", r10 = "#*";
  int place = 0;
  bool operator==(const RecordRow&) const = default;
};

// One seat of a tournament table; an empty seat has the nick "X".
struct Seat {
  std::string nick = "X";
  int score = 0, games = 0, rating = 0;
  std::string country = "X", city = "X", sex = "M", ip = "X";
  bool operator==(const Seat&) const = default;
};

// One tournament table with two seats.
struct Table {
  std::string ip = "0.0.0.0";
  int port = 0;
  std::string free = "X";
  int r1 = 0;
  std::string r2 = "X";
  std::array<Seat, 2> seats;
  bool operator==(const Table&) const = default;
};

// One tournament player, as sent to take a seat and as read back.
struct Client {
  std::string nick;
  int score = 0, games = 0, rating = 0;
  std::string country, city;
  QChar sex = u'M';
  std::string ip;
  bool operator==(const Client&) const = default;
};

// The world statistics counters of the game.
struct Stats {
  int gid = 0;
  int stat1 = 0, stat2 = 0, stat3 = 0;
  std::string stat4;
  std::array<int, 12> statX{};
  int statY = 0;
  std::string statZ;
  bool operator==(const Stats&) const = default;
};

// The tournament server's state character ('X' when unknown) and its message
// to the players (spaces as they are; the wire carries them as "_").
struct ServerInfo {
  QChar state = u'X';
  std::string message;
  bool operator==(const ServerInfo&) const = default;
};

}  // namespace online
