/*
 * Fills an empty storage with a sample world: accounts with game records, profiles and
 * account-list records, passport players on the desktop and mobile lists, a chat conversation,
 * statistics, tournament records, a server message and the news number. Every random choice comes
 * from one std::mt19937 seeded with seed. The fill refuses a database that already holds accounts,
 * and it returns false with the storage's error at the first write that fails.
 */
#include "server/services/demo.h"

#include <QDateTime>

#include <random>

#include "server/services/services.h"

namespace server::services {
namespace {

// One city with the country name and the code used in the records, taken unchanged from the table.
struct Place {
  const char* city;
  const char* countryName;  // short name of the country tables
  const char* countryCode;
};

// Cities in Latin and in Cyrillic letters, as players type them.
constexpr Place kPlaces[] = {
    {"Moscow", "Russia", "1-001"},        {"Москва", "Russia", "1-001"},
    {"Санкт-Петербург", "Russia", "1-001"}, {"Kazan", "Russia", "1-001"},
    {"Новосибирск", "Russia", "1-001"},   {"Екатеринбург", "Russia", "1-001"},
    {"Samara", "Russia", "1-001"},        {"Минск", "Belarus", "1-005"},
    {"Kyiv", "Ukraine", "1-046"},         {"Одесса", "Ukraine", "1-046"},
    {"Riga", "Latvia", "1-026"},          {"Tallinn", "Estonia", "1-012"},
    {"Berlin", "Germany", "1-016"},       {"Helsinki", "Finland", "1-014"},
    {"Almaty", "Kazakhstan", "2-022"},    {"Haifa", "Israel", "2-019"},
    {"Toronto", "Canada", "3-009"},       {"New_York", "USA", "3-034"},
};

// Each of these 30 nicks becomes one account.
constexpr const char* kNicks[] = {
    "Alex_K",   "Marina",   "Dmitry77", "Olga.S",  "Sergei",  "Tanya_M",  "Viktor",   "Irina22",
    "Pavel",    "Natasha",  "Boris.B",  "Lena_Z",  "Igor",    "Svetlana", "Andrei",   "Katya",
    "Max(ru)",  "Yulia",    "Oleg_V",   "Anna-Ma", "Roman",   "Vera",     "Kirill",   "Nina.N",
    "Denis",    "Galina",   "Artem",    "Zoya",    "Fedor",   "Lyuba",
};

// Drawn with repetition for the desktop and mobile lists, so a nick may appear several times.
constexpr const char* kPassportNicks[] = {"Incognito", "Дед_Мороз", "Gamer", "Котик", "Lucky7", "Masha",
                                          "Волк", "Player1", "Ded", "Timur", "Stas", "Alisa"};

// Chat lines as the game sends them: every character outside the allowed
// set already turned into "_".
constexpr const char* kChatLines[] = {
    "Всем_привет!",
    "Кто_на_турнир_в_7_вечера_",
    "Hi_all,_nice_game!",
    "Я_за_10_минут_3_кона_выиграл)",
    "Подскажите,_как_поменять_колоду_",
    "Меню_-_Настройки_-_Карты",
    "Спасибо!",
    "Gl_hf_everybody",
    "Сегодня_карта_не_идёт...",
    "Стол_3_свободен,_заходите!",
    "Good_game,_Marina!",
    "До_завтра!",
};

// UTF-8 decoding, needed for the Cyrillic literals.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

bool FillDemoWorld(storage::Storage& storage, std::uint32_t seed, DemoSummary* summary, QString* error) {
  // Null out-parameters point at locals so the rest can write them without checks; the summary
  // starts at zero.
  QString ignored;
  if (!error) error = &ignored;
  DemoSummary local;
  if (!summary) summary = &local;
  *summary = {};

  const storage::Result<int> existing = storage.accountCount();
  if (!existing.ok()) {
    *error = QStringLiteral("cannot read the accounts: %1").arg(storage.lastError());
    return false;
  }
  if (existing.value > 0) {
    *error = QStringLiteral("the database already holds %1 accounts; the demo world only fills an empty one")
                 .arg(existing.value);
    return false;
  }

  std::mt19937 random(seed);
  // Both bounds are inclusive.
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  // Returns false so that callers can write "return fail(...)"; the message pairs the step with
  // storage's last error.
  auto fail = [&](const char* what) {
    *error = QStringLiteral("%1: %2").arg(QLatin1String(what), storage.lastError());
    return false;
  };

  // Accounts with their game records: a number of counted games with
  // plausible points, the rating following from them.
  struct Player {
    QString nick, city, country1, country2, sex;
  };
  std::vector<Player> players;
  for (const char* nick : kNicks) {
    const Place& place = kPlaces[uniform(0, std::size(kPlaces) - 1)];
    storage::Account a;
    a.nick = Q(nick);
    a.city = Q(place.city);
    a.country1 = Q(place.countryName);
    a.country2 = Q(place.countryCode);
    a.sex = QStringLiteral("M");
    // Nicks in this list get sex "W"; all others keep "M".
    for (const char* w : {"Marina", "Olga.S", "Tanya_M", "Irina22", "Natasha", "Lena_Z", "Svetlana", "Katya",
                          "Yulia", "Anna-Ma", "Vera", "Nina.N", "Galina", "Zoya", "Lyuba"})
      if (a.nick == Q(w)) a.sex = QStringLiteral("W");
    a.email = a.nick.toLower().remove(QLatin1Char('(')).remove(QLatin1Char(')')) + QStringLiteral("@example.org");
    a.dater = QDate(2024, 1, 1).addDays(uniform(0, 900)).toString(QStringLiteral("dd.MM.yyyy"));
    a.r01 = a.r02 = a.r03 = QStringLiteral("xxx");
    if (storage.createAccount(a, QString::fromLatin1(kDemoPassword)) != storage::Outcome::Ok)
      return fail("cannot create a demo account");
    ++summary->accounts;
    players.push_back({a.nick, a.city, a.country1, a.country2, a.sex});

    storage::GameRecord record;
    const int games = uniform(0, 140);
    long long total = 0;
    int cycleScore = 0;
    // Every kCycleLength games close a cycle: best is the first closed cycle's sum, then the
    // maximum; sessions counts the closed cycles, and score and konL keep the sum and count of the
    // open cycle. When games is a multiple of kCycleLength, both are 0.
    for (int g = 1; g <= games; ++g) {
      const int points = uniform(-260, 320);
      total += points;
      cycleScore += points;
      if (g % kCycleLength == 0) {
        record.best = record.sessions == 0 ? cycleScore : std::max(record.best, cycleScore);
        ++record.sessions;
        cycleScore = 0;
      }
    }
    record.kon = games;
    record.konL = games % kCycleLength;
    record.score = cycleScore;
    // The average points per game plus games / kCycleLength; 0 for an account with no games.
    record.rating = games == 0 ? 0.0 : double(total) / games + double(games) / kCycleLength;
    if (storage.saveGameRecord(a.nick, record) != storage::Outcome::Ok) return fail("cannot save a game record");

    storage::Profile profile;
    profile.name1 = a.nick;
    profile.about = QStringLiteral("Играю с %1 года").arg(2000 + uniform(5, 24));
    // About one account in three gets a telegram handle.
    if (uniform(0, 2) == 0) profile.telegram = QLatin1Char('@') + a.nick.toLower();
    if (storage.saveProfile(a.nick, profile) != storage::Outcome::Ok) return fail("cannot save a profile");

    // The account list holds the cycles the account closed.
    for (int cycle = 0; cycle < record.sessions && cycle < 3; ++cycle) {
      storage::NewRecord r;
      r.gid = storage::kAccountCycleList;
      r.score = uniform(-600, 2400);
      r.nick = a.nick;
      r.country = a.country1;
      r.city = a.city;
      r.r07 = a.sex;
      r.r08 = QStringLiteral("5.7f");
      r.r09 = r.r10 = QStringLiteral("#");
      if (!storage.submitRecord(r).ok()) return fail("cannot add a record");
      ++summary->records;
    }
  }

  // Passport players of the desktop and mobile lists.
  for (int list : {storage::kDesktopCycleList, storage::kMobileCycleList}) {
    // The desktop list gets 24 rows with country codes, and the mobile list 12 rows with country
    // names and its own version string.
    const int rows = list == storage::kDesktopCycleList ? 24 : 12;
    for (int i = 0; i < rows; ++i) {
      const Place& place = kPlaces[uniform(0, std::size(kPlaces) - 1)];
      storage::NewRecord r;
      r.gid = list;
      r.score = uniform(-800, 2600);
      r.nick = Q(kPassportNicks[uniform(0, std::size(kPassportNicks) - 1)]);
      r.country = list == storage::kDesktopCycleList ? Q(place.countryCode) : Q(place.countryName);
      r.city = Q(place.city);
      r.r07 = uniform(0, 3) == 0 ? QStringLiteral("W") : QStringLiteral("M");
      r.r08 = list == storage::kDesktopCycleList ? QStringLiteral("5.7f") : QStringLiteral("2.1a");
      r.r09 = r.r10 = QStringLiteral("#");
      if (!storage.submitRecord(r).ok()) return fail("cannot add a record");
      ++summary->records;
    }
  }

  // A conversation, oldest first, with stamps a few minutes apart.
  QDateTime stamp(QDate(2026, 12, 12), QTime(18, 2, 11));
  for (const char* line : kChatLines) {
    const Player& p = players[uniform(0, int(players.size()) - 1)];
    // Each message is 40 to 600 seconds after the one before, so the stamps only increase.
    stamp = stamp.addSecs(uniform(40, 600));
    storage::NewRecord r;
    r.gid = storage::kChatList;
    r.nick = p.nick;
    r.country = p.country2;
    r.city = p.city;
    r.r07 = p.sex;
    r.r08 = QStringLiteral("5.7f");
    // r09 joins time, date and a fixed suffix with "_".
    r.r09 = stamp.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('_') +
            stamp.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("_Rivlet-Duo");
    r.r10 = Q(line);
    if (!storage.submitRecord(r).ok()) return fail("cannot add a chat message");
    ++summary->chatMessages;
  }

  // Statistics that agree with each other roughly.
  storage::StatsDelta stats;
  stats.stat2 = uniform(800, 1500);
  // stat1 is stat2 times 8 to 20, and statX[1] to statX[3] are derived from statX[0], so the
  // numbers roughly agree.
  stats.stat1 = stats.stat2 * uniform(8, 20);
  stats.stat3 = uniform(60, 200);
  stats.stat4 = players[uniform(0, int(players.size()) - 1)].nick;
  stats.statX[0] = uniform(20000, 60000);
  stats.statX[1] = stats.statX[0] / kCycleLength;
  stats.statX[2] = stats.statX[0] * uniform(20, 40);
  stats.statX[3] = stats.statX[0] * uniform(25, 45);
  stats.statX[4] = uniform(500, 3000);
  stats.statX[5] = uniform(100, 900);
  if (storage.addStats(14, stats) != storage::Outcome::Ok) return fail("cannot add the statistics");

  // Tournament records of a dozen players: zero-sum scores, Elo-like
  // ratings around the starting value.
  std::vector<storage::TourDelta> deltas;
  for (int i = 0; i < 12; ++i) {
    // i * 2 % 30 picks accounts 0, 2, …, 22, so the 12 nicks are distinct.
    const Player& p = players[i * 2 % players.size()];
    storage::TourDelta d;
    d.nick = p.nick;
    d.country = p.country2;
    d.city = p.city;
    d.sex = p.sex;
    d.games = uniform(3, 60);
    // Even i gives a score of zero or more, odd i a score of zero or less; a rating up to 180
    // above 1500 goes with a positive score, below otherwise, zero included.
    d.score = (i % 2 == 0 ? 1 : -1) * uniform(0, 40 * d.games);
    d.rating = 1500 + (d.score > 0 ? 1 : -1) * uniform(0, 180);
    deltas.push_back(d);
  }
  // All twelve deltas are applied in one call.
  if (storage.applyTourGame(deltas) != storage::Outcome::Ok) return fail("cannot add the tournament records");
  summary->tourPlayers = int(deltas.size());

  // Either failure, server message or news number, reports the same error text.
  if (storage.setServerInfo({QLatin1Char('Y'), QStringLiteral("Добро пожаловать на турнир!")}) !=
          storage::Outcome::Ok ||
      storage.setNewsNumber(1) != storage::Outcome::Ok)
    return fail("cannot set the server message");
  return true;
}

}  // namespace server::services
