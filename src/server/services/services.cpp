/*
 * Answers the game's HTTP calls. handle trims the body, parses it with online::IdentifyCall and
 * passes it to dispatch, which routes each call id to one handler; each handler reads its fields,
 * checks them, asks storage and composes the reply. Refusals answer the failure form with status
 * 200, database failures answer it with 500, and parse errors with 400 or 413. logIn puts a random
 * token in a cookie while storage keeps only its SHA-256 hex digest, and sessionNick turns the
 * cookie back into a nick for profile saves, account-list records and seats. Saved game records
 * must pass AcceptGameRecord inside updateGameRecord, and chat posts are spaced per peer address
 * through m_lastChatByAddress, which persists across calls.
 */
#include "server/services/services.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "online/wire.h"
#include "server/storage/limits.h"

namespace server::services {
namespace {

using online::CallId;
using storage::Outcome;

// Q and S convert between the wire layer's UTF-8 std::string and QString.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string S(const QString& text) { return text.toStdString(); }

// A reply is its body, an HTTP status and an empty list of cookies to set.
Reply Body(QByteArray body, int status = 200) { return Reply{std::move(body), status, {}}; }
Reply Failure(int status = 200) { return Body(online::ComposeFailureReply(), status); }
// A database failure: the client reads a failure either way; the status
// tells proxies and logs that the server is at fault.
Reply DatabaseFailure() { return Failure(500); }
// Only Failed becomes a 500; NotFound, WrongPassword, Throttled and the rest read as the plain
// failure with status 200.
Reply FromOutcome(Outcome outcome) { return outcome == Outcome::Failed ? DatabaseFailure() : Failure(); }

// Counters are kept for this game's statistics id only, so nobody can fill
// the database with rows of made-up ids.
constexpr int kStatsId = online::StatisticsId(online::kGameId);

// Applies one call's increments and answers the statistics acknowledgement.
Reply AddStats(storage::Storage& storage, const storage::StatsDelta& delta) {
  const Outcome outcome = storage.addStats(kStatsId, delta);
  // A database failure answers a negative acknowledgement with 500; any other non-Ok outcome
  // answers a negative one with 200.
  if (outcome == Outcome::Failed) return Body(online::ComposeShortAcknowledgementReply(false), 500);
  return Body(online::ComposeShortAcknowledgementReply(outcome == Outcome::Ok));
}

bool IsLatin(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsAllowedSign(QChar c) {
  // Digits and the signs ! ( ) , - . @ _ are allowed besides Latin letters.
  return (c >= u'0' && c <= u'9') || QStringView(u"!(),-.@_").contains(c);
}
bool IsCyrillic(QChar c) {
  // U+0410..U+044F covers the basic Cyrillic capitals and small letters; U+0401 and U+0451 (Ё and
  // ё) lie outside that range and are added separately.
  return (c >= u'\u0410' && c <= u'\u044F') || c == u'\u0401' || c == u'\u0451';
}

// The grading of the account window: the characters allowed and the length.
bool Fits(const QString& value, int minLength, int maxLength, bool cyrillic) {
  // Length counts UTF-16 code units; Latin and Cyrillic letters are one unit each.
  if (value.size() < minLength || value.size() > maxLength) return false;
  return std::all_of(value.begin(), value.end(),
                     [&](QChar c) { return IsLatin(c) || IsAllowedSign(c) || (cyrillic && IsCyrillic(c)); });
}

// A real sent with 15 significant digits differs from the stored double by a
// few units of the 15th digit; anything beyond that is a different number.
bool SameReal(double a, double b) {
  // The tolerance is relative for large values and absolute (1e-9) near zero; for a = 1234.5 it is
  // about 1.23e-6.
  return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

online::User ToUser(const storage::Account& a) {
  online::User u;
  u.nick = S(a.nick);
  u.city = S(a.city);
  u.countryName = S(a.country1);
  u.countryCode = S(a.country2);
  // An empty stored sex is sent as 'M'; only the first character of a longer one is used.
  u.sex = a.sex.isEmpty() ? QChar(u'M') : a.sex.at(0);
  u.email = S(a.email);
  u.registered = S(a.dater);
  u.reserved1 = S(a.r01);
  u.reserved2 = S(a.r02);
  u.reserved3 = S(a.r03);
  u.reserved4 = a.r04;
  u.reserved5 = a.r05;
  u.reserved6 = a.r06;
  return u;
}

online::Profile ToWire(const storage::Profile& p) {
  // The brace list fills online::Profile's members in declaration order, so this order has to
  // follow that struct's.
  return {S(p.name1), S(p.name2), S(p.about), S(p.telephone), S(p.emailO), S(p.skype), S(p.webSite),
          S(p.ok),    S(p.vk),    S(p.telegram), S(p.facebook), S(p.twitter), S(p.instagram), S(p.youTube)};
}

online::GameRecord ToWire(const storage::GameRecord& r) {
  online::GameRecord g;
  // Storage names map to wire names: kon is the game count, konL the games in the current cycle,
  // sessions the cycle count.
  g.games = r.kon;
  g.best = r.best;
  g.rating = r.rating;
  g.cycles = r.sessions;
  g.gamesInCycle = r.konL;
  g.score = r.score;
  g.reserved1 = r.r1;
  g.reserved2 = S(r.r2);
  return g;
}

online::RecordRow ToWire(const storage::RecordRow& r) {
  online::RecordRow row;
  row.rid = static_cast<int>(r.id);
  row.gid = r.gid;
  // The 64-bit score saturates at the int limits instead of wrapping.
  row.score = static_cast<int>(std::clamp<std::int64_t>(r.score, INT32_MIN, INT32_MAX));
  row.nick = S(r.nick);
  row.country = S(r.country);
  row.city = S(r.city);
  row.r07 = S(r.r07);
  row.r08 = S(r.r08);
  row.r09 = S(r.r09);
  row.r10 = S(r.r10);
  row.place = r.place;
  return row;
}

storage::TourKind ToKind(online::Ranking r) {
  switch (r) {
    case online::Ranking::Rating: return storage::TourKind::Rating;
    case online::Ranking::Games: return storage::TourKind::Games;
    // Score, and any value not listed above, falls through to the score ranking.
    case online::Ranking::Score: break;
  }
  return storage::TourKind::Score;
}

int StatValue(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

QByteArray TokenHash(const QByteArray& token) {
  // Only this digest is stored; a session lookup hashes the cookie's token the same way and
  // compares digests.
  return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

// The value of one cookie in a Cookie header.
QByteArray CookieValue(const QByteArray& header, const QByteArray& name) {
  // Example: header "a=1; sid=abc" with name "sid" gives "abc". Pieces without '=' or with '='
  // first are skipped, the first matching name wins, and no match gives an empty array.
  for (const QByteArray& piece : header.split(';')) {
    const QByteArray pair = piece.trimmed();
    const qsizetype eq = pair.indexOf('=');
    if (eq > 0 && pair.left(eq).trimmed() == name) return pair.mid(eq + 1).trimmed();
  }
  return {};
}

bool IsListId(int id) {
  // Exactly these four list ids are accepted by every records call; any other gid is refused
  // before storage is asked.
  return id == storage::kDesktopCycleList || id == storage::kMobileCycleList || id == storage::kAccountCycleList ||
         id == storage::kChatList;
}

// A cycle's score: thirty matches at most.
constexpr int kMaxCycleScore = kCycleLength * kMaxMatchPoints;

}  // namespace

// ------------------------------------------------------------------ rules

bool ValidAccountNick(const QString& nick) { return Fits(nick, 2, 12, false); }
bool ValidPassword(const QString& password) { return Fits(password, 4, 12, false); }
// City is the only rule that also admits Cyrillic letters.
bool ValidCity(const QString& city) { return Fits(city, 2, 15, true); }
bool ValidEmail(const QString& email) {
  if (!Fits(email, 2, 30, false)) return false;
  const qsizetype at = email.indexOf(u'@');
  // Only the first '@' is checked: it must not be first and the text must not end with '@'. "a@b"
  // passes, "@ab" and "ab@" fail.
  return at >= 1 && !email.endsWith(u'@');
}

// The stored rating is the game total divided by the games plus games / kCycleLength. The
// pre-charge recovers the total m * (rating - m / kCycleLength), subtracts kStake and re-divides
// by m + 1. With m = 0 the result is -kStake + 1 / kCycleLength.
double PreChargedRating(int games, double rating) {
  const double m = games, n = games + 1.0;
  return (m * (rating - m / kCycleLength) - kStake) / n + n / kCycleLength;
}

double FinishedRating(int games, double preCharged, int points) {
  // games here already counts the pending game and must be above zero; the total gets back kStake
  // plus the match's points. The only caller checks stored.kon > 0.
  const double n = games;
  return n / kCycleLength + (n * (preCharged - n / kCycleLength) + kStake + points) / n;
}

std::optional<storage::GameRecord> AcceptGameRecord(const storage::GameRecord& stored,
                                                    const storage::GameRecord& sent) {
  // r1 == 1 marks a game that was pre-charged and not yet finished.
  const bool pending = stored.r1 == 1;
  // The checks limit konL to 0..kCycleLength-1, score and best to at most kMaxCycleScore in
  // absolute value, and require a finite rating.
  if (sent.kon < 0 || sent.konL < 0 || sent.konL >= kCycleLength || sent.sessions < 0 ||
      std::abs(sent.score) > kMaxCycleScore || std::abs(sent.best) > kMaxCycleScore || !std::isfinite(sent.rating))
    return std::nullopt;

  // The result starts as the sent record; r1 is then set here, so the client's own r1 never
  // reaches storage.
  storage::GameRecord next = sent;
  // The reserved text travels back as read; the flag is ours.
  if (sent.r2 != stored.r2) return std::nullopt;

  // A re-send of what is stored (a reply that got lost): nothing changes.
  if (sent.kon == stored.kon && sent.best == stored.best && sent.sessions == stored.sessions &&
      sent.konL == stored.konL && sent.score == stored.score && SameReal(sent.rating, stored.rating))
    return stored;

  // The pre-charge: one more game, lost by the stake until it is finished.
  // A game left pending (the program closed mid-game) stays lost.
  if (sent.kon == stored.kon + 1) {
    // A pre-charge may change only the game count and the rating: konL and score must be 0, best
    // and sessions as stored, and the rating what PreChargedRating gives for the stored games and
    // rating.
    if (sent.konL != 0 || sent.score != 0 || sent.best != stored.best || sent.sessions != stored.sessions ||
        !SameReal(sent.rating, PreChargedRating(stored.kon, stored.rating)))
      return std::nullopt;
    // Marks the game pending, so the next save of the same game count can be its finish.
    next.r1 = 1;
    return next;
  }

  // The finish of the pre-charged game: the stake back and one match's
  // points; the cycle moves on by this game.
  if (pending && sent.kon == stored.kon && stored.kon > 0) {
    const double n = stored.kon;
    // Solves FinishedRating for the points: n * sent = n * stored + kStake + points. Example: n =
    // 4, stored 2.0, sent 2.0 + (kStake + 3) / 4 gives exact = 3.
    const double exact = n * (sent.rating - stored.rating) - kStake;
    const double points = std::round(exact);
    // The tolerance grows with n because multiplying the rating difference by n also multiplies
    // its rounding error; points beyond kMaxMatchPoints either way are refused.
    if (std::fabs(exact - points) > 1e-6 * std::max(1.0, n) || std::fabs(points) > kMaxMatchPoints)
      return std::nullopt;
    // Recomputing from the rounded points confirms the sent rating within SameReal's tolerance.
    if (!SameReal(sent.rating, FinishedRating(stored.kon, stored.rating, static_cast<int>(points))))
      return std::nullopt;
    // A cycle closes when sessions rises by exactly one: konL and score go back to 0 and best may
    // only rise. Otherwise sessions and best stay as stored and konL is at least 1.
    const bool cycleClosed = sent.sessions == stored.sessions + 1;
    if (cycleClosed) {
      if (sent.konL != 0 || sent.score != 0 || sent.best < stored.best) return std::nullopt;
    } else {
      if (sent.sessions != stored.sessions || sent.best != stored.best || sent.konL < 1) return std::nullopt;
    }
    // Clears the pending flag, so the same game cannot be finished twice.
    next.r1 = 0;
    return next;
  }
  // Any other change, such as skipping games, a lower count or a finish without a pending game, is
  // refused.
  return std::nullopt;
}

// ------------------------------------------------------------------ calls

struct Services::Call {
  online::ParsedCall parsed;
  // Points at the context passed to handle; a Call lives only during that one handle call.
  const CallContext* context = nullptr;
  const std::string* find(std::string_view name) const { return parsed.find(name); }
  QString text(std::string_view name) const { return Q(parsed.text(name)); }
  int integer(std::string_view name) const { return parsed.integer(name); }
};

Services::Services(storage::Storage& storage, Options options)
    : m_storage(storage), m_options(std::move(options)) {}

QString Services::sessionNick(const QByteArray& cookieHeader) {
  // The cookie's name is kSessionCookie, the same name logIn sets.
  const QByteArray token = CookieValue(cookieHeader, kSessionCookie);
  // Tokens we hand out are 64 hex digits; anything else is not worth a query.
  if (token.size() != 64) return {};
  // An unknown or expired token and a failed query both give an empty nick, which every caller
  // treats as not signed in.
  const storage::Result<QString> nick = m_storage.sessionNick(TokenHash(token));
  return nick.ok() ? nick.value : QString();
}

Reply Services::handle(online::AddressKind address, QByteArrayView body, const CallContext& context) {
  // The game sends its own address, with the line end the address script
  // gave it, as the last value of TakeSeat.
  while (!body.isEmpty() && (body.back() == '\n' || body.back() == '\r')) body.chop(1);
  Call call;
  call.parsed = online::IdentifyCall(address, body);
  call.context = &context;
  // Parse errors are told only through the status: 413 for too large, 400 for unknown or
  // malformed; the body is the usual failure form.
  switch (call.parsed.status) {
    case online::ParseStatus::Ok: break;
    case online::ParseStatus::TooLarge: return Failure(413);
    case online::ParseStatus::Unknown:
    case online::ParseStatus::Malformed: return Failure(400);
  }
  return dispatch(call);
}

Reply Services::dispatch(const Call& call) {
  switch (call.parsed.id) {
    case CallId::CreateAccount: return createAccount(call);
    case CallId::LogIn: return logIn(call);
    case CallId::ReadClubCount: return readClubCount(call);
    case CallId::ReadProfile: return readProfile(call);
    case CallId::SaveProfile: return saveProfile(call);
    case CallId::ReadGameRecord: return readGameRecord(call);
    case CallId::SaveGameRecord: return saveGameRecord(call);
    case CallId::ReadRatingPlace: return readRatingPlace(call);
    case CallId::ReadRatingTop: return readRatingTop(call);
    case CallId::ReadRecords: return readRecords(call, false);
    case CallId::ReadOwnRecords: return readRecords(call, true);
    case CallId::ReadRecordCount: return readRecordCount(call);
    case CallId::SubmitRecord: return submitRecord(call);
    case CallId::ReadStats: return readStats(call);
    case CallId::CountLaunch: return countLaunch(call);
    case CallId::CountLike: return countLike(call);
    case CallId::SubmitMatchStats: return submitMatchStats(call);
    case CallId::ReadTables: return readTables(call);
    case CallId::TakeSeat: return takeSeat(call);
    case CallId::ReadClient: return readClient(call);
    case CallId::ReadServerInfo: return readServerInfo(call);
    case CallId::ReadTourRating: return readTourRating(call);
    case CallId::ReadTourTop: return readTourTop(call);
    case CallId::ReadTourPlace: return readTourPlace(call);
  }
  // Reached only for a call id the switch does not list.
  return Failure(400);
}

// --- account ----------------------------------------------------------------

Reply Services::createAccount(const Call& call) {
  storage::Account a;
  a.nick = call.text("nick");
  const QString password = call.text("pw");
  a.city = call.text("city");
  a.country1 = call.text("country1");
  a.country2 = call.text("country2");
  a.sex = call.text("sex");
  a.email = call.text("email");
  a.dater = call.text("dater");
  a.r01 = call.text("R01");
  a.r02 = call.text("R02");
  a.r03 = call.text("R03");
  a.r04 = call.integer("R04");
  a.r05 = call.integer("R05");
  a.r06 = call.integer("R06");
  // Sex must be exactly "M" or "W". The country fields, dater and reserved fields are not checked
  // here. A refusal answers Refused with 200 without touching storage.
  if (!ValidAccountNick(a.nick) || !ValidPassword(password) || !ValidCity(a.city) || !ValidEmail(a.email) ||
      (a.sex != QLatin1String("M") && a.sex != QLatin1String("W")))
    return Body(online::ComposeCreateAccountReply(online::AccountCreation::Refused));
  switch (m_storage.createAccount(a, password)) {
    case Outcome::Ok: return Body(online::ComposeCreateAccountReply(online::AccountCreation::Created));
    case Outcome::Duplicate: return Body(online::ComposeCreateAccountReply(online::AccountCreation::NickTaken));
    case Outcome::Failed: return DatabaseFailure();
    // Any other outcome, for instance Invalid from storage's own limits, reads as Refused.
    default: return Body(online::ComposeCreateAccountReply(online::AccountCreation::Refused));
  }
}

Reply Services::logIn(const Call& call) {
  // The peer address goes to storage with the credentials; a WrongPassword or Throttled outcome
  // becomes the plain failure.
  const storage::Result<storage::Account> account =
      m_storage.login(call.text("nick"), call.text("pw"), call.context->peer);
  if (!account.ok()) return FromOutcome(account.outcome);

  // 32 bytes from the system generator, filled as eight quint32 values; in hex they make the
  // 64-character token sessionNick requires.
  QByteArray random(32, Qt::Uninitialized);
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(random.data()),
                                       reinterpret_cast<quint32*>(random.data() + random.size()));
  const QByteArray token = random.toHex();
  // The session expires sessionLifetimeMs after now; the cookie's Max-Age is the same lifetime in
  // whole seconds.
  const Outcome stored = m_storage.createSession(TokenHash(token), account.value.nick,
                                                 call.context->nowMs + m_options.sessionLifetimeMs);
  if (stored != Outcome::Ok) return FromOutcome(stored);

  Reply reply = Body(online::ComposeLogInReply(ToUser(account.value)));
  // HttpOnly keeps scripts from reading the token, SameSite=Strict keeps it off other sites'
  // requests, Path=/ sends it with every call.
  reply.setCookies.append(QByteArray(kSessionCookie) + '=' + token + "; Path=/; Max-Age=" +
                          QByteArray::number(m_options.sessionLifetimeMs / 1000) + "; HttpOnly; SameSite=Strict");
  return reply;
}

Reply Services::readClubCount(const Call&) {
  const storage::Result<int> count = m_storage.accountCount();
  if (!count.ok()) return FromOutcome(count.outcome);
  return Body(online::ComposeNumberReply(count.value));
}

Reply Services::readProfile(const Call& call) {
  const QString nick = call.text("nick");
  const storage::Result<storage::Account> account = m_storage.account(nick);
  // The account read comes first, so a nick without an account fails even if a profile row could
  // be read.
  if (!account.ok()) return FromOutcome(account.outcome);
  const storage::Result<storage::Profile> profile = m_storage.profile(nick);
  if (!profile.ok()) return FromOutcome(profile.outcome);
  return Body(online::ComposeProfileReply(ToWire(profile.value)));
}

Reply Services::saveProfile(const Call& call) {
  const QString nick = call.text("nick");
  const QString session = sessionNick(call.context->cookies);
  // Only the signed-in account may save, compared case-insensitively; the save uses the session's
  // stored spelling of the nick.
  if (session.isEmpty() || session.compare(nick, Qt::CaseInsensitive) != 0) return Failure();
  storage::Profile p;
  p.name1 = call.text("namei");
  p.name2 = call.text("name2");
  p.about = call.text("about");
  p.telephone = call.text("telephone");
  p.emailO = call.text("emailo");
  p.webSite = call.text("website");
  p.skype = call.text("skype");
  p.ok = call.text("ok");
  p.vk = call.text("vk");
  p.telegram = call.text("telegram");
  p.facebook = call.text("facebook");
  p.twitter = call.text("twitter");
  p.instagram = call.text("instagramm");
  p.youTube = call.text("youtube");
  const Outcome outcome = m_storage.saveProfile(session, p);
  if (outcome != Outcome::Ok) return FromOutcome(outcome);
  return Body(online::ComposeOkReply(true));
}

Reply Services::readGameRecord(const Call& call) {
  const QString nick = call.text("nick");
  // Reading or saving a game record needs the password on every call, not a session.
  const Outcome checked = m_storage.checkPassword(nick, call.text("pw"), call.context->peer);
  if (checked != Outcome::Ok) return FromOutcome(checked);
  const storage::Result<storage::GameRecord> record = m_storage.gameRecord(nick);
  if (!record.ok()) return FromOutcome(record.outcome);
  return Body(online::ComposeGameRecordReply(ToWire(record.value)));
}

Reply Services::saveGameRecord(const Call& call) {
  const QString nick = call.text("nick");
  const Outcome checked = m_storage.checkPassword(nick, call.text("pw"), call.context->peer);
  if (checked != Outcome::Ok) return FromOutcome(checked);
  storage::GameRecord sent;
  sent.kon = call.integer("crdrv2kon");
  sent.best = call.integer("crdrv2best");
  sent.rating = call.parsed.real("crdrv2rating");
  sent.sessions = call.integer("crdrv2ses");
  sent.konL = call.integer("crdrv2konl");
  sent.score = call.integer("crdrv2score");
  sent.r1 = call.integer("crdrv2R1");
  sent.r2 = call.text("crdrv2R2");
  // Storage calls the lambda with the stored record; a nullopt from AcceptGameRecord refuses the
  // change, and any non-Ok outcome becomes the failure reply.
  const Outcome outcome = m_storage.updateGameRecord(
      nick, [&](const storage::GameRecord& stored) { return AcceptGameRecord(stored, sent); });
  if (outcome != Outcome::Ok) return FromOutcome(outcome);
  return Body(online::ComposeOkReply(true));
}

Reply Services::readRatingPlace(const Call& call) {
  const double rating = call.parsed.real("crdrv2rating");
  // NaN or infinity is refused before the rating is compared in a query.
  if (!std::isfinite(rating)) return Failure();
  const storage::Result<int> place = m_storage.ratingPlace(rating);
  if (!place.ok()) return FromOutcome(place.outcome);
  return Body(online::ComposeNumberReply(place.value));
}

Reply Services::readRatingTop(const Call&) {
  // The top ten ratings; an empty sex is sent as 'M' below.
  const storage::Result<std::vector<storage::RatingRow>> rows = m_storage.ratingTop(10);
  if (!rows.ok()) return FromOutcome(rows.outcome);
  std::vector<online::TopRow> out;
  for (const storage::RatingRow& r : rows.value) {
    online::TopRow row;
    row.nick = S(r.nick);
    row.city = S(r.city);
    row.countryName = S(r.country1);
    row.country = S(r.country2);
    row.sex = r.sex.isEmpty() ? QChar(u'M') : r.sex.at(0);
    row.rating = r.rating;
    out.push_back(row);
  }
  return Body(online::ComposeRatingTopReply(out));
}

// --- records ----------------------------------------------------------------

bool Services::listPaused(int listId, bool* failed) {
  const storage::Result<storage::OperatorSwitches> switches = m_storage.switches();
  // On a failed read the list counts as paused and *failed is set, so callers answer 500 instead
  // of serving an unchecked list.
  if (!switches.ok()) {
    *failed = true;
    return true;
  }
  // The chat list follows chatPaused; the three record lists follow recordsPaused.
  return listId == storage::kChatList ? switches.value.chatPaused : switches.value.recordsPaused;
}

Reply Services::readRecords(const Call& call, bool own) {
  const int listId = call.integer("gid");
  if (!IsListId(listId)) return Failure();
  bool failed = false;
  if (listPaused(listId, &failed)) return failed ? DatabaseFailure() : Failure();
  const storage::Result<std::vector<storage::RecordRow>> rows =
      own ? m_storage.ownRecords(listId, call.text("nick"), call.text("city"), 5) : m_storage.topRecords(listId, 10);
  if (!rows.ok()) return FromOutcome(rows.outcome);
  std::vector<online::RecordRow> out;
  for (const storage::RecordRow& r : rows.value) out.push_back(ToWire(r));
  return Body(online::ComposeRecordsReply(out));
}

Reply Services::readRecordCount(const Call& call) {
  const int listId = call.integer("rgid");
  if (!IsListId(listId)) return Failure();
  bool failed = false;
  if (listPaused(listId, &failed)) return failed ? DatabaseFailure() : Failure();
  const storage::Result<std::int64_t> count = m_storage.recordCount(listId);
  if (!count.ok()) return FromOutcome(count.outcome);
  // The 64-bit count saturates at the int limits.
  return Body(online::ComposeNumberReply(StatValue(count.value)));
}

Reply Services::submitRecord(const Call& call) {
  storage::NewRecord r;
  r.gid = call.integer("gid");
  r.score = call.integer("score");
  r.nick = call.text("nick");
  r.city = call.text("city");
  r.country = call.text("country");
  r.r07 = call.text("R7");
  r.r08 = call.text("R8");
  r.r09 = call.text("R9");
  r.r10 = call.text("R10");
  // Fields are read first; the list id and pause checks then run before any session or storage
  // work.
  if (!IsListId(r.gid)) return Failure();
  bool failed = false;
  if (listPaused(r.gid, &failed)) return failed ? DatabaseFailure() : Failure();

  const bool chat = r.gid == storage::kChatList;
  if (r.gid == storage::kAccountCycleList) {
    // The account list holds the accounts' own cycles: only the signed-in
    // account may add to it, and under its stored name.
    const QString session = sessionNick(call.context->cookies);
    if (session.isEmpty() || session.compare(r.nick, Qt::CaseInsensitive) != 0) return Failure();
    // The row is stored under the account's spelling, not the spelling sent.
    r.nick = session;
  }
  // Chat rows carry no score limit; every other list keeps scores within one cycle's maximum.
  if (!chat && std::abs(r.score) > kMaxCycleScore) return Failure();

  const std::int64_t now = call.context->nowMs;
  if (chat) {
    const auto last = m_lastChatByAddress.find(call.context->peer);
    // One chat post per peer address per chatIntervalMs; the time is recorded only after storage
    // accepted the post, so a refused post does not restart the wait.
    if (last != m_lastChatByAddress.end() && now - last->second < m_options.chatIntervalMs) return Failure();
  }

  const storage::Result<storage::Submitted> submitted = m_storage.submitRecord(r);
  if (!submitted.ok()) return FromOutcome(submitted.outcome);
  if (chat) {
    // Forget senders that went quiet, so the map stays small.
    if (m_lastChatByAddress.size() > 4096)
      std::erase_if(m_lastChatByAddress, [&](const auto& entry) { return now - entry.second >= m_options.chatIntervalMs; });
    m_lastChatByAddress[call.context->peer] = now;
  }
  return Body(online::ComposeNumberReply(submitted.value.place));
}

// --- statistics -------------------------------------------------------------

Reply Services::readStats(const Call& call) {
  // Reading takes any gid; only the counting calls are limited to kStatsId.
  const storage::Result<storage::Stats> stats = m_storage.stats(call.integer("gid"));
  if (!stats.ok()) return FromOutcome(stats.outcome);
  const storage::Stats& s = stats.value;
  online::Stats out;
  out.gid = s.gid;
  out.stat1 = StatValue(s.stat1);
  out.stat2 = StatValue(s.stat2);
  out.stat3 = StatValue(s.stat3);
  out.stat4 = S(s.stat4);
  // Each of the statX counters is clamped to the int range on its own.
  for (size_t i = 0; i < out.statX.size(); ++i) out.statX[i] = StatValue(s.statX[i]);
  out.statY = StatValue(s.statY);
  out.statZ = S(s.statZ);
  return Body(online::ComposeStatsReply(out));
}

Reply Services::countLaunch(const Call& call) {
  const int stat1 = call.integer("stat1"), stat2 = call.integer("stat2");
  // A launch adds 0 or 1 to each of two counters; anything else, or another gid, gets a negative
  // acknowledgement with 200 and adds nothing.
  if (call.integer("gid") != kStatsId || stat1 < 0 || stat1 > 1 || stat2 < 0 ||
      stat2 > 1)
    return Body(online::ComposeShortAcknowledgementReply(false));
  storage::StatsDelta delta;
  delta.stat1 = stat1;
  delta.stat2 = stat2;
  return AddStats(m_storage, delta);
}

Reply Services::countLike(const Call& call) {
  const int stat3 = call.integer("stat3");
  const QString nick = call.text("stat4");
  // The liked nick must meet storage's limits for a passport nick before it is stored.
  if (call.integer("gid") != kStatsId || stat3 < 0 || stat3 > 1 ||
      !storage::isValid(nick, storage::field::kPassportNick))
    return Body(online::ComposeShortAcknowledgementReply(false));
  storage::StatsDelta delta;
  delta.stat3 = stat3;
  delta.stat4 = nick;
  return AddStats(m_storage, delta);
}

Reply Services::submitMatchStats(const Call& call) {
  // What one finished match can add: a game with the computer (R1), a cycle
  // it closed (R2), its points won or lost (R3 / R4), a network game (R5,
  // one game per match), a tournament game (R6). R7..R12 are unused.
  static constexpr int kCaps[12] = {1, 1, kMaxMatchPoints, kMaxMatchPoints, 1, 1, 0, 0, 0, 0, 0, 0};
  static const char* const kNames[12] = {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10", "R11", "R12"};
  if (call.integer("gid") != kStatsId)
    return Body(online::ComposeShortAcknowledgementReply(false));
  storage::StatsDelta delta;
  for (int i = 0; i < 12; ++i) {
    const int value = call.integer(kNames[i]);
    // One value outside 0..cap refuses the whole call, so nothing is added; a cap of 0 lets only 0
    // through.
    if (value < 0 || value > kCaps[i]) return Body(online::ComposeShortAcknowledgementReply(false));
    delta.statX[i] = value;
  }
  return AddStats(m_storage, delta);
}

// --- tournament ---------------------------------------------------------------

Reply Services::readTables(const Call&) {
  const storage::Result<std::vector<storage::Seat>> seats = m_storage.seats();
  if (!seats.ok()) return FromOutcome(seats.outcome);
  // Ten tables, each at the relay's public address; table k gets port relayBasePort + k, so with
  // base 7000 table 1 is 7001.
  std::array<online::Table, 10> tables;
  for (int k = 0; k < 10; ++k) {
    tables[k].ip = S(m_options.relayPublicAddress);
    tables[k].port = m_options.relayBasePort + k + 1;
  }
  for (const storage::Seat& s : seats.value) {
    // Stored seats outside tables 1..10 or seats 1..2 are skipped rather than indexing past the
    // arrays.
    if (s.table < 1 || s.table > 10 || s.seat < 1 || s.seat > 2) continue;
    online::Seat& seat = tables[s.table - 1].seats[s.seat - 1];
    seat.nick = S(s.client.nick);
    seat.score = s.client.score;
    seat.games = s.client.kon;
    seat.rating = s.client.rating;
    seat.country = S(s.client.country);
    seat.city = S(s.client.city);
    seat.sex = S(s.client.sex);
    seat.ip = S(s.client.ip);
  }
  return Body(online::ComposeTablesReply(tables));
}

Reply Services::takeSeat(const Call& call) {
  const online::CallParams& p = call.parsed.params;
  const int table = call.integer("num"), action = call.integer("can");
  // Only two-seat tables, seats 1..2 and tables 1..10 are served; action 1 takes a seat, 0 and 2
  // free one.
  if (p.seatsAtTable != 2 || p.seat < 1 || p.seat > 2 || table < 1 || table > 10 || action < 0 || action > 2)
    return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Failed));
  const QString session = sessionNick(call.context->cookies);
  if (session.isEmpty()) return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Failed));

  if (action != 1) {
    // Freeing: only the holder's own session may. A seat already free is
    // freed.
    const Outcome outcome = m_storage.releaseSeat(table, p.seat, session);
    switch (outcome) {
      case Outcome::Ok:
      case Outcome::NotFound: return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Done));
      case Outcome::Occupied: return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Taken));
      case Outcome::Failed: return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Failed), 500);
      default: return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Failed));
    }
  }

  // The nick the call sends for this seat must be the signed-in account's, compared
  // case-insensitively.
  if (session.compare(call.text("nick{seat}"), Qt::CaseInsensitive) != 0)
    return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Failed));
  const storage::Result<storage::Account> account = m_storage.account(session);
  const storage::Result<storage::TourRecord> tour = m_storage.tourRecord(session);
  // Status 500 only when one of the reads failed at the database; an account or record not found
  // answers 200.
  if (!account.ok() || !tour.ok())
    return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Failed),
                account.outcome == Outcome::Failed || tour.outcome == Outcome::Failed ? 500 : 200);
  storage::Client client;
  client.nick = account.value.nick;
  client.score = tour.value.score;
  client.kon = tour.value.games;
  client.rating = tour.value.rating;
  // country1 is placed in the seat's country, and readTables shows it from there.
  client.country = account.value.country1;
  client.city = account.value.city;
  client.sex = account.value.sex;
  // The address the server saw, not one the client sent; the relay receives it through
  // StorageSeatBook's holder.
  client.ip = call.context->peer;
  const Outcome outcome = m_storage.takeSeat(table, p.seat, client);
  switch (outcome) {
    case Outcome::Ok: return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Done));
    case Outcome::Occupied: return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Taken));
    case Outcome::Failed: return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Failed), 500);
    default: return Body(online::ComposeTakeSeatReply(online::SeatAnswer::Failed));
  }
}

Reply Services::readClient(const Call& call) {
  const int table = call.integer("num"), seatNo = call.parsed.params.seat;
  // Tables and seats are checked before storage is asked.
  if (table < 1 || table > 10 || seatNo < 1 || seatNo > 2) return Failure();
  const storage::Result<storage::Seat> seat = m_storage.seat(table, seatNo);
  online::Client c;
  if (seat.ok()) {
    c.nick = S(seat.value.client.nick);
    c.score = seat.value.client.score;
    c.games = seat.value.client.kon;
    c.rating = seat.value.client.rating;
    c.country = S(seat.value.client.country);
    c.city = S(seat.value.client.city);
    c.sex = seat.value.client.sex.isEmpty() ? QChar(u'M') : seat.value.client.sex.at(0);
    c.ip = S(seat.value.client.ip);
  } else if (seat.outcome == Outcome::NotFound) {
    // An empty seat reads as the table list shows it.
    c.nick = c.country = c.city = c.ip = "X";
  } else {
    return FromOutcome(seat.outcome);
  }
  return Body(online::ComposeClientReply(c));
}

Reply Services::readServerInfo(const Call&) {
  const storage::Result<storage::ServerInfo> info = m_storage.serverInfo();
  online::ServerInfo out;
  // Without a relayRunning callback the relay counts as not running.
  const bool relay = m_options.relayRunning && m_options.relayRunning();
  if (!info.ok()) {
    // The call has no failure form: an unknown state reads as off.
    out.state = u'N';
    // 500 marks the database failure while the body still reads as off.
    return Body(online::ComposeServerInfoReply(out), 500);
  }
  // 'Y' only when the relay is running and the stored state is 'Y'; either alone reads as off.
  out.state = relay && info.value.state == u'Y' ? u'Y' : u'N';
  out.message = S(info.value.message);
  return Body(online::ComposeServerInfoReply(out));
}

Reply Services::readTourRating(const Call& call) {
  const storage::Result<storage::TourRecord> record = m_storage.tourRecord(call.text("nick"));
  if (!record.ok()) return FromOutcome(record.outcome);
  // The reply carries score, games and rating in that order.
  return Body(online::ComposeTourRatingReply({record.value.score, record.value.games, record.value.rating}));
}

Reply Services::readTourTop(const Call& call) {
  const storage::TourKind kind = ToKind(call.parsed.params.ranking);
  const storage::Result<std::vector<storage::TourRecord>> rows = m_storage.tourTop(kind, 10);
  if (!rows.ok()) return FromOutcome(rows.outcome);
  std::vector<online::RecordRow> out;
  for (const storage::TourRecord& r : rows.value) {
    online::RecordRow row;
    row.gid = call.parsed.params.gameId;
    row.place = r.place;
    row.nick = S(r.nick);
    row.city = S(r.city);
    row.country = S(r.country);
    row.r07 = S(r.sex);
    // The score column carries the value ranked by, and sex travels in r07.
    row.score = kind == storage::TourKind::Score ? r.score : kind == storage::TourKind::Rating ? r.rating : r.games;
    out.push_back(row);
  }
  return Body(online::ComposeTourTopReply(out));
}

Reply Services::readTourPlace(const Call& call) {
  const storage::TourKind kind = ToKind(call.parsed.params.ranking);
  // The place is computed against the integer value the call sends for the chosen ranking.
  const storage::Result<int> place = m_storage.tourPlace(kind, call.integer("{rankfield}1"));
  if (!place.ok()) return FromOutcome(place.outcome);
  return Body(online::ComposeNumberReply(place.value));
}

}  // namespace server::services
