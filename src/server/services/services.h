// The service handlers: every call of the account, records, statistics and
// tournament addresses, read with the wire library and answered from
// storage.
//
// One entry point, Services::handle(), takes the address kind, the raw body
// and the request's context (the peer's address, its Cookie header, the
// clock) and returns the reply bytes (Windows-1251), an HTTP status and any
// cookie to set. A refused call is answered with online::ComposeFailureReply
// (or the call's own failure form), which every client reader takes as a
// failure; bodies the wire library cannot identify get status 400 (413 when
// too large), database failures 500.
//
// Deliberate changes to the protocol the game speaks:
// - Sessions. SaveProfile, TakeSeat and SubmitRecord to the account list
//   carry no password, so anybody could act for any nick. A successful
//   LogIn therefore sets the cookie "rivlet_session": 32 random bytes in
//   hex, valid for Options::sessionLifetimeMs, kept in the database (only a
//   SHA-256 of it) so that every server process behind one address knows
//   it. The game keeps cookies between calls, so it sends it back unasked.
//   Those three calls are refused without a session of the same nick; a
//   seat can only be freed by its holder's session.
// - Game records. SaveGameRecord is accepted only when it follows from the
//   stored record: a pre-charge (one game added, the stake taken, the cycle
//   zeroed), the finish of the pre-charged game (same count, a rating change
//   explained by one match's points, the cycle moved on by one game), or a
//   re-send of what is stored. The stored reserved field R1 is the server's
//   own "counted game in progress" flag (1 between a pre-charge and its
//   finish), so a game is finished once only; the client's R1 is ignored.
// - Chat. Message numbers are assigned by the database whatever number the
//   client proposes; one message per address per Options::chatIntervalMs
//   (this process's memory: a second process behind a balancer keeps its
//   own count).
// - Tournament seats. A seat stores the address the server saw, not the one
//   the client claims, and the tournament score, games and rating come from
//   the server's records. The trailing CR LF the game sends after its own
//   address is taken off before the body is read.
// - Statistics. Each call adds at most what one launch, like or match can
//   add (see the caps in services.cpp); anything else is refused.
//
// Threading: a Services object uses its Storage on the calling thread only
// (see storage.h); give each thread its own pair.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

#include "online/calls.h"
#include "server/storage/storage.h"

namespace server::services {

inline constexpr char kSessionCookie[] = "rivlet_session";

// The largest absolute points one match can bring: sixteen deals of 1..8..1
// cards (72 cards in all), a deal moving the score by at most 20 per card
// (the bidder of every card scores 10 per card, the other loses 10 per card),
// deal 9 (8 cards) counting double: 20 * 72 + 20 * 8.
inline constexpr int kMaxMatchPoints = 1600;
inline constexpr int kCycleLength = 30;
inline constexpr int kStake = 200;

struct Options {
  // What ReadTables gives as table 1's address; table k is served on
  // relayBasePort + k, so table 1's port is the base + 1.
  QString relayPublicAddress = QStringLiteral("127.0.0.1");
  int relayBasePort = 8070;
  // Whether the tournament relay is running now; nothing means it is not.
  std::function<bool()> relayRunning;
  std::int64_t sessionLifetimeMs = 12LL * 60 * 60 * 1000;
  std::int64_t chatIntervalMs = 15 * 1000;
};

struct CallContext {
  QString peer;          // the caller's address as text
  QByteArray cookies;    // the raw Cookie header ("a=b; c=d"), may be empty
  std::int64_t nowMs = 0;  // wall clock, ms since the epoch
};

struct Reply {
  QByteArray body;   // Windows-1251
  int status = 200;
  QList<QByteArray> setCookies;  // whole Set-Cookie header values
};

class Services {
 public:
  // `storage` must outlive this object.
  Services(storage::Storage& storage, Options options);

  Reply handle(online::AddressKind address, QByteArrayView body, const CallContext& context);

  const Options& options() const { return m_options; }

  // The nick of the session named in a Cookie header; empty when there is
  // none or it is not (or no longer) valid.
  QString sessionNick(const QByteArray& cookieHeader);

 private:
  struct Call;
  Reply dispatch(const Call& call);

  Reply createAccount(const Call& call);
  Reply logIn(const Call& call);
  Reply readClubCount(const Call& call);
  Reply readProfile(const Call& call);
  Reply saveProfile(const Call& call);
  Reply readGameRecord(const Call& call);
  Reply saveGameRecord(const Call& call);
  Reply readRatingPlace(const Call& call);
  Reply readRatingTop(const Call& call);
  Reply readRecords(const Call& call, bool own);
  Reply readRecordCount(const Call& call);
  Reply submitRecord(const Call& call);
  Reply readStats(const Call& call);
  Reply countLaunch(const Call& call);
  Reply countLike(const Call& call);
  Reply submitMatchStats(const Call& call);
  Reply readTables(const Call& call);
  Reply takeSeat(const Call& call);
  Reply readClient(const Call& call);
  Reply readServerInfo(const Call& call);
  Reply readTourRating(const Call& call);
  Reply readTourTop(const Call& call);
  Reply readTourPlace(const Call& call);

  // Whether the operator paused the list (records, or the chat for list 100);
  // nothing when the switches cannot be read.
  bool listPaused(int listId, bool* failed);

  storage::Storage& m_storage;
  Options m_options;
  std::map<QString, std::int64_t> m_lastChatByAddress;
};

// What a stored game record may become in one SaveGameRecord: the new
// record to store, or nothing when `sent` does not follow from `stored`.
// Exposed for its table of cases.
std::optional<storage::GameRecord> AcceptGameRecord(const storage::GameRecord& stored,
                                                    const storage::GameRecord& sent);

// The rating after a pre-charge of an account of `games` games at rating
// `rating`, and after the finish of the pre-charged game (`games` counted
// now) with `points`.
double PreChargedRating(int games, double rating);
double FinishedRating(int games, double preCharged, int points);

// The field rules of account registration, on the server too.
bool ValidAccountNick(const QString& nick);
bool ValidPassword(const QString& password);
bool ValidCity(const QString& city);
bool ValidEmail(const QString& email);

}  // namespace server::services
