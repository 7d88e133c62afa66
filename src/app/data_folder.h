// The user's data folder: where settings, club files and history live. Its parent holds the files shared
// with the maker's other programs.
#pragma once

#include <QString>

namespace app {

// `override` is the --data-dir argument (empty when not given). Otherwise
// $XDG_DATA_HOME/ZelGames/Rivlet2, with ~/.local/share as the XDG default.
QString ResolveDataFolder(const QString& override);

// Creates the folder (and its parents) when missing. Returns false and fills
// `error` when it cannot be created or written.
bool PrepareDataFolder(const QString& folder, QString* error);

// Deletes what saves cut short by a kill left behind: the temporary files of
// the atomic writer beside the settings and club files and in the folders of
// the history and of the recorded deals. Returns how many went. Run once at
// start-up, before anything of this run writes.
int RemoveInterruptedSaves(const QString& folder);

}  // namespace app
