/*
 * Describes each online call as a table row and uses it both ways. BuildRequest fills a row's
 * fields from the caller's values in table order, expands placeholders such as {seat} from
 * CallParams and encodes the body. IdentifyCall, on the server, splits a body into names and
 * values, picks the row whose expanded names are all present, then decodes and type-checks the
 * values. Each Compose*Reply writes the "$"-led reply that the matching Read*Reply parses with
 * WordReader, so the word order of each pair must stay in step.
 */
#include "online/calls.h"

#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <set>

#include "game/cp1251.h"

namespace online {

namespace {

using T = FieldType;
constexpr FieldType kText = T::Text, kInt = T::Integer, kReal = T::Real, kChar = T::Char;

// Each row gives the call id, its name, the address kind, the body form, the flag copied into the
// Request's short-read-timeout slot and the fields in wire order. A field with a constant always
// sends that constant and takes no caller value. A braced part of a name is a placeholder that
// ExpandName fills.
std::vector<CallSpec> MakeTable() {
  const auto A = AddressKind::Account, R = AddressKind::Records, S = AddressKind::Statistics,
             U = AddressKind::Tournament;
  const auto Tx = BodyForm::Text, Ls = BodyForm::List;
  // Match binds placeholders from whichever body name fits a row's first field and then requires
  // every field. Rows that share a first field, such as ReadRecords and ReadOwnRecords, are told
  // apart because IdentifyCall prefers the row with more fields.
  std::vector<CallSpec> t = {
      {CallId::CreateAccount, "CreateAccount", A, Tx, false,
       {{"nick", kText, nullptr}, {"pw", kText, nullptr}, {"city", kText, nullptr},
        {"country1", kText, nullptr}, {"country2", kText, nullptr}, {"sex", kChar, nullptr},
        {"email", kText, nullptr}, {"dater", kText, nullptr}, {"R01", kText, nullptr},
        {"R02", kText, nullptr}, {"R03", kText, nullptr}, {"R04", kInt, nullptr}, {"R05", kInt, nullptr},
        {"R06", kInt, nullptr}}},
      {CallId::LogIn, "LogIn", A, Ls, false,
       {{"nick", kText, nullptr}, {"pw", kText, nullptr}, {"label0", kText, "0"}}},
      {CallId::ReadClubCount, "ReadClubCount", A, Tx, false, {{"label1", kText, "0"}}},
      {CallId::ReadProfile, "ReadProfile", A, Ls, false, {{"nick", kText, nullptr}, {"labelinforead", kText, "0"}}},
      {CallId::SaveProfile, "SaveProfile", A, Tx, false,
       {{"nick", kText, nullptr}, {"labelinfosave", kText, "0"}, {"namei", kText, nullptr},
        {"name2", kText, nullptr}, {"about", kText, nullptr}, {"telephone", kText, nullptr},
        {"emailo", kText, nullptr}, {"website", kText, nullptr}, {"skype", kText, nullptr},
        {"ok", kText, nullptr}, {"vk", kText, nullptr}, {"telegram", kText, nullptr},
        {"facebook", kText, nullptr}, {"twitter", kText, nullptr}, {"instagramm", kText, nullptr},
        {"youtube", kText, nullptr}}},
      {CallId::ReadGameRecord, "ReadGameRecord", A, Ls, false,
       {{"nick", kText, nullptr}, {"pw", kText, nullptr}, {"crdrv2best", kText, "0"}}},
      {CallId::SaveGameRecord, "SaveGameRecord", A, Tx, false,
       {{"nick", kText, nullptr}, {"pw", kText, nullptr}, {"crdrv2kon", kInt, nullptr},
        {"crdrv2best", kInt, nullptr}, {"crdrv2rating", kReal, nullptr}, {"crdrv2ses", kInt, nullptr},
        {"crdrv2konl", kInt, nullptr}, {"crdrv2score", kInt, nullptr}, {"crdrv2R1", kInt, nullptr},
        {"crdrv2R2", kText, nullptr}}},
      {CallId::ReadRatingPlace, "ReadRatingPlace", A, Tx, false, {{"crdrv2rating", kReal, nullptr}}},
      {CallId::ReadRatingTop, "ReadRatingTop", A, Ls, false, {{"crdrv2kon", kText, "0"}}},
      {CallId::ReadRecords, "ReadRecords", R, Ls, true, {{"gid", kInt, nullptr}}},
      {CallId::ReadOwnRecords, "ReadOwnRecords", R, Tx, true,
       {{"gid", kInt, nullptr}, {"nick", kText, nullptr}, {"city", kText, nullptr}}},
      {CallId::ReadRecordCount, "ReadRecordCount", R, Ls, false, {{"rgid", kInt, nullptr}}},
      {CallId::SubmitRecord, "SubmitRecord", R, Tx, false,
       {{"gid", kInt, nullptr}, {"nick", kText, nullptr}, {"city", kText, nullptr},
        {"country", kText, nullptr}, {"score", kInt, nullptr}, {"R7", kText, nullptr},
        {"R8", kText, kVersion}, {"R9", kText, nullptr}, {"R10", kText, nullptr}}},
      {CallId::ReadStats, "ReadStats", S, Ls, true, {{"gid", kInt, nullptr}}},
      {CallId::CountLaunch, "CountLaunch", S, Tx, false,
       {{"gid", kInt, nullptr}, {"stat1", kInt, nullptr}, {"stat2", kInt, nullptr}}},
      {CallId::CountLike, "CountLike", S, Tx, false,
       {{"gid", kInt, nullptr}, {"stat3", kInt, nullptr}, {"stat4", kText, nullptr}}},
      {CallId::SubmitMatchStats, "SubmitMatchStats", S, Tx, false, {{"gid", kInt, nullptr}}},
      {CallId::ReadTables, "ReadTables", U, Ls, true, {{"readtable10", kInt, nullptr}, {"gid", kInt, nullptr}}},
      {CallId::TakeSeat, "TakeSeat", U, Tx, false,
       {{"client{seats}on{seat}", kText, "0"}, {"gid", kInt, nullptr}, {"num", kInt, nullptr},
        {"can", kInt, nullptr}, {"nick{seat}", kText, nullptr}, {"score{seat}", kInt, nullptr},
        {"kon{seat}", kInt, nullptr}, {"rating{seat}", kInt, nullptr}, {"country{seat}", kText, nullptr},
        {"city{seat}", kText, nullptr}, {"sex{seat}", kChar, nullptr}, {"ip{seat}", kText, nullptr}}},
      {CallId::ReadClient, "ReadClient", U, Ls, false,
       {{"readclient{seat}", kText, "0"}, {"gid", kInt, nullptr}, {"num", kInt, nullptr}}},
      {CallId::ReadServerInfo, "ReadServerInfo", U, Ls, false,
       {{"serverinforead", kText, "0"}, {"gid", kInt, nullptr}}},
      {CallId::ReadTourRating, "ReadTourRating", U, Tx, false,
       {{"readrating{id}", kText, "0"}, {"nick", kText, nullptr}}},
      {CallId::ReadTourTop, "ReadTourTop", U, Ls, false, {{"top10{kind}{id}", kText, "0"}, {"nick", kText, "z"}}},
      {CallId::ReadTourPlace, "ReadTourPlace", U, Tx, false,
       {{"place{kind}{id}", kText, "0"}, {"{rankfield}1", kInt, nullptr}}},
  };
  // SubmitMatchStats takes gid followed by these twelve integer fields, appended here rather than
  // listed in its row, so its request consumes thirteen values.
  static const char* const kMatchStats[12] = {"R1", "R2", "R3", "R4", "R5", "R6",
                                              "R7", "R8", "R9", "R10", "R11", "R12"};
  for (CallSpec& spec : t)
    if (spec.id == CallId::SubmitMatchStats)
      for (const char* name : kMatchStats) spec.fields.push_back({name, kInt, nullptr});
  return t;
}

std::string_view View(QByteArrayView bytes) { return {bytes.data(), size_t(bytes.size())}; }

// Rating and Games have their own names; Score and any other value fall through to "score".
// ExpandName uses it for {rankfield}: Rating turns "{rankfield}1" into "rating1".
const char* RankField(Ranking r) {
  switch (r) {
    case Ranking::Rating: return "rating";
    case Ranking::Games: return "kon";
    case Ranking::Score: break;
  }
  return "score";
}

// Puts one separator between words and none at either end; an empty list gives an empty array.
QByteArray Words(const std::vector<QByteArray>& words, char separator = ' ') {
  QByteArray out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) out += separator;
    out += words[i];
  }
  return out;
}

QByteArray Int(long long v) { return QByteArray::fromStdString(FormatInteger(v)); }
QByteArray Real(double v) { return QByteArray::fromStdString(FormatReal(v)); }
// Ch passes the character through SafeWord for reply words, while ChText gives the bare text for
// request values, which go through EncodeBody instead.
QByteArray Ch(QChar c) { return SafeWord(QString(c).toStdString()); }
std::string ChText(QChar c) { return QString(c).toStdString(); }

// "_" in a message is how the wire carries a space.
QByteArray Underscored(std::string_view utf8) {
  // ReadServerInfoReply turns every "_" back into a space, so an underscore already in the text
  // also reads back as a space.
  std::string text(utf8);
  for (char& c : text)
    if (c == ' ') c = '_';
  return SafeWord(text);
}

}  // namespace

// Built on the first call as a function-local static and kept for the program's life, so
// references to its rows stay valid.
const std::vector<CallSpec>& CallTable() {
  static const std::vector<CallSpec> table = MakeTable();
  return table;
}

const CallSpec& SpecOf(CallId id) {
  for (const CallSpec& spec : CallTable())
    if (spec.id == id) return spec;
  return CallTable().front();  // unreachable: every id has a row
}

// Replaces each {key} by its value from p: seat and gameId as decimals, kind as the ranking's own
// char, rankfield as RankField's name. {seats} appears only for more than two seats, so
// "client{seats}on{seat}" gives "clienton1" at a two-seat table and "client4on3" for seat 3 of
// four. An unknown key is dropped.
std::string ExpandName(std::string_view pattern, const CallParams& p) {
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '{') {
      out += pattern[i++];
      continue;
    }
    const size_t close = pattern.find('}', i);
    const std::string_view key = pattern.substr(i + 1, close - i - 1);
    if (key == "seat") out += std::to_string(p.seat);
    else if (key == "seats") out += p.seatsAtTable > 2 ? std::to_string(p.seatsAtTable) : "";
    else if (key == "kind") out += char(p.ranking);
    else if (key == "id") out += std::to_string(p.gameId);
    else if (key == "rankfield") out += RankField(p.ranking);
    i = close + 1;
  }
  return out;
}

// Walks the row's fields in order and pairs each expanded name with a value, so the caller's
// values must follow the order of the row's non-constant fields.
Request BuildRequest(CallId id, const std::vector<std::string>& values, const CallParams& params) {
  const CallSpec& spec = SpecOf(id);
  std::vector<Field> fields;
  size_t next = 0;
  for (const FieldSpec& f : spec.fields) {
    // A constant field does not consume a value; when the values run out the remaining fields get
    // empty strings, and surplus values are ignored. LogIn with {nick, pw} gives nick, pw and
    // label0 "0".
    std::string value = f.constant ? f.constant : (next < values.size() ? values[next++] : std::string());
    fields.push_back({ExpandName(f.name, params), std::move(value)});
  }
  QByteArray body = EncodeBody(spec.form, fields);
  // Appended after the encoded body; IdentifyCall chops a trailing "*" from R10, this call's last
  // field.
  if (id == CallId::SubmitRecord) body += '*';
  return {id, spec.address, spec.form, spec.shortReadTimeout, std::move(body)};
}

// --- Account --------------------------------------------------------------------

Request BuildCreateAccountRequest(const User& u) {
  // The values line up with the row: countryName goes to country1, countryCode to country2,
  // registered to dater, and reserved1 to reserved6 go to R01 to R06.
  return BuildRequest(CallId::CreateAccount,
                      {u.nick, u.password, u.city, u.countryName, u.countryCode, ChText(u.sex), u.email,
                       u.registered, u.reserved1, u.reserved2, u.reserved3, FormatInteger(u.reserved4),
                       FormatInteger(u.reserved5), FormatInteger(u.reserved6)});
}

AccountCreation ReadCreateAccountReply(QByteArrayView reply) {
  AccountCreation result = AccountCreation::Refused;
  if (HasMarker(reply, "ok")) result = AccountCreation::Created;
  // Checked after "ok", so a reply in which both markers are found reads as NickTaken; with
  // neither marker the result stays Refused.
  if (HasMarker(reply, "is")) result = AccountCreation::NickTaken;
  return result;
}

// Each result composes to a reply that ReadCreateAccountReply maps back to the same result.
QByteArray ComposeCreateAccountReply(AccountCreation result) {
  switch (result) {
    case AccountCreation::Created: return "$ok#";
    case AccountCreation::NickTaken: return "$is#";
    case AccountCreation::Refused: break;
  }
  return ComposeFailureReply();
}

Request BuildLogInRequest(std::string_view nick, std::string_view password) {
  return BuildRequest(CallId::LogIn, {std::string(nick), std::string(password)});
}

// Every field first gets a placeholder ("#", '#', "00.00.0000", zeros), so any field the reply
// does not supply still holds a defined value.
Reading<User> ReadLogInReply(QByteArrayView reply, std::string_view nick, std::string_view password) {
  Reading<User> r;
  User& u = r.value;
  u.nick = nick;
  u.password = password;
  u.city = u.countryName = u.countryCode = u.email = "#";
  u.reserved1 = u.reserved2 = u.reserved3 = "#";
  u.sex = u'#';
  u.registered = "00.00.0000";
  u.reserved4 = u.reserved5 = u.reserved6 = 0;
  // A refusal returns without setting ok.
  if (HasMarker(reply, "no")) return r;
  // The words come in ComposeLogInReply's order: city, the two country words, sex, email,
  // registration date, then the reserved texts and integers.
  if (const auto record = SingleRecord(reply)) {
    WordReader w(SplitWords(*record));
    w.text(u.city);
    w.text(u.countryName);
    w.text(u.countryCode);
    w.character(u.sex);
    w.text(u.email);
    w.text(u.registered);
    w.text(u.reserved1);
    w.text(u.reserved2);
    w.text(u.reserved3);
    w.integer(u.reserved4);
    w.integer(u.reserved5);
    w.integer(u.reserved6);
    r.ok = w.ok();
    return r;
  }
  // A reply with neither "no" nor a single record still counts as read and returns the
  // placeholders.
  r.ok = true;
  return r;
}

QByteArray ComposeLogInReply(const User& u) {
  auto word = [](const std::string& v) { return SafeWord(BreakNoMarker(v)); };
  return "$" + Words({word(u.city), word(u.countryName), word(u.countryCode), Ch(u.sex), word(u.email),
                      word(u.registered), word(u.reserved1), word(u.reserved2), word(u.reserved3),
                      Int(u.reserved4), Int(u.reserved5), Int(u.reserved6)});
}

Request BuildReadClubCountRequest() { return BuildRequest(CallId::ReadClubCount, {}); }

Request BuildReadProfileRequest(std::string_view nick) {
  return BuildRequest(CallId::ReadProfile, {std::string(nick)});
}

// Returns nullopt on a "no" marker; otherwise it starts from previous, so without a record the
// previous profile comes back unchanged. The "~"-separated words fill the fields in
// ComposeProfileReply's order, which the save request maps as publicEmail to emailo, messenger to
// skype and instagram to instagramm.
std::optional<Profile> ReadProfileReply(QByteArrayView reply, const Profile& previous) {
  if (HasMarker(reply, "no")) return std::nullopt;
  Profile p = previous;
  if (const auto record = SingleRecord(reply)) {
    WordReader w(SplitWords(*record, '~'));
    for (std::string* f : {&p.name1, &p.name2, &p.about, &p.telephone, &p.publicEmail, &p.website, &p.messenger,
                           &p.ok, &p.vk, &p.telegram, &p.facebook, &p.twitter, &p.instagram, &p.youtube})
      w.text(*f);
  }
  return p;
}

// Joined with "~", the separator ReadProfileReply splits on, and each value goes through
// SafeProfileValue rather than SafeWord.
QByteArray ComposeProfileReply(const Profile& p) {
  std::vector<QByteArray> values;
  for (const std::string* f : {&p.name1, &p.name2, &p.about, &p.telephone, &p.publicEmail, &p.website,
                               &p.messenger, &p.ok, &p.vk, &p.telegram, &p.facebook, &p.twitter, &p.instagram,
                               &p.youtube})
    values.push_back(SafeProfileValue(BreakNoMarker(*f)));
  return "$" + Words(values, '~');
}

Request BuildSaveProfileRequest(std::string_view nick, const Profile& p) {
  return BuildRequest(CallId::SaveProfile, {std::string(nick), p.name1, p.name2, p.about, p.telephone,
                                            p.publicEmail, p.website, p.messenger, p.ok, p.vk, p.telegram,
                                            p.facebook, p.twitter, p.instagram, p.youtube});
}

Request BuildReadGameRecordRequest(std::string_view nick, std::string_view password) {
  return BuildRequest(CallId::ReadGameRecord, {std::string(nick), std::string(password)});
}

// Starts from previous but zeroes games, score, cycles, reserved1 and rating and resets playingNow
// and reserved2. best and gamesInCycle keep their previous values unless a record overwrites them.
// No record still gives ok, and playingNow is never read from the reply.
Reading<GameRecord> ReadGameRecordReply(QByteArrayView reply, const GameRecord& previous) {
  Reading<GameRecord> r;
  GameRecord& g = r.value;
  g = previous;
  g.games = g.score = g.cycles = g.reserved1 = 0;
  g.rating = 0.0;
  g.playingNow = u'N';
  g.reserved2 = "#";
  r.ok = true;
  if (const auto record = SingleRecord(reply)) {
    WordReader w(SplitWords(*record));
    // The order is games, best, rating, cycles, gamesInCycle, score, reserved1, reserved2, as in
    // ComposeGameRecordReply and the crdrv2 fields of the save request.
    w.integer(g.games);
    w.integer(g.best);
    w.real(g.rating);
    w.integer(g.cycles);
    w.integer(g.gamesInCycle);
    w.integer(g.score);
    w.integer(g.reserved1);
    w.text(g.reserved2);
    r.ok = w.ok();
  }
  return r;
}

QByteArray ComposeGameRecordReply(const GameRecord& g) {
  return "$" + Words({Int(g.games), Int(g.best), Real(g.rating), Int(g.cycles), Int(g.gamesInCycle), Int(g.score),
                      Int(g.reserved1), SafeWord(g.reserved2)});
}

Request BuildSaveGameRecordRequest(std::string_view nick, std::string_view password, const GameRecord& g) {
  return BuildRequest(CallId::SaveGameRecord,
                      {std::string(nick), std::string(password), FormatInteger(g.games), FormatInteger(g.best),
                       FormatReal(g.rating), FormatInteger(g.cycles), FormatInteger(g.gamesInCycle),
                       FormatInteger(g.score), FormatInteger(g.reserved1), g.reserved2});
}

Request BuildReadRatingPlaceRequest(double rating) {
  return BuildRequest(CallId::ReadRatingPlace, {FormatReal(rating)});
}

Request BuildReadRatingTopRequest() { return BuildRequest(CallId::ReadRatingTop, {}); }

Reading<std::vector<TopRow>> ReadRatingTopReply(QByteArrayView reply) {
  Reading<std::vector<TopRow>> r;
  r.ok = true;
  for (const QByteArray& record : RecordList(reply)) {
    TopRow row;
    WordReader w(SplitWords(record));
    // Skips the leading place word, which ComposeRatingTopReply numbers from 1.
    w.skip();
    w.text(row.nick);
    w.text(row.city);
    w.text(row.countryName);
    row.country = row.countryName;
    w.text(row.country);
    w.character(row.sex);
    w.real(row.rating);
    r.value.push_back(row);
    // The row is appended before the check, so after a failure value ends with the partly read
    // row, ok is false, and no later records are read.
    if (!w.ok()) {
      r.ok = false;
      break;
    }
  }
  return r;
}

// Writes at most ten rows, numbered 1 to 10 in list order whatever their ratings; each is a
// "$"-led record ended by "*".
QByteArray ComposeRatingTopReply(const std::vector<TopRow>& rows) {
  QByteArray out;
  int place = 0;
  for (const TopRow& row : rows) {
    if (++place > 10) break;
    out += "$" + Words({Int(place), SafeWord(row.nick), SafeWord(row.city), SafeWord(row.countryName),
                        SafeWord(row.country), Ch(row.sex), Real(row.rating)}) + "*";
  }
  return out;
}

bool ReadOkReply(QByteArrayView reply) { return HasMarker(reply, "ok"); }

QByteArray ComposeOkReply(bool ok) { return ok ? "$ok#" : ComposeFailureReply(); }

// --- Records --------------------------------------------------------------------

Request BuildReadRecordsRequest(int listId) {
  return BuildRequest(CallId::ReadRecords, {FormatInteger(listId)});
}

Request BuildReadOwnRecordsRequest(int listId, std::string_view nick, std::string_view city) {
  return BuildRequest(CallId::ReadOwnRecords, {FormatInteger(listId), std::string(nick), std::string(city)});
}

// gid comes from listId, not from the reply. The second word, the rid that ComposeRecordsReply
// writes, is skipped, so rid is not restored.
Reading<std::vector<RecordRow>> ReadRecordsReply(QByteArrayView reply, int listId) {
  Reading<std::vector<RecordRow>> r;
  r.ok = true;
  for (const QByteArray& record : RecordList(reply)) {
    RecordRow row;
    row.gid = listId;
    WordReader w(SplitWords(record));
    w.integer(row.place);
    w.skip();
    w.integer(row.score);
    w.text(row.nick);
    w.text(row.country);
    w.text(row.city);
    w.text(row.r07);
    w.text(row.r08);
    w.text(row.r09);
    w.text(row.r10);
    r.value.push_back(row);
    if (!w.ok()) {
      r.ok = false;
      break;
    }
  }
  return r;
}

// Writes at most ten rows; place is written as stored in each row, not renumbered.
QByteArray ComposeRecordsReply(const std::vector<RecordRow>& rows) {
  QByteArray out;
  int n = 0;
  for (const RecordRow& row : rows) {
    if (++n > 10) break;
    out += "$" + Words({Int(row.place), Int(row.rid), Int(row.score), SafeWord(row.nick), SafeWord(row.country),
                        SafeWord(row.city), SafeWord(row.r07), SafeWord(row.r08), SafeWord(row.r09),
                        SafeWord(row.r10)}) + "*";
  }
  return out;
}

Request BuildReadRecordCountRequest(int listId) {
  return BuildRequest(CallId::ReadRecordCount, {FormatInteger(listId)});
}

// R8 is the constant kVersion, so s.r9 and s.r10 land in R9 and R10 and no value goes to R8.
Request BuildSubmitRecordRequest(const RecordSubmission& s) {
  return BuildRequest(CallId::SubmitRecord,
                      {FormatInteger(s.listId), s.nick, s.city, s.country, FormatInteger(s.score), s.r7, s.r9, s.r10});
}

std::optional<int> ReadNumberReply(QByteArrayView reply) { return NumberAfterLastDollar(reply); }

QByteArray ComposeNumberReply(int value) {
  // A negative number has no digits after the "$": the reader fails on it
  // as it should.
  return value >= 0 ? "$" + Int(value) : ComposeFailureReply();
}

// "no" as every word of the first rows: a marker test sees "no" (and neither
// "ok" nor "is"), a number or a real in any of the first seven words of a
// record fails to convert, and no digit follows the "$".
QByteArray ComposeFailureReply() { return "$no no no no no no no*"; }

// --- Statistics -----------------------------------------------------------------

Request BuildReadStatsRequest(int statsId) { return BuildRequest(CallId::ReadStats, {FormatInteger(statsId)}); }

// Reads only the first record; with none, ok stays true and Stats keeps its defaults. The words
// follow ComposeStatsReply: stat1 to stat4, each statX, statY, statZ.
Reading<Stats> ReadStatsReply(QByteArrayView reply) {
  Reading<Stats> r;
  r.ok = true;
  const QList<QByteArray> records = RecordList(reply, 1);
  if (records.isEmpty()) return r;
  Stats& s = r.value;
  WordReader w(SplitWords(records.front()));
  w.integer(s.stat1);
  w.integer(s.stat2);
  w.integer(s.stat3);
  w.text(s.stat4);
  for (int& x : s.statX) w.integer(x);
  w.integer(s.statY);
  w.text(s.statZ);
  r.ok = w.ok();
  return r;
}

QByteArray ComposeStatsReply(const Stats& s) {
  std::vector<QByteArray> words = {Int(s.stat1), Int(s.stat2), Int(s.stat3), SafeWord(s.stat4)};
  for (int x : s.statX) words.push_back(Int(x));
  words.push_back(Int(s.statY));
  words.push_back(SafeWord(s.statZ));
  return "$" + Words(words) + "*";
}

Request BuildCountLaunchRequest(int statsId, int stat1, int stat2) {
  return BuildRequest(CallId::CountLaunch, {FormatInteger(statsId), FormatInteger(stat1), FormatInteger(stat2)});
}

Request BuildCountLikeRequest(int statsId, int stat3, std::string_view stat4) {
  return BuildRequest(CallId::CountLike, {FormatInteger(statsId), FormatInteger(stat3), std::string(stat4)});
}

// statsId fills gid, and the twelve values fill R1 to R12 in order.
Request BuildSubmitMatchStatsRequest(int statsId, const std::array<int, 12>& values) {
  std::vector<std::string> v = {FormatInteger(statsId)};
  for (int x : values) v.push_back(FormatInteger(x));
  return BuildRequest(CallId::SubmitMatchStats, v);
}

bool ReadShortAcknowledgementReply(QByteArrayView reply) { return ShortAcknowledgement(reply); }

// These replies carry a space after "$", unlike the "$ok#" of ComposeOkReply, and are read with
// ShortAcknowledgement rather than a marker test.
QByteArray ComposeShortAcknowledgementReply(bool ok) { return ok ? "$ ok#" : "$ no#"; }

// --- Tournament -----------------------------------------------------------------

Request BuildReadTablesRequest(int gameId) {
  // gameId is sent twice, once as readtable10 and once as gid.
  return BuildRequest(CallId::ReadTables, {FormatInteger(gameId), FormatInteger(gameId)});
}

// Records fill the tables from the last slot down: the first record goes to slot 9, table 10,
// matching ComposeTablesReply, which writes table 10 first. Each record's leading table number is
// skipped; then come five table words and eight words per seat.
Reading<std::array<Table, 10>> ReadTablesReply(QByteArrayView reply) {
  Reading<std::array<Table, 10>> r;
  r.ok = true;
  int index = 9;
  for (const QByteArray& record : RecordList(reply)) {
    Table& t = r.value[size_t(index--)];
    WordReader w(SplitWords(record));
    w.skip();
    w.text(t.ip);
    w.integer(t.port);
    w.text(t.free);
    w.integer(t.r1);
    w.text(t.r2);
    for (Seat& s : t.seats) {
      w.text(s.nick);
      w.integer(s.score);
      w.integer(s.games);
      w.integer(s.rating);
      w.text(s.country);
      w.text(s.city);
      w.text(s.sex);
      w.text(s.ip);
    }
    if (!w.ok()) {
      r.ok = false;
      break;
    }
  }
  return r;
}

QByteArray ComposeTablesReply(const std::array<Table, 10>& tables) {
  QByteArray out;
  for (int n = 10; n >= 1; --n) {
    const Table& t = tables[size_t(n - 1)];
    std::vector<QByteArray> words = {Int(n), SafeWord(t.ip), Int(t.port), SafeWord(t.free), Int(t.r1),
                                     SafeWord(t.r2)};
    for (const Seat& s : t.seats) {
      for (const QByteArray& w : {SafeWord(s.nick), Int(s.score), Int(s.games), Int(s.rating), SafeWord(s.country),
                                  SafeWord(s.city), SafeWord(s.sex), SafeWord(s.ip)})
        words.push_back(w);
    }
    out += "$" + Words(words) + "*";
  }
  return out;
}

// The seat and seat count enter CallParams only to expand names, so seat 2 at a two-seat table
// sends clienton2 "0", nick2, score2 and so on. gameId fills gid, table fills num and action fills
// can.
Request BuildTakeSeatRequest(const SeatRequest& q) {
  CallParams p;
  p.gameId = q.gameId;
  p.seat = q.seat;
  p.seatsAtTable = q.seatsAtTable;
  const Client& c = q.client;
  return BuildRequest(CallId::TakeSeat,
                      {FormatInteger(q.gameId), FormatInteger(q.table), FormatInteger(q.action), c.nick,
                       FormatInteger(c.score), FormatInteger(c.games), FormatInteger(c.rating), c.country, c.city,
                       ChText(c.sex), c.ip},
                      p);
}

SeatResult ReadTakeSeatReply(QByteArrayView reply) {
  SeatResult r;
  // An "is" found after "ok" overrides it; markerPresent is true whenever the answer is no longer
  // Failed.
  if (HasMarker(reply, "ok")) r.answer = SeatAnswer::Done;
  if (HasMarker(reply, "is")) r.answer = SeatAnswer::Taken;
  r.markerPresent = r.answer != SeatAnswer::Failed;
  return r;
}

QByteArray ComposeTakeSeatReply(SeatAnswer answer) {
  switch (answer) {
    case SeatAnswer::Done: return "$ok#";
    case SeatAnswer::Taken: return "$is#";
    case SeatAnswer::Failed: break;
  }
  return ComposeFailureReply();
}

// seat only names the first field, readclient{seat}; gameId and table fill gid and num.
Request BuildReadClientRequest(int gameId, int table, int seat) {
  CallParams p;
  p.gameId = gameId;
  p.seat = seat;
  return BuildRequest(CallId::ReadClient, {FormatInteger(gameId), FormatInteger(table)}, p);
}

// With no record, the default Client comes back with ok true.
Reading<Client> ReadClientReply(QByteArrayView reply) {
  Reading<Client> r;
  r.ok = true;
  if (const auto record = SingleRecord(reply)) {
    Client& c = r.value;
    WordReader w(SplitWords(*record));
    w.text(c.nick);
    w.integer(c.score);
    w.integer(c.games);
    w.integer(c.rating);
    w.text(c.country);
    w.text(c.city);
    w.character(c.sex);
    w.text(c.ip);
    r.ok = w.ok();
  }
  return r;
}

QByteArray ComposeClientReply(const Client& c) {
  return "$" + Words({SafeWord(c.nick), Int(c.score), Int(c.games), Int(c.rating), SafeWord(c.country),
                      SafeWord(c.city), Ch(c.sex), SafeWord(c.ip)});
}

Request BuildReadServerInfoRequest(int gameId) {
  return BuildRequest(CallId::ReadServerInfo, {FormatInteger(gameId)});
}

Reading<ServerInfo> ReadServerInfoReply(QByteArrayView reply) {
  Reading<ServerInfo> r;
  // ok stays true whatever the reader meets.
  r.ok = true;
  if (const auto record = SingleRecord(reply)) {
    WordReader w(SplitWords(*record));
    w.character(r.value.state);
    w.text(r.value.message);
    // Undoes Underscored: every "_" becomes a space again.
    for (char& c : r.value.message)
      if (c == '_') c = ' ';
  }
  return r;
}

QByteArray ComposeServerInfoReply(const ServerInfo& info) {
  return "$" + Words({Ch(info.state.isNull() ? QChar(u'X') : info.state), Underscored(info.message)});
}

Request BuildReadTourRatingRequest(int gameId, std::string_view nick) {
  CallParams p;
  p.gameId = gameId;
  // Only the field name carries gameId, so 7 makes the constant field readrating7; the nick is the
  // one value.
  return BuildRequest(CallId::ReadTourRating, {std::string(nick)}, p);
}

Reading<TourRating> ReadTourRatingReply(QByteArrayView reply) {
  Reading<TourRating> r;
  r.ok = true;
  if (const auto record = SingleRecord(reply)) {
    WordReader w(SplitWords(*record));
    w.integer(r.value.score);
    w.integer(r.value.games);
    w.integer(r.value.rating);
    r.ok = w.ok();
  }
  // A failed read also sets score to kNumberFailure, so a caller that looks only at score still
  // sees the failure.
  if (!r.ok) r.value.score = kNumberFailure;
  return r;
}

QByteArray ComposeTourRatingReply(const TourRating& t) {
  return "$" + Words({Int(t.score), Int(t.games), Int(t.rating)});
}

Request BuildReadTourTopRequest(int gameId, Ranking ranking) {
  CallParams p;
  p.gameId = gameId;
  p.ranking = ranking;
  // Both fields are constants, so no values are passed: top10{kind}{id} takes the ranking's char
  // and gameId, and nick is sent as "z".
  return BuildRequest(CallId::ReadTourTop, {}, p);
}

// The words are place, nick, city, country, r07 and score, as ComposeTourTopReply writes them; gid
// comes from gameId.
Reading<std::vector<RecordRow>> ReadTourTopReply(QByteArrayView reply, int gameId) {
  Reading<std::vector<RecordRow>> r;
  r.ok = true;
  for (const QByteArray& record : RecordList(reply)) {
    RecordRow row;
    row.gid = gameId;
    WordReader w(SplitWords(record));
    w.integer(row.place);
    w.text(row.nick);
    w.text(row.city);
    w.text(row.country);
    w.text(row.r07);
    w.integer(row.score);
    r.value.push_back(row);
    if (!w.ok()) {
      r.ok = false;
      break;
    }
  }
  return r;
}

QByteArray ComposeTourTopReply(const std::vector<RecordRow>& rows) {
  QByteArray out;
  int n = 0;
  for (const RecordRow& row : rows) {
    if (++n > 10) break;
    out += "$" + Words({Int(row.place), SafeWord(row.nick), SafeWord(row.city), SafeWord(row.country),
                        SafeWord(row.r07), Int(row.score)}) + "*";
  }
  return out;
}

Request BuildReadTourPlaceRequest(int gameId, Ranking ranking, int value) {
  CallParams p;
  p.gameId = gameId;
  p.ranking = ranking;
  // value goes to the second field, whose name depends on the ranking: Games makes it kon1 and
  // Rating makes it rating1. It is sent beside the constant place{kind}{id}.
  return BuildRequest(CallId::ReadTourPlace, {FormatInteger(value)}, p);
}

// --- Server side ----------------------------------------------------------------

const std::string* ParsedCall::find(std::string_view name) const {
  // Only an Ok parse has fields to search.
  if (status != ParseStatus::Ok) return nullptr;
  const CallSpec& spec = SpecOf(id);
  // Fields are matched by position with the row, so a caller may ask by the expanded name, such as
  // nick3, or by the row's pattern, nick{seat}.
  for (size_t i = 0; i < fields.size() && i < spec.fields.size(); ++i)
    if (fields[i].name == name || spec.fields[i].name == name) return &fields[i].value;
  return nullptr;
}

std::string ParsedCall::text(std::string_view name) const {
  const std::string* v = find(name);
  return v ? *v : std::string();
}

int ParsedCall::integer(std::string_view name) const {
  const std::string* v = find(name);
  // A missing or unparsable value reads as 0, the same as a real 0.
  return v ? ParseIntegerValue(*v).value_or(0) : 0;
}

double ParsedCall::real(std::string_view name) const {
  const std::string* v = find(name);
  return v ? ParseRealValue(*v).value_or(0.0) : 0.0;
}

// Returns the first UTF-16 unit of the value read as UTF-8; a missing or empty value gives a null
// QChar.
QChar ParsedCall::character(std::string_view name) const {
  const std::string* v = find(name);
  if (!v || v->empty()) return QChar();
  return QString::fromStdString(*v).at(0);
}

namespace {

// The first field's name as a pattern: its placeholders become groups.
QRegularExpression PatternOf(std::string_view name) {
  // Builds a pattern anchored at both ends. Literal characters are escaped, and each known
  // placeholder becomes a named group of the values ExpandName can produce: {seat} 1 to 4, {seats}
  // an optional 3 or 4, {kind} one of s, r or k, {id} one to six digits. Any other key adds
  // nothing.
  QString re = "^";
  for (size_t i = 0; i < name.size();) {
    if (name[i] != '{') {
      re += QRegularExpression::escape(QString(QChar(name[i++])));
      continue;
    }
    const size_t close = name.find('}', i);
    const std::string_view key = name.substr(i + 1, close - i - 1);
    if (key == "seat") re += "(?<seat>[1-4])";
    else if (key == "seats") re += "(?<seats>[34]?)";
    else if (key == "kind") re += "(?<kind>[srk])";
    else if (key == "id") re += "(?<id>[0-9]{1,6})";
    i = close + 1;
  }
  return QRegularExpression(re + "$");
}

const std::map<CallId, QRegularExpression>& FirstFieldPatterns() {
  // Builds one compiled pattern per call from CallTable, once, on first use.
  static const std::map<CallId, QRegularExpression> patterns = [] {
    std::map<CallId, QRegularExpression> m;
    for (const CallSpec& spec : CallTable()) m.emplace(spec.id, PatternOf(spec.fields.front().name));
    return m;
  }();
  return patterns;
}

struct RawField {
  QByteArrayView name;
  QByteArrayView value;
};

// Leaves id, params and fields at their defaults; only status and the reason are set.
ParsedCall Refuse(ParseStatus status, std::string why) {
  ParsedCall call;
  call.status = status;
  call.error = std::move(why);
  return call;
}

// Binds the placeholders of `spec` from the body's names; false when the
// body lacks one of the call's fields.
bool Match(const CallSpec& spec, const std::map<QByteArray, size_t>& names, CallParams& params) {
  const QRegularExpression& first = FirstFieldPatterns().at(spec.id);
  bool bound = false;
  // names is a std::map, so it is walked in byte order; the first name that fits the first field
  // binds the params, and later fits are ignored.
  for (const auto& [name, index] : names) {
    const QRegularExpressionMatch m = first.match(QString::fromLatin1(name));
    if (!m.hasMatch()) continue;
    if (!m.captured("seat").isEmpty()) params.seat = m.captured("seat").toInt();
    // A pattern with {seats} always sets the count: an empty capture means two seats, the case
    // ExpandName writes with no digit.
    if (first.namedCaptureGroups().contains("seats"))
      params.seatsAtTable = m.captured("seats").isEmpty() ? 2 : m.captured("seats").toInt();
    if (!m.captured("kind").isEmpty()) params.ranking = Ranking(m.captured("kind").at(0).toLatin1());
    if (!m.captured("id").isEmpty()) params.gameId = m.captured("id").toInt();
    bound = true;
    break;
  }
  if (!bound) return false;
  // Every field name, expanded with the bound params, must be in the body, but extra body names do
  // not stop a match. For example, client4on3 binds seat 3 and four seats, and then nick3 to ip3
  // must all be present.
  for (const FieldSpec& f : spec.fields)
    if (!names.count(QByteArray::fromStdString(ExpandName(f.name, params)))) return false;
  return true;
}

std::optional<std::string> DecodeValue(BodyForm form, QByteArrayView raw, std::string& why) {
  std::string value;
  if (form == BodyForm::Text) {
    // The text form is CP1251 and is converted with FromCp1251, without percent decoding.
    value = game::FromCp1251(View(raw));
  } else {
    const auto bytes = PercentDecode(raw);
    if (!bytes) {
      why = "broken percent escape";
      return std::nullopt;
    }
    // Only hasError matters here: the decoded string is discarded and the percent-decoded bytes
    // themselves are kept.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8(*bytes));
    if (utf8.hasError()) {
      why = "invalid UTF-8";
      return std::nullopt;
    }
    value = bytes->toStdString();
  }
  // The limit applies to the converted value, counted in bytes.
  if (value.size() > kMaxValueBytes) {
    why = "value too long";
    return std::nullopt;
  }
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    // Refuses bytes 0x00 to 0x1F and 0x7F anywhere in the value; bytes of 0x80 and above pass.
    if (u < 0x20 || u == 0x7f) {
      why = "control character in a value";
      return std::nullopt;
    }
  }
  return value;
}

bool TypeFits(FieldType type, const std::string& value) {
  switch (type) {
    case FieldType::Integer: return ParseIntegerValue(value).has_value();
    case FieldType::Real: return ParseRealValue(value).has_value();
    // Requires exactly one UTF-16 unit, so a character outside the Basic Multilingual Plane, which
    // takes two units, does not fit.
    case FieldType::Char: return QString::fromStdString(value).size() == 1;
    case FieldType::Text: break;
  }
  return true;
}

}  // namespace

ParsedCall IdentifyCall(AddressKind address, QByteArrayView body) {
  if (body.size() > kMaxRequestBytes) return Refuse(ParseStatus::TooLarge, "body too large");

  // 1. The pieces between "&" (empty ones, as the list body doubles "&",
  //    are skipped), each a name and a raw value.
  std::vector<RawField> raw;
  std::map<QByteArray, size_t> names;
  // Running until start passes the size visits the last piece, even an empty one after a final
  // "&", which is then skipped.
  for (qsizetype start = 0; start <= body.size();) {
    qsizetype end = body.indexOf('&', start);
    if (end < 0) end = body.size();
    const QByteArrayView piece = body.sliced(start, end - start);
    start = end + 1;
    if (piece.isEmpty()) continue;
    // At most kMaxFields non-empty pieces are kept; one more refuses the body.
    if (int(raw.size()) >= kMaxFields) return Refuse(ParseStatus::TooLarge, "too many fields");
    const qsizetype eq = piece.indexOf('=');
    // Splits at the first "=", so a value may itself contain "="; a piece without "=" gives a name
    // with an empty value.
    RawField f{eq < 0 ? piece : piece.first(eq), eq < 0 ? QByteArrayView() : piece.sliced(eq + 1)};
    // A repeated name refuses the body rather than letting one of its values win.
    if (!names.emplace(f.name.toByteArray(), raw.size()).second)
      return Refuse(ParseStatus::Malformed, "field given twice: " + f.name.toByteArray().toStdString());
    raw.push_back(f);
  }

  // 2. The call of this address whose fields are all there, the most
  //    specific one when several are.
  const CallSpec* best = nullptr;
  CallParams bestParams;
  for (const CallSpec& spec : CallTable()) {
    if (spec.address != address) continue;
    CallParams params;
    if (!Match(spec, names, params)) continue;
    // Only strictly more fields replaces the choice, so on equal counts the earlier table row
    // stays. For example, gid, stat1 and stat2 at the statistics address fit both ReadStats and
    // CountLaunch, and CountLaunch wins.
    if (!best || spec.fields.size() > best->fields.size()) {
      best = &spec;
      bestParams = params;
    }
  }
  if (!best) return Refuse(ParseStatus::Unknown, "no call has these fields");

  // 3. The values in the call's body form, checked against their types.
  ParsedCall call;
  call.id = best->id;
  call.params = bestParams;
  for (const FieldSpec& f : best->fields) {
    const std::string name = ExpandName(f.name, bestParams);
    // at cannot throw here because Match found every expanded name in the body; body fields
    // outside the row are ignored.
    QByteArrayView value = raw[names.at(QByteArray::fromStdString(name))].value;
    if (best->id == CallId::SubmitRecord && name == "R10" && value.endsWith('*')) value.chop(1);
    std::string why;
    auto decoded = DecodeValue(best->form, value, why);
    if (!decoded) return Refuse(ParseStatus::Malformed, name + ": " + why);
    // Constant fields are decoded but neither type-checked nor compared with their constant.
    if (!f.constant && !TypeFits(f.type, *decoded))
      return Refuse(ParseStatus::Malformed, name + ": not a valid " +
                                                (f.type == FieldType::Char ? "character" : "number"));
    call.fields.push_back({name, std::move(*decoded)});
  }
  call.status = ParseStatus::Ok;
  return call;
}

}  // namespace online
