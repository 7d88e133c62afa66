// PackLocator: where the program looks for its resource packs. The search
// order is the user's data folder first, then its parent (the folder shared
// with the maker's other programs), then the read-only folders of the packs
// shipped with the program (SharedPackFolders). A name found in none of them
// is missing; the download buttons are enabled exactly while a file is
// missing. Downloads always go to a user folder, so a pack the user fetched
// takes precedence over a shipped one of the same name.
//
// Shipped packs are read where they are installed, never copied per user.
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
  // Searches `dataFolder`, then its parent, then `sharedFolders` in order.
  explicit PackLocator(const QString& dataFolder, const QStringList& sharedFolders = {});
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
  // no parent. Never a shared folder. Empty without a data folder.
  QString downloadFolder() const;

 private:
  QStringList m_folders;
  QString m_downloadFolder;
};

// The folders of the packs shipped with the program, in search order and
// without duplicates (whether they exist is checked at each look-up):
//   1. `packsDirOverride` ($RIVLET_PACKS_DIR), when not empty;
//   2. <executableDir>/../share/rivlet2/packs, the installation the running
//      program belongs to (any prefix, /usr, /usr/local, /opt/...);
//   3. <executableDir>/../packs, the build folder (bin/rivlet2 next to packs);
//   4. <dir>/rivlet2/packs for every absolute <dir> of `xdgDataDirs` (a
//      colon-separated list; "/usr/local/share:/usr/share" when empty).
// The program's own folders come before the system's so that a build or a
// second installation never picks up another version's packs of the same
// name. Nothing of the build machine is compiled in.
QStringList SharedPackFolders(const QString& executableDir, const QString& xdgDataDirs,
                              const QString& packsDirOverride);
// The same for the running program: its executable's folder (needs a
// QCoreApplication; without one only the environment counts), $XDG_DATA_DIRS
// and $RIVLET_PACKS_DIR.
QStringList SharedPackFolders();

// The first existing folder of SharedPackFolders(), or empty when none
// exists: where tools and tests find the packs built with the program.
QString BundledPacksFolder();

struct CopyPacksResult {
  QStringList copied;  // file names copied
  QStringList failed;  // file names that could not be copied
};

// Copies every pack of `bundleFolder` that `locator` cannot find into
// `dataFolder`, atomically (a copy under a temporary name, then renamed). A
// pack the user already has, in either folder, is left alone. The program
// itself reads shipped packs in place; tools and tests use this to make a
// data folder that holds everything by itself.
CopyPacksResult CopyBundledPacks(const QString& bundleFolder, const QString& dataFolder,
                                 const PackLocator& locator);

// Deletes the packs in `dataFolder` (not its parent, where downloads go) that
// are byte for byte the same file as a pack of the same name in one of
// `sharedFolders`: the per-user copies a first start used to make. They
// take room and would hide a newer shipped pack of the same name; removing
// an identical copy loses nothing. A pack that differs in any byte is the
// user's and stays. Returns the names removed.
QStringList RemoveCopiesOfSharedPacks(const QString& dataFolder, const QStringList& sharedFolders);

}  // namespace presentation
