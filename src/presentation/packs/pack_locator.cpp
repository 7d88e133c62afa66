/*
 * Finds pack files on disk and manages the folders they live in. PackLocator holds an ordered list
 * of folders that find() walks afresh on every call, while downloadFolder() is fixed when the
 * object is built. SharedPackFolders() builds the list of shipped-pack folders from the
 * executable's folder and the environment, and BundledPacksFolder() picks the first one that
 * exists. The two file helpers in the anonymous namespace back CopyBundledPacks(), which fills a
 * data folder, and RemoveCopiesOfSharedPacks(), which deletes identical per-user copies.
 */
#include "presentation/packs/pack_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace presentation {

// Example: data folder "/home/u/app/data" gives the folders [/home/u/app/data, /home/u/app] and
// the download folder /home/u/app. At a root, cdUp() fails or stays put, so only the data folder
// is searched and downloads go there.
PackLocator::PackLocator(const QString& dataFolder, const QStringList& sharedFolders) {
  if (!dataFolder.isEmpty()) {
    const QString data = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    m_folders << data;
    m_downloadFolder = data;
    QDir parent(data);
    if (parent.cdUp() && parent.absolutePath() != data) {
      m_folders << parent.absolutePath();
      m_downloadFolder = parent.absolutePath();
    }
  }
  for (const QString& folder : sharedFolders)
    if (!folder.isEmpty() && !m_folders.contains(folder)) m_folders << folder;
}

// m_downloadFolder stays empty here, so downloadFolder() returns an empty path.
PackLocator PackLocator::withFolders(const QStringList& folders) {
  PackLocator l;
  l.m_folders = folders;
  return l;
}

QString PackLocator::find(const QString& fileName) const {
  // A name with a folder in it could reach outside the search folders.
  if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
      fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String("..") ||
      fileName == QLatin1String("."))
    return {};
  // Within one folder an exact name wins, but a match differing only in case in an earlier folder
  // beats an exact match in a later one. A folder that does not exist yields an empty listing and
  // is passed over.
  for (const QString& folder : m_folders) {
    const QFileInfo exact(QDir(folder).filePath(fileName));
    if (exact.isFile()) return exact.absoluteFilePath();
    const QDir dir(folder);
    const QStringList all = dir.entryList(QDir::Files | QDir::Readable);
    for (const QString& candidate : all)
      if (candidate.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(candidate);
  }
  return {};
}

QString PackLocator::downloadFolder() const { return m_downloadFolder; }

QStringList SharedPackFolders(const QString& executableDir, const QString& xdgDataDirs,
                              const QString& packsDirOverride) {
  QStringList folders;
  // Every entry is cleaned before the duplicate check, so "/a/b/../c" and "/a/c" count as one
  // folder.
  const auto add = [&folders](const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    if (!folders.contains(clean)) folders << clean;
  };
  if (!packsDirOverride.isEmpty()) add(QFileInfo(packsDirOverride).absoluteFilePath());
  // Relative to the executable, so that an installed tree and a build tree
  // can be moved as a whole.
  if (!executableDir.isEmpty()) {
    // cleanPath removes the "..": "/opt/x/bin" becomes "/opt/x/share/rivlet2/packs".
    add(executableDir + QStringLiteral("/../share/rivlet2/packs"));
    add(executableDir + QStringLiteral("/../packs"));
  }
  QString dirs = xdgDataDirs;
  if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
  // Empty entries are dropped and relative ones skipped: "/a::rel:/b" adds only /a/rivlet2/packs
  // and /b/rivlet2/packs.
  for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir)) add(dir + QStringLiteral("/rivlet2/packs"));
  return folders;
}

QStringList SharedPackFolders() {
  // applicationDirPath() needs an application object, so without one the executable's folders are
  // left out.
  const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  return SharedPackFolders(exeDir, qEnvironmentVariable("XDG_DATA_DIRS"), qEnvironmentVariable("RIVLET_PACKS_DIR"));
}

QString BundledPacksFolder() {
  for (const QString& folder : SharedPackFolders())
    if (QFileInfo(folder).isDir()) return folder;
  return {};
}

namespace {

// QSaveFile writes to a temporary file, and commit() renames it over the target. On any failure
// nothing is committed, so an existing target keeps its old content.
bool copyAtomically(const QString& from, const QString& to) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(to);
  if (!out.open(QIODevice::WriteOnly)) return false;
  char buffer[1 << 16];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) {
      out.cancelWriting();
      return false;
    }
    if (n == 0) break;
    if (out.write(buffer, n) != n) {
      out.cancelWriting();
      return false;
    }
  }
  return out.commit();
}

bool sameBytes(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  // QFile::size() works on the name without opening, so files of different lengths are rejected
  // before any reading. A file that cannot be read counts as different, and is therefore kept.
  if (fa.size() != fb.size()) return false;
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
  char ba[1 << 16], bb[1 << 16];
  for (;;) {
    const qint64 na = fa.read(ba, sizeof ba);
    const qint64 nb = fb.read(bb, sizeof bb);
    if (na < 0 || nb < 0 || na != nb) return false;
    if (na == 0) return true;
    if (memcmp(ba, bb, size_t(na)) != 0) return false;
  }
}

}  // namespace

QStringList RemoveCopiesOfSharedPacks(const QString& dataFolder, const QStringList& sharedFolders) {
  QStringList removed;
  if (dataFolder.isEmpty()) return removed;
  const QDir data(dataFolder);
  // Canonical paths make a shared folder reached through a symbolic link or another spelling still
  // match the data folder.
  const QString dataPath = QFileInfo(dataFolder).canonicalFilePath();
  const QStringList files = data.entryList({QStringLiteral("*.dll"), QStringLiteral("*.rad")}, QDir::Files,
                                           QDir::Name);
  for (const QString& name : files) {
    const QString mine = data.filePath(name);
    for (const QString& folder : sharedFolders) {
      // A shared folder that is the data folder itself holds no copy.
      if (folder.isEmpty() || QFileInfo(folder).canonicalFilePath() == dataPath) continue;
      const QString shipped = QDir(folder).filePath(name);
      if (!QFileInfo(shipped).isFile()) continue;
      if (sameBytes(mine, shipped) && QFile::remove(mine)) removed << name;
      // Only the first shared folder holding the name is compared. If that copy differs, later
      // shared folders are not tried and the file stays.
      break;  // the first shared folder holding the name is the one the search would reach
    }
  }
  return removed;
}

CopyPacksResult CopyBundledPacks(const QString& bundleFolder, const QString& dataFolder,
                                 const PackLocator& locator) {
  CopyPacksResult result;
  if (bundleFolder.isEmpty() || dataFolder.isEmpty()) return result;
  const QDir bundle(bundleFolder);
  const QStringList files = bundle.entryList({QStringLiteral("*.dll"), QStringLiteral("*.rad")},
                                             QDir::Files | QDir::Readable, QDir::Name);
  for (const QString& name : files) {
    // exists() searches every folder of the locator, including the parent and the shared folders.
    // If the locator also searches bundleFolder, every file is found there and nothing is copied.
    if (locator.exists(name)) continue;
    if (copyAtomically(bundle.filePath(name), QDir(dataFolder).filePath(name)))
      result.copied << name;
    else
      result.failed << name;
  }
  return result;
}

}  // namespace presentation
