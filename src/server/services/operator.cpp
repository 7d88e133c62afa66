/*
 * Operator commands that read the current server-info or switches row from storage, change one
 * field and write the whole row back, so the other fields keep their stored values. Account
 * removal and password reset make the storage change first and end the account's sessions only
 * when that change succeeded. OperatorOutcomeText maps each storage outcome to a short line for
 * the terminal.
 */
#include "server/services/operator.h"

#include "server/services/services.h"
#include "server/storage/limits.h"

namespace server::services {

using storage::Outcome;

Outcome SetServerMessage(storage::Storage& storage, const QString& message) {
  // The length and character check runs before any read, so a bad message returns Invalid without
  // touching storage.
  if (!storage::isValid(message, storage::field::kServerMessage)) return Outcome::Invalid;
  storage::Result<storage::ServerInfo> info = storage.serverInfo();
  if (!info.ok()) return info.outcome;
  // Only the message changes; the state read on the previous line is written back as it was.
  info.value.message = message;
  return storage.setServerInfo(info.value);
}

Outcome SetServerState(storage::Storage& storage, bool on) {
  storage::Result<storage::ServerInfo> info = storage.serverInfo();
  if (!info.ok()) return info.outcome;
  // The state is kept as the single character 'Y' or 'N'.
  info.value.state = on ? QLatin1Char('Y') : QLatin1Char('N');
  return storage.setServerInfo(info.value);
}

Outcome SetRecordsPaused(storage::Storage& storage, bool paused) {
  storage::Result<storage::OperatorSwitches> s = storage.switches();
  if (!s.ok()) return s.outcome;
  // Read-modify-write: the chat switch read with this row is written back unchanged, and
  // SetChatPaused does the same for the records switch.
  s.value.recordsPaused = paused;
  return storage.setSwitches(s.value);
}

Outcome SetChatPaused(storage::Storage& storage, bool paused) {
  storage::Result<storage::OperatorSwitches> s = storage.switches();
  if (!s.ok()) return s.outcome;
  s.value.chatPaused = paused;
  return storage.setSwitches(s.value);
}

Outcome RemoveAccount(storage::Storage& storage, const QString& nick) {
  // On NotFound or Failed this returns before any session is touched; on success the caller gets
  // the session drop's outcome instead.
  const Outcome removed = storage.removeAccount(nick);
  if (removed != Outcome::Ok) return removed;
  return storage.dropSessions(nick);
}

Outcome ResetPassword(storage::Storage& storage, const QString& nick, const QString& newPassword) {
  // The same rule registration applies, checked here so storage never receives a password the
  // sign-up window would refuse.
  if (!ValidPassword(newPassword)) return Outcome::Invalid;
  const Outcome reset = storage.resetPassword(nick, newPassword);
  if (reset != Outcome::Ok) return reset;
  return storage.dropSessions(nick);
}

// The number is passed to storage without a range check at this level.
Outcome SetNewsNumber(storage::Storage& storage, int number) { return storage.setNewsNumber(number); }

QString OperatorOutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::Ok: return QStringLiteral("done");
    case Outcome::NotFound: return QStringLiteral("no such account");
    case Outcome::Duplicate: return QStringLiteral("already exists");
    case Outcome::WrongPassword: return QStringLiteral("wrong password");
    case Outcome::Throttled: return QStringLiteral("too many attempts");
    case Outcome::Occupied: return QStringLiteral("occupied");
    case Outcome::Invalid: return QStringLiteral("value not allowed (length or characters)");
    case Outcome::Rejected: return QStringLiteral("refused");
    case Outcome::Failed: return QStringLiteral("database failure");
  }
  // Reached only when the outcome holds a value that is not one of the enumerators listed above.
  return QStringLiteral("unknown outcome");
}

}  // namespace server::services
