/*
 * Finds and prepares the program's data folder, and clears temporary files left by an interrupted
 * atomic save in that folder and in its history and GIF subfolders.
 */
#include "app/data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <filesystem>
#include <string>

#include "records/atomic_file.h"
#include "records/gif_recorder.h"
#include "records/history.h"

namespace app {

QString ResolveDataFolder(const QString& override) {
  // An explicit folder is made absolute and cleaned. Otherwise XDG_DATA_HOME is used only when it
  // is set and absolute, else ~/.local/share, with the program's subfolder appended.
  if (!override.isEmpty()) return QDir::cleanPath(QDir(override).absolutePath());
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(base + QStringLiteral("/ZelGames/Rivlet2"));
}

// error may be null; it is written only on failure.
bool PrepareDataFolder(const QString& folder, QString* error) {
  QDir dir(folder);
  if (!dir.exists() && !QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("Cannot create the data folder %1").arg(folder);
    return false;
  }
  const QFileInfo info(folder);
  // An existing path that is a file, or a folder without write access, fails here.
  if (!info.isDir() || !info.isWritable()) {
    if (error) *error = QStringLiteral("The data folder %1 is not writable").arg(folder);
    return false;
  }
  return true;
}

int RemoveInterruptedSaves(const QString& folder) {
  const std::filesystem::path top(folder.toStdU16String());
  int removed = records::RemoveStaleTemporaryFiles(top);
  // Every folder the program saves into with the atomic writer.
  for (const std::string_view sub : {records::kHistoryFolderName, records::kGifFolderName})
    removed += records::RemoveStaleTemporaryFiles(top / std::string(sub));
  // The total number of files removed across the three folders.
  return removed;
}

}  // namespace app
