#include "presentation/packs/pack_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace presentation {

PackLocator::PackLocator(const QString& dataFolder) {
  if (dataFolder.isEmpty()) return;
  const QString data = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
  m_folders << data;
  QDir parent(data);
  if (parent.cdUp() && parent.absolutePath() != data) m_folders << parent.absolutePath();
}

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

QString PackLocator::downloadFolder() const {
  if (m_folders.isEmpty()) return {};
  return m_folders.size() > 1 ? m_folders[1] : m_folders[0];
}

QString BundledPacksFolder() {
  const QString fromEnv = qEnvironmentVariable("RIVLET_PACKS_DIR");
  if (!fromEnv.isEmpty() && QFileInfo(fromEnv).isDir()) return fromEnv;
  if (!QCoreApplication::instance()) return {};
  // Relative to the executable, so that an installed tree and a build tree
  // can be moved as a whole: bin/rivlet2 next to share/rivlet2/packs once
  // installed, bin/rivlet2 next to packs in the build folder.
  const QString exeDir = QCoreApplication::applicationDirPath();
  for (const char* relative : {"/../share/rivlet2/packs", "/../packs"}) {
    const QString folder = QDir::cleanPath(exeDir + QLatin1String(relative));
    if (QFileInfo(folder).isDir()) return folder;
  }
  return {};
}

namespace {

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

}  // namespace

CopyPacksResult CopyBundledPacks(const QString& bundleFolder, const QString& dataFolder,
                                 const PackLocator& locator) {
  CopyPacksResult result;
  if (bundleFolder.isEmpty() || dataFolder.isEmpty()) return result;
  const QDir bundle(bundleFolder);
  const QStringList files = bundle.entryList({QStringLiteral("*.dll"), QStringLiteral("*.rad")},
                                             QDir::Files | QDir::Readable, QDir::Name);
  for (const QString& name : files) {
    if (locator.exists(name)) continue;
    if (copyAtomically(bundle.filePath(name), QDir(dataFolder).filePath(name)))
      result.copied << name;
    else
      result.failed << name;
  }
  return result;
}

}  // namespace presentation
