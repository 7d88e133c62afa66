// rivlet2-online: a headless client of the companion server. Each run plays
// one scenario against the server and prints one JSON object on stdout; the
// exit code is 0 when the scenario succeeded, 1 when it failed and 2 for a
// usage error. See Usage() for the scenarios.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <optional>

#include "arena.h"
#include "online/calls.h"
#include "online/directory.h"
#include "service_client.h"
#include "tournament_player.h"

namespace {

using onlineclient::ServiceClient;

// Shown by --help and again after each usage error.
const char kUsage[] =
    "usage: rivlet2-online --server URL [--nick NICK --password PASS] SCENARIO [ARGS]\n"
    "\n"
    "Scenarios (each prints one JSON object):\n"
    "  register NICK PASS    create an account (--city, --country, --country-code, --sex)\n"
    "  login                 sign in and read the game record and its world place\n"
    "  counted-match         pre-charge the stake, play one match of --engine (default\n"
    "                        classic) against the classic computer, finish with its points\n"
    "  submit-cycle          submit a cycle score (--score) to lists 14 and 314, read them back\n"
    "  chat TEXT             read the chat, post TEXT as the next message, read it back\n"
    "  tournament --table K  take a seat (--seat, default 1), play a whole game through the\n"
    "                        relay with --engine, read the tournament rating after\n"
    "  seat --table K        take a seat (--seat) and leave it held; with --leave, free it\n"
    "  tables                read the lobby's tables: who sits where\n";

// Settings shared by every scenario. client points at the ServiceClient that main owns for the
// whole run.
struct Context {
  ServiceClient* client = nullptr;
  QString nick, password, city, country, countryCode;
  QChar sex = u'M';
  std::string engine = "classic";
  quint64 seed = 0;
};

// Takes the partly filled result by value, so fields already set stay in the failure output.
QJsonObject Fail(QJsonObject out, const QString& error) {
  out[QStringLiteral("ok")] = false;
  out[QStringLiteral("error")] = error;
  return out;
}

// Empty on success. On a transport error it gives the error's name from TransportErrorName, a
// colon, then the error text.
QString TransportText(const online::HttpResult& r) {
  return r.ok ? QString() : QStringLiteral("%1: %2").arg(QLatin1String(online::TransportErrorName(r.error)), r.errorText);
}

QJsonObject GameRecordJson(const online::GameRecord& g) {
  return {{"games", g.games}, {"score", g.score}, {"cycles", g.cycles}, {"rating", g.rating},
          {"best", g.best}, {"games_in_cycle", g.gamesInCycle}};
}

// Signs in and returns the account. A transport failure and a refused sign-in put different texts
// into *error.
std::optional<online::User> LogIn(Context& c, QString* error) {
  const std::string nick = c.nick.toStdString(), password = c.password.toStdString();
  const online::HttpResult r = c.client->call(online::BuildLogInRequest(nick, password));
  if (!r.ok) {
    *error = TransportText(r);
    return std::nullopt;
  }
  // The reply is read against the same nick and password that were sent.
  const online::Reading<online::User> user = online::ReadLogInReply(r.body, nick, password);
  if (!user.ok) {
    *error = QStringLiteral("sign-in refused");
    return std::nullopt;
  }
  return user.value;
}

// Reads the account's game record, handing previous to the reply reader. A transport error or an
// unreadable reply fills *error and gives nullopt.
std::optional<online::GameRecord> ReadGameRecord(Context& c, const online::GameRecord& previous, QString* error) {
  const online::HttpResult r =
      c.client->call(online::BuildReadGameRecordRequest(c.nick.toStdString(), c.password.toStdString()));
  if (!r.ok) {
    *error = TransportText(r);
    return std::nullopt;
  }
  const online::Reading<online::GameRecord> record = online::ReadGameRecordReply(r.body, previous);
  if (!record.ok) {
    *error = QStringLiteral("game record unreadable");
    return std::nullopt;
  }
  return record.value;
}

// Saves with up to two retries after 2 and 3 seconds, as the game does.
bool SaveGameRecord(Context& c, const online::GameRecord& record, int* attempts) {
  const online::Request request =
      online::BuildSaveGameRecordRequest(c.nick.toStdString(), c.password.toStdString(), record);
  // Three attempts: the first at once, then after 2 s and after 3 s more, so a save that keeps
  // failing sleeps about 5 s. *attempts ends as the number of calls made.
  const int waitsMs[] = {0, 2000, 3000};
  for (int i = 0; i < 3; ++i) {
    if (waitsMs[i]) QThread::msleep(waitsMs[i]);
    *attempts = i + 1;
    const online::HttpResult r = c.client->call(request);
    // A save counts only when the transport worked and the reply reads as ok; anything else is
    // tried again.
    if (r.ok && online::ReadOkReply(r.body)) return true;
  }
  return false;
}

// Creates the account from the NICK and PASS arguments; --nick and --password play no part here.
QJsonObject Register(Context& c, const QString& nick, const QString& password) {
  QJsonObject out{{"scenario", "register"}, {"nick", nick}};
  online::User user;
  user.nick = nick.toStdString();
  user.password = password.toStdString();
  user.city = c.city.toStdString();
  user.countryName = c.country.toStdString();
  user.countryCode = c.countryCode.toStdString();
  user.sex = c.sex;
  user.email = nick.toLower().toStdString() + "@example.org";
  // Today's date in day.month.year form.
  user.registered = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
  user.reserved1 = user.reserved2 = user.reserved3 = "xxx";
  const online::HttpResult r = c.client->call(online::BuildCreateAccountRequest(user));
  if (!r.ok) return Fail(out, TransportText(r));
  const online::AccountCreation result = online::ReadCreateAccountReply(r.body);
  // Indexed by the enum's value, so this order must follow AccountCreation: created, nick_taken,
  // refused.
  const char* names[] = {"created", "nick_taken", "refused"};
  out[QStringLiteral("result")] = names[static_cast<int>(result)];
  out[QStringLiteral("ok")] = result == online::AccountCreation::Created;
  return out;
}

// Signs in, then reads the account, the game record and the world place of the record's rating.
QJsonObject Login(Context& c) {
  QJsonObject out{{"scenario", "login"}, {"nick", c.nick}};
  QString error;
  const std::optional<online::User> user = LogIn(c, &error);
  if (!user) return Fail(out, error);
  out[QStringLiteral("account")] = QJsonObject{{"city", QString::fromStdString(user->city)},
                                               {"country", QString::fromStdString(user->countryName)},
                                               {"country_code", QString::fromStdString(user->countryCode)},
                                               {"sex", QString(user->sex)},
                                               {"registered", QString::fromStdString(user->registered)}};
  const std::optional<online::GameRecord> record = ReadGameRecord(c, {}, &error);
  if (!record) return Fail(out, error);
  out[QStringLiteral("game_record")] = GameRecordJson(*record);
  const online::HttpResult place = c.client->call(online::BuildReadRatingPlaceRequest(record->rating));
  // −1 when the place can't be read, whether the transport failed or the reply was unreadable.
  out[QStringLiteral("place")] = place.ok ? online::ReadNumberReply(place.body).value_or(-1) : -1;
  out[QStringLiteral("ok")] = true;
  return out;
}

// Pre-charges the stake, plays one match locally with the arena, then saves the finished record in
// place of the charged one.
QJsonObject CountedMatch(Context& c) {
  QJsonObject out{{"scenario", "counted-match"}, {"nick", c.nick}, {"engine", QString::fromStdString(c.engine)}};
  QString error;
  const std::optional<online::User> user = LogIn(c, &error);
  if (!user) return Fail(out, error);

  // Pre-charge: the game counts as lost with the stake until it is finished.
  const std::optional<online::GameRecord> before = ReadGameRecord(c, {}, &error);
  if (!before) return Fail(out, error);
  const int n = before->games + 1;
  const double m = n - 1;
  online::GameRecord charged = *before;
  charged.games = n;
  // The rating is games/30 plus a mean per game, and the pre-charge adds a game worth −200. With 9
  // games at rating 10: n = 10, m = 9, and (9 × (10 − 0.3) − 200) / 10 + 10/30 ≈ −10.94.
  charged.rating = (m * (before->rating - m / 30.0) - 200.0) / n + n / 30.0;
  // The charged record clears the cycle progress; the finish restores it from the record read
  // before.
  charged.gamesInCycle = 0;
  charged.score = 0;
  int attempts = 0;
  // If the pre-charge can't be saved, the run ends before any match is played.
  if (!SaveGameRecord(c, charged, &attempts)) return Fail(out, QStringLiteral("pre-charge not saved"));
  out[QStringLiteral("old_rating")] = before->rating;
  out[QStringLiteral("precharged_rating")] = charged.rating;

  // One match of the engine (the user's seat) against the classic computer.
  arena::ArenaOptions match;
  // Seat 1 is the classic computer and seat 2 the chosen engine, so the user's points are
  // score[2].
  match.engine1 = "classic";
  match.engine2 = c.engine;
  match.matches = 1;
  match.seed = c.seed;
  match.threads = 1;
  const arena::ArenaResult played = arena::RunArena(match);
  // An arena error ends the run after the pre-charge was saved, so the stake stays on the server.
  if (!played.error.empty()) return Fail(out, QString::fromStdString(played.error));
  // With one match, the mean is that match's points, rounded to an integer.
  const int points = static_cast<int>(std::lround(played.score[2].mean));
  out[QStringLiteral("points")] = points;

  // Finish: the stake comes back and the real points count.
  const int k = before->gamesInCycle;
  const int cycleScore = before->score + points;
  // Read again so that the finish builds on what the server holds after the pre-charge.
  const std::optional<online::GameRecord> read = ReadGameRecord(c, *before, &error);
  if (!read) return Fail(out, error);
  online::GameRecord finished = *read;
  const double games = read->games;
  // Takes the stake back and counts the real points. With 10 games at ≈ −10.94 and 5 points: 10 ×
  // (−10.94 − 0.333) + 200 + 5 = 92.3, divided by 10 is 9.23, plus 0.333 ≈ 9.56. That equals a
  // plain tenth game worth 5.
  finished.rating = games / 30.0 + (games * (read->rating - games / 30.0) + 200.0 + points) / games;
  // The 30th game closes the cycle: k = 29 beforehand gives k + 1 = 30.
  const bool cycleDone = k + 1 >= 30;
  if (cycleDone) {
    // Closing a cycle may raise best, adds one to cycles and starts the progress over.
    finished.best = std::max(finished.best, cycleScore);
    finished.cycles += 1;
    finished.gamesInCycle = 0;
    finished.score = 0;
  } else {
    finished.gamesInCycle = k + 1;
    finished.score = cycleScore;
  }
  // Saved with the same retries as the pre-charge; attempts now holds this save's count.
  if (!SaveGameRecord(c, finished, &attempts)) return Fail(out, QStringLiteral("finish not saved"));
  // Read once more, so the output shows what the server actually holds.
  const std::optional<online::GameRecord> after = ReadGameRecord(c, *read, &error);
  if (!after) return Fail(out, error);
  out[QStringLiteral("new_rating")] = after->rating;
  out[QStringLiteral("game_record")] = GameRecordJson(*after);
  out[QStringLiteral("cycle_completed")] = cycleDone;
  // A cycle score is submitted only when this game closed the cycle, and only to the account list.
  if (cycleDone) {
    online::RecordSubmission s;
    s.listId = online::kAccountListId;
    s.nick = user->nick;
    s.city = user->city;
    s.country = user->countryName;
    s.score = cycleScore;
    s.r7 = QString(user->sex).toStdString();
    s.r9 = s.r10 = "#";
    const online::HttpResult r = c.client->call(online::BuildSubmitRecordRequest(s));
    out[QStringLiteral("account_list_place")] = r.ok ? online::ReadNumberReply(r.body).value_or(-1) : -1;
  }
  // The server must hold what was saved: n games and the finished rating.
  const bool consistent = after->games == n && std::abs(after->rating - finished.rating) < 1e-6;
  out[QStringLiteral("ok")] = consistent;
  if (!consistent) out[QStringLiteral("error")] = QStringLiteral("the server's record differs from the one saved");
  return out;
}

// Rows whose nick is "#" are left out.
QJsonArray RowsJson(const std::vector<online::RecordRow>& rows) {
  QJsonArray list;
  for (const online::RecordRow& row : rows)
    if (row.nick != "#")
      list.append(QJsonObject{{"place", row.place}, {"score", row.score}, {"nick", QString::fromStdString(row.nick)},
                              {"city", QString::fromStdString(row.city)}, {"text", QString::fromStdString(row.r10)}});
  return list;
}

// Submits one score to the desktop list and the account list. For each list it then reads back the
// top rows, the count and the account's own rows.
QJsonObject SubmitCycle(Context& c, int score) {
  QJsonObject out{{"scenario", "submit-cycle"}, {"nick", c.nick}, {"score", score}};
  QString error;
  const std::optional<online::User> user = LogIn(c, &error);
  if (!user) return Fail(out, error);
  bool ok = true;
  // Each list's figures go under its own id as the key.
  for (const int list : {online::kDesktopListId, online::kAccountListId}) {
    QJsonObject entry;
    online::RecordSubmission s;
    s.listId = list;
    s.nick = user->nick;
    s.city = user->city;
    // The desktop list carries the passport's country code, the account
    // list the account's country name.
    s.country = list == online::kDesktopListId ? user->countryCode : user->countryName;
    s.score = score;
    s.r7 = QString(user->sex).toStdString();
    s.r9 = s.r10 = "#";
    const online::HttpResult submitted = c.client->call(online::BuildSubmitRecordRequest(s));
    // −1 when the submission's place can't be read.
    const int place = submitted.ok ? online::ReadNumberReply(submitted.body).value_or(-1) : -1;
    entry[QStringLiteral("place")] = place;
    const online::HttpResult rows = c.client->call(online::BuildReadRecordsRequest(list));
    const online::Reading<std::vector<online::RecordRow>> read =
        online::ReadRecordsReply(rows.ok ? rows.body : QByteArray(), list);
    entry[QStringLiteral("top")] = RowsJson(read.value);
    const online::HttpResult count = c.client->call(online::BuildReadRecordCountRequest(list));
    entry[QStringLiteral("count")] = count.ok ? online::ReadNumberReply(count.body).value_or(-1) : -1;
    const online::HttpResult own = c.client->call(online::BuildReadOwnRecordsRequest(list, s.nick, s.city));
    const online::Reading<std::vector<online::RecordRow>> ownRows =
        online::ReadRecordsReply(own.ok ? own.body : QByteArray(), list);
    bool found = false;
    // Found when any of the account's own rows has its nick and the submitted score.
    for (const online::RecordRow& row : ownRows.value) found |= row.nick == s.nick && row.score == score;
    entry[QStringLiteral("own_found")] = found;
    // Each list must give a positive place, a readable top list and the own row. One failure on
    // either list fails the whole scenario.
    ok = ok && place > 0 && rows.ok && read.ok && found;
    out[QString::number(list)] = entry;
  }
  out[QStringLiteral("ok")] = ok;
  return out;
}

// Chat text travels with "_" for every character outside the allowed set.
std::string ChatSafe(const QString& text) {
  // Latin letters, the basic Cyrillic letters А to я, Ё, ё and digits also pass unchanged.
  static const QString allowed = QStringLiteral("!(),-.@_");
  QString safe;
  for (const QChar ch : text) {
    const bool latin = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
    const bool cyrillic = (ch >= u'\u0410' && ch <= u'\u044F') || ch == u'\u0401' || ch == u'\u0451';
    // "Hi there!" becomes "Hi_there!", since the space is outside the set.
    safe += latin || cyrillic || ch.isDigit() || allowed.contains(ch) ? ch : u'_';
  }
  // Cut to 80 characters after replacement, so a 100-character text keeps its first 80.
  return safe.left(80).toStdString();
}

// Posts a message numbered one above the newest, then checks that it reads back with a larger
// number.
QJsonObject Chat(Context& c, const QString& text) {
  QJsonObject out{{"scenario", "chat"}, {"nick", c.nick}};
  QString error;
  const std::optional<online::User> user = LogIn(c, &error);
  if (!user) return Fail(out, error);
  // Read first, to learn the newest message number.
  const online::HttpResult before = c.client->call(online::BuildReadRecordsRequest(online::kChatListId));
  if (!before.ok) return Fail(out, TransportText(before));
  const online::Reading<std::vector<online::RecordRow>> rows =
      online::ReadRecordsReply(before.body, online::kChatListId);
  // The first row's score is taken as the newest number. An empty chat gives 0, so the first
  // message is numbered 1.
  const int newest = rows.value.empty() ? 0 : rows.value.front().score;
  online::RecordSubmission s;
  s.listId = online::kChatListId;
  s.nick = user->nick;
  s.city = user->city;
  s.country = user->countryCode;
  // A newest of 41 gives 42.
  s.score = newest + 1;
  s.r7 = QString(user->sex).toStdString();
  const QDateTime now = QDateTime::currentDateTime();
  // Time, date and a fixed suffix. ChatSafe turns the colon into "_", giving hh_mm_dd.MM.yyyy_
  // followed by the suffix.
  s.r9 = ChatSafe(now.toString(QStringLiteral("hh:mm")) + QLatin1Char('_') +
                  now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("_Rivlet-Duo"));
  s.r10 = ChatSafe(text);
  const online::HttpResult sent = c.client->call(online::BuildSubmitRecordRequest(s));
  if (!sent.ok) return Fail(out, TransportText(sent));
  out[QStringLiteral("newest_before")] = newest;
  out[QStringLiteral("reply_place")] = online::ReadNumberReply(sent.body).value_or(-1);
  const online::HttpResult after = c.client->call(online::BuildReadRecordsRequest(online::kChatListId));
  if (!after.ok) return Fail(out, TransportText(after));
  const online::Reading<std::vector<online::RecordRow>> readBack =
      online::ReadRecordsReply(after.body, online::kChatListId);
  int number = -1;
  for (const online::RecordRow& row : readBack.value)
    if (row.nick == s.nick && row.r10 == s.r10) {
      number = row.score;
      break;
    }
  out[QStringLiteral("message_number")] = number;
  out[QStringLiteral("sent_text")] = QString::fromStdString(s.r10);
  // Passes only when the message reads back with a number above the newest seen before posting.
  out[QStringLiteral("ok")] = number > newest;
  if (number <= newest) out[QStringLiteral("error")] = QStringLiteral("the message was not read back as the newest");
  return out;
}

QJsonObject TourRatingJson(const online::TourRating& r) {
  return {{"score", r.score}, {"games", r.games}, {"rating", r.rating}};
}

// Empty on a transport error or an unreadable reply, with no way to tell which.
std::optional<online::TourRating> ReadTourRating(Context& c) {
  const online::HttpResult r = c.client->call(online::BuildReadTourRatingRequest(online::kGameId, c.nick.toStdString()));
  if (!r.ok) return std::nullopt;
  const online::Reading<online::TourRating> rating = online::ReadTourRatingReply(r.body);
  if (!rating.ok) return std::nullopt;
  return rating.value;
}

// Signs in, checks that the tournament server is on and finds the relay from table 1's entry. Then
// it takes the seat, plays one game through the relay and polls for the updated tournament rating.
QJsonObject Tournament(Context& c, int table, int seat, const QString& relayHostOverride, int relayBaseOverride,
                       int seatWaitMs) {
  QJsonObject out{{"scenario", "tournament"}, {"nick", c.nick}, {"table", table}, {"seat", seat}};
  // Checked before signing in, so a bad table or seat costs no call.
  if (table < 1 || table > 10 || (seat != 1 && seat != 2)) return Fail(out, QStringLiteral("table 1..10, seat 1 or 2"));
  QString error;
  const std::optional<online::User> user = LogIn(c, &error);
  if (!user) return Fail(out, error);
  const std::optional<online::TourRating> before = ReadTourRating(c);
  // Without a rating read beforehand, the seat request carries no score, games or rating. The
  // polling below then stops at the first readable rating.
  if (before) out[QStringLiteral("before")] = TourRatingJson(*before);

  const online::HttpResult info = c.client->call(online::BuildReadServerInfoRequest());
  const online::Reading<online::ServerInfo> server =
      online::ReadServerInfoReply(info.ok ? info.body : QByteArray());
  // Recorded even when the server turns out to be off.
  out[QStringLiteral("server_state")] = QString(server.value.state);
  const online::HttpResult tables = c.client->call(online::BuildReadTablesRequest());
  const online::Reading<std::array<online::Table, 10>> read =
      online::ReadTablesReply(tables.ok ? tables.body : QByteArray());
  // State Y is required; without it, or when either read failed, the run stops here.
  if (!info.ok || !tables.ok || server.value.state != u'Y') return Fail(out, QStringLiteral("tournament server off"));

  // The relay: table 1's address, its port less one as the base.
  QString relayHost = QString::fromStdString(read.value[0].ip);
  // Table K's relay port is base + K, and table 1's entry gives base + 1. A table-1 port of 8101
  // means base 8100, so table 3 uses 8103.
  int relayBase = read.value[0].port - 1;
  if (relayHost.isEmpty() || relayHost == QLatin1String("0.0.0.0") || relayHost == QLatin1String("X"))
    relayHost = c.client->server().host();
  // Command-line overrides win over the tables; the base override is −1 when absent.
  if (!relayHostOverride.isEmpty()) relayHost = relayHostOverride;
  if (relayBaseOverride >= 0) relayBase = relayBaseOverride;
  // A base of 0 or below leaves no usable port, whether it came from the tables or an override.
  if (relayBase <= 0) return Fail(out, QStringLiteral("no relay port in the tables"));
  out[QStringLiteral("relay")] = QStringLiteral("%1:%2").arg(relayHost).arg(relayBase + table);

  // The client's own address as the server reports it; when that fails, a loopback address is
  // sent.
  const online::HttpResult own = c.client->get(c.client->ownAddressUrl());
  online::SeatRequest take;
  take.table = table;
  take.seat = seat;
  // Action 1 takes a seat and 0 frees it, as in Seat.
  take.action = 1;
  take.client.nick = user->nick;
  take.client.city = user->city;
  take.client.country = user->countryName;
  take.client.sex = user->sex;
  take.client.ip = own.ok ? online::ReadOwnAddressReply(own.body) : std::string("127.0.0.1\r\n");
  if (before) {
    take.client.score = before->score;
    take.client.games = before->games;
    take.client.rating = before->rating;
  }
  // Seat 2 can only be taken once seat 1 is: keep trying for a while, so
  // that two clients started together meet.
  QElapsedTimer waited;
  waited.start();
  online::SeatResult seated;
  // At least one attempt is made even with a zero wait; after that, one every 250 ms until Done or
  // until seatWaitMs have passed.
  for (;;) {
    const online::HttpResult r = c.client->call(online::BuildTakeSeatRequest(take));
    // A transport failure becomes a default, non-Done answer and is tried again.
    seated = r.ok ? online::ReadTakeSeatReply(r.body) : online::SeatResult{};
    if (seated.answer == online::SeatAnswer::Done || waited.elapsed() >= seatWaitMs) break;
    QThread::msleep(250);
  }
  // Taken means someone else holds the seat. Any other non-Done answer, including running out of
  // wait, reports the seat as not taken.
  if (seated.answer != online::SeatAnswer::Done)
    return Fail(out, seated.answer == online::SeatAnswer::Taken ? QStringLiteral("the seat is somebody else's")
                                                                 : QStringLiteral("seat not taken"));

  onlineclient::TournamentOptions options;
  options.host = relayHost;
  options.port = static_cast<quint16>(relayBase + table);
  options.seat = seat;
  options.engine = c.engine;
  options.seed = c.seed;
  onlineclient::TournamentPlayer player(options);
  QEventLoop loop;
  QObject::connect(&player, &onlineclient::TournamentPlayer::finished, &loop, &QEventLoop::quit);
  player.start();
  // Waits only if the game is still running after start.
  if (!player.done()) loop.exec();
  const onlineclient::TournamentResult& result = player.result();
  out[QStringLiteral("outcome")] = QLatin1String(onlineclient::TournamentOutcomeName(result.outcome));
  out[QStringLiteral("deals")] = result.deals;
  out[QStringLiteral("match_score")] = QJsonObject{{"1", result.score[1]}, {"2", result.score[2]}};
  out[QStringLiteral("moves_sent")] = result.movesSent;
  out[QStringLiteral("moves_received")] = result.movesReceived;
  out[QStringLiteral("unexpected_frames")] = result.unexpectedFrames;
  // Present only when the player reported an error text.
  if (!result.error.isEmpty()) out[QStringLiteral("relay_error")] = result.error;

  // The relay reports the game when it ends; give storage a moment.
  std::optional<online::TourRating> after;
  // Up to 20 reads 100 ms apart, about 2 s. Stops when the game count has grown, or at the first
  // readable rating if none was read before.
  for (int i = 0; i < 20; ++i) {
    after = ReadTourRating(c);
    if (after && before && after->games > before->games) break;
    if (after && !before) break;
    QThread::msleep(100);
  }
  if (after) out[QStringLiteral("after")] = TourRatingJson(*after);
  // A game counts as played only when it completed all 16 deals.
  const bool played = result.outcome == onlineclient::TournamentOutcome::Completed && result.deals == 16;
  // ok needs a played game and a rating readable afterwards; that rating need not have grown.
  out[QStringLiteral("ok")] = played && after.has_value();
  if (!played) out[QStringLiteral("error")] = QStringLiteral("the game did not complete");
  else if (!after) out[QStringLiteral("error")] = QStringLiteral("tournament rating unreadable after the game");
  return out;
}

// Takes (or with `leave` frees) a seat and returns; the seat stays held
// until its lease runs out, as for a player who never reaches the relay.
QJsonObject Seat(Context& c, int table, int seat, bool leave) {
  QJsonObject out{{"scenario", "seat"}, {"nick", c.nick}, {"table", table}, {"seat", seat}, {"leave", leave}};
  if (table < 1 || table > 10 || (seat != 1 && seat != 2)) return Fail(out, QStringLiteral("table 1..10, seat 1 or 2"));
  QString error;
  const std::optional<online::User> user = LogIn(c, &error);
  if (!user) return Fail(out, error);
  online::SeatRequest request;
  request.table = table;
  request.seat = seat;
  request.action = leave ? 0 : 1;
  // Freeing a seat sends the nick X, the same mark Tables shows for an empty seat.
  request.client.nick = leave ? std::string("X") : user->nick;
  request.client.city = user->city;
  request.client.country = user->countryName;
  request.client.sex = user->sex;
  // A fixed loopback address, whereas Tournament asks the server for its own address first.
  request.client.ip = "127.0.0.1\r\n";
  const online::HttpResult r = c.client->call(online::BuildTakeSeatRequest(request));
  if (!r.ok) return Fail(out, TransportText(r));
  const online::SeatResult answer = online::ReadTakeSeatReply(r.body);
  const bool done = answer.answer == online::SeatAnswer::Done;
  // Any answer other than Done or Taken, including an unreadable reply, is reported as failed.
  out[QStringLiteral("answer")] = done ? QStringLiteral("done")
                                  : answer.answer == online::SeatAnswer::Taken ? QStringLiteral("taken")
                                                                               : QStringLiteral("failed");
  out[QStringLiteral("ok")] = done;
  return out;
}

// The lobby's view: {"1": ["nick at seat 1", "nick at seat 2"], ...}, "X"
// for an empty seat.
QJsonObject Tables(Context& c) {
  // Needs no account. Entry k−1 of the list becomes the key "k".
  QJsonObject out{{"scenario", "tables"}};
  const online::HttpResult r = c.client->call(online::BuildReadTablesRequest());
  if (!r.ok) return Fail(out, TransportText(r));
  const online::Reading<std::array<online::Table, 10>> read = online::ReadTablesReply(r.body);
  if (!read.ok) return Fail(out, QStringLiteral("table list unreadable"));
  QJsonObject tables;
  for (int k = 0; k < 10; ++k)
    tables[QString::number(k + 1)] = QJsonArray{QString::fromStdString(read.value[k].seats[0].nick),
                                                QString::fromStdString(read.value[k].seats[1].nick)};
  out[QStringLiteral("tables")] = tables;
  out[QStringLiteral("ok")] = true;
  return out;
}

}  // namespace

// Checks the server, scenario and engine, fills the shared context, discovers the directory and
// runs one scenario. Exit 2 is a usage error; otherwise the result's ok gives 0 or 1.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("rivlet2-online"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kUsage));
  parser.addHelpOption();
  const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Server address (http or https)."),
                                  QStringLiteral("URL"));
  const QCommandLineOption nick(QStringLiteral("nick"), QStringLiteral("Account nick."), QStringLiteral("NICK"));
  const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Account password."),
                                    QStringLiteral("PASS"));
  const QCommandLineOption city(QStringLiteral("city"), QStringLiteral("City at registration."),
                                QStringLiteral("CITY"), QStringLiteral("Moscow"));
  const QCommandLineOption country(QStringLiteral("country"), QStringLiteral("Country short name."),
                                   QStringLiteral("NAME"), QStringLiteral("Russia"));
  const QCommandLineOption countryCode(QStringLiteral("country-code"), QStringLiteral("Country code."),
                                       QStringLiteral("CODE"), QStringLiteral("1-001"));
  const QCommandLineOption sex(QStringLiteral("sex"), QStringLiteral("M or W."), QStringLiteral("SEX"),
                               QStringLiteral("M"));
  const QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("Engine that plays (default classic)."),
                                  QStringLiteral("ENGINE"), QStringLiteral("classic"));
  const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the engine (0: the clock)."),
                                QStringLiteral("S"), QStringLiteral("0"));
  const QCommandLineOption score(QStringLiteral("score"), QStringLiteral("Cycle score to submit."),
                                 QStringLiteral("N"), QStringLiteral("120"));
  const QCommandLineOption table(QStringLiteral("table"), QStringLiteral("Tournament table 1..10."),
                                 QStringLiteral("K"), QStringLiteral("1"));
  const QCommandLineOption seat(QStringLiteral("seat"), QStringLiteral("Seat 1 or 2."), QStringLiteral("N"),
                                QStringLiteral("1"));
  const QCommandLineOption relayHost(QStringLiteral("relay-host"),
                                     QStringLiteral("Relay address instead of the one the tables give."),
                                     QStringLiteral("ADDR"));
  const QCommandLineOption relayBase(QStringLiteral("relay-base-port"),
                                     QStringLiteral("Relay base port instead of the one the tables give."),
                                     QStringLiteral("N"));
  const QCommandLineOption seatWait(QStringLiteral("seat-wait"),
                                    QStringLiteral("Seconds to keep trying to take the seat (default 30)."),
                                    QStringLiteral("S"), QStringLiteral("30"));
  const QCommandLineOption leave(QStringLiteral("leave"), QStringLiteral("seat: free the seat instead."));
  parser.addOptions({server, nick, password, city, country, countryCode, sex, engine, seed, score, table, seat,
                     relayHost, relayBase, seatWait, leave});
  parser.addPositionalArgument(QStringLiteral("scenario"), QStringLiteral("What to do."));
  parser.process(app);

  const QStringList args = parser.positionalArguments();
  auto usage = [](const char* message) {
    std::fprintf(stderr, "rivlet2-online: %s\n%s", message, kUsage);
    return 2;
  };
  // --server has no default and must be set; http and https are both accepted.
  const QUrl url(parser.value(server));
  if (!parser.isSet(server) || !url.isValid() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
    return usage("--server needs an http or https address");
  if (args.isEmpty()) return usage("no scenario");
  // The engine is checked for every scenario, even those that play no game.
  if (!arena::KnownEngine(parser.value(engine).toStdString())) return usage("unknown engine");

  ServiceClient client(url);
  Context c;
  c.client = &client;
  c.nick = parser.value(nick);
  c.password = parser.value(password);
  c.city = parser.value(city);
  c.country = parser.value(country);
  c.countryCode = parser.value(countryCode);
  // Any value starting with W gives W; everything else, lowercase w included, gives M.
  c.sex = parser.value(sex).startsWith(QLatin1Char('W')) ? u'W' : u'M';
  c.engine = parser.value(engine).toStdString();
  c.seed = parser.value(seed).toULongLong();
  // Seed 0 means the current time in milliseconds, so runs differ unless --seed is given.
  if (c.seed == 0) c.seed = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());

  const QString scenario = args.first();
  // Only register and tables run without --nick and --password.
  const bool needsAccount = scenario != QLatin1String("register") && scenario != QLatin1String("tables");
  if (needsAccount && (c.nick.isEmpty() || c.password.isEmpty())) return usage("--nick and --password are needed");

  QString directoryError;
  // Discovery runs before every scenario. A failure doesn't stop the run; it only shows in the
  // directory field.
  const bool discovered = client.discover(&directoryError);

  QJsonObject out;
  if (scenario == QLatin1String("register")) {
    // register needs exactly NICK and PASS after the scenario name; any other count is refused.
    if (args.size() != 3) return usage("register NICK PASS");
    out = Register(c, args[1], args[2]);
  } else if (scenario == QLatin1String("login")) {
    out = Login(c);
  } else if (scenario == QLatin1String("counted-match")) {
    out = CountedMatch(c);
  } else if (scenario == QLatin1String("submit-cycle")) {
    out = SubmitCycle(c, parser.value(score).toInt());
  } else if (scenario == QLatin1String("chat")) {
    if (args.size() != 2) return usage("chat TEXT");
    out = Chat(c, args[1]);
  } else if (scenario == QLatin1String("tournament")) {
    bool baseOk = false;
    // The base port counts only when the option is set and parses as a number; otherwise −1 tells
    // Tournament to take it from the tables.
    const int base = parser.value(relayBase).toInt(&baseOk);
    out = Tournament(c, parser.value(table).toInt(), parser.value(seat).toInt(), parser.value(relayHost),
                     parser.isSet(relayBase) && baseOk ? base : -1, parser.value(seatWait).toInt() * 1000);
  } else if (scenario == QLatin1String("seat")) {
    out = Seat(c, parser.value(table).toInt(), parser.value(seat).toInt(), parser.isSet(leave));
  } else if (scenario == QLatin1String("tables")) {
    out = Tables(c);
  } else {
    return usage("unknown scenario");
  }
  // Added to every result, failed or not: "read", or the discovery error text.
  out[QStringLiteral("directory")] = discovered ? QStringLiteral("read") : directoryError;
  std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
  // A result without ok counts as failed.
  return out.value(QStringLiteral("ok")).toBool() ? 0 : 1;
}
