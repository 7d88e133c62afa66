// The operator's commands, as functions the program's command line calls:
// the tournament server's message and on/off state, pausing the world
// records or the chat, removing an account, resetting a password, setting
// the news number.
//
// Each returns the storage outcome; OperatorOutcomeText turns it into a line
// for the terminal. Removing an account or resetting its password also ends
// the account's sign-in sessions, so a stolen session dies with the old
// password. Same threading rule as Storage.
#pragma once

#include <QString>

#include "server/storage/storage.h"

namespace server::services {

storage::Outcome SetServerMessage(storage::Storage& storage, const QString& message);
// `on`: the lobby shows the relay as on while it runs; off: always off.
storage::Outcome SetServerState(storage::Storage& storage, bool on);
storage::Outcome SetRecordsPaused(storage::Storage& storage, bool paused);
storage::Outcome SetChatPaused(storage::Storage& storage, bool paused);
storage::Outcome RemoveAccount(storage::Storage& storage, const QString& nick);
// The new password must follow the registration rules (4 to 12 Latin
// letters, digits and ! ( ) , - . @ _).
storage::Outcome ResetPassword(storage::Storage& storage, const QString& nick, const QString& newPassword);
storage::Outcome SetNewsNumber(storage::Storage& storage, int number);

QString OperatorOutcomeText(storage::Outcome outcome);

}  // namespace server::services
