// PackLocator: where the program looks for its resource packs. The search
// order is the user's data folder first, then its parent (the folder shared
// with the maker's other programs). A name found in neither place is
// missing; the download buttons are enabled exactly while a file is missing.
//
// The packs built with the program live in a read-only bundle folder (the
// build tree, or share/rivlet2/packs of an installation). CopyBundledPacks
// copies those not yet present into the data folder, so a first start has
// every pack the program ships; the search itself never looks at the bundle.
//
// Plain file-system look-ups; no caching, so a pack copied or downloaded
// meanwhile is seen at once. Thread-safe (no state besides the folders).
#pragma once

#include <QString>
#include <QStringList>

namespace presentation {

class PackLocator {
 public:
  PackLocator() = default;
  // Searches `dataFolder`, then its parent.
  explicit PackLocator(const QString& dataFolder);
  // Searches exactly these folders in order (tests, special set-ups).
  static PackLocator withFolders(const QStringList& folders);

  const QStringList& folders() const { return m_folders; }

  // The path of the pack, or empty when it is in none of the folders. An
  // exact name is preferred; otherwise a name that differs only in case (as
  // a file copied from another system may) is accepted.
  QString find(const QString& fileName) const;
  bool exists(const QString& fileName) const { return !find(fileName).isEmpty(); }

  // Where a downloaded pack goes: the parent of the data folder, so that the
  // maker's other programs find it too; the data folder itself when it has
  // no parent. Empty without folders.
  QString downloadFolder() const;

 private:
  QStringList m_folders;
};

// The folder holding the packs built with the program, or empty when none is
// found: $RIVLET_PACKS_DIR when set, else <executable>/../share/rivlet2/packs
// (an installation), else <executable>/../packs (the build folder, where the
// program is bin/rivlet2). Needs a QCoreApplication for the executable's path.
QString BundledPacksFolder();

struct CopyPacksResult {
  QStringList copied;  // file names copied
  QStringList failed;  // file names that could not be copied
};

// Copies every pack of `bundleFolder` that `locator` cannot find into
// `dataFolder`, atomically (a copy under a temporary name, then renamed). A
// pack the user already has, in either folder, is left alone.
CopyPacksResult CopyBundledPacks(const QString& bundleFolder, const QString& dataFolder,
                                 const PackLocator& locator);

}  // namespace presentation
