/*
 * Tests for PackLocator, which looks up a pack by name in the data folder, then its parent, then
 * any shared folders, and for the helpers built on that search. CopyBundledPacks copies bundled
 * packs the user has nowhere. SharedPackFolders orders shared folders from the executable's place,
 * an XDG data-dir list and an override. RemoveCopiesOfSharedPacks deletes data-folder files that
 * duplicate what the search would reach in a shared folder. Each test builds its folders inside a
 * QTemporaryDir.
 */
#include "presentation/packs/pack_locator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace presentation;

namespace {
// Creates or overwrites the file with the given bytes. A failed ASSERT only returns from this
// helper; it does not stop the calling test.
void touch(const QString& path, const QByteArray& bytes = "pack") {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

TEST(PackLocator, LooksInTheDataFolderThenItsParent) {
  QTemporaryDir root;
  const QString data = root.filePath("ZelGames/Rivlet2");
  ASSERT_TRUE(QDir().mkpath(data));
  const PackLocator locator(data);
  // The two folders are the data folder and its parent, and downloads go to the parent.
  ASSERT_EQ(locator.folders().size(), 2);
  EXPECT_EQ(locator.downloadFolder(), QDir(root.filePath("ZelGames")).absolutePath());

  EXPECT_FALSE(locator.exists("ZelCards06A.dll"));
  touch(root.filePath("ZelGames/ZelCards06A.dll"));
  EXPECT_EQ(locator.find("ZelCards06A.dll"), QDir(root.path()).absoluteFilePath("ZelGames/ZelCards06A.dll"));
  touch(data + "/ZelCards06A.dll");
  // With the same name in both folders, the data folder's copy is found first.
  EXPECT_EQ(locator.find("ZelCards06A.dll"), QDir(data).absoluteFilePath("ZelCards06A.dll"));
  // A name copied from a case-blind system is still found.
  touch(data + "/zelbackg03.DLL");
  // The match ignores case in both the base name and the extension.
  EXPECT_TRUE(locator.exists("ZelBackG03.dll"));
  // Names with folders in them never leave the search folders.
  EXPECT_FALSE(locator.exists("../ZelCards06A.dll"));
  EXPECT_FALSE(locator.exists("Rivlet2/ZelCards06A.dll"));
  EXPECT_FALSE(locator.exists(".."));
}

TEST(PackLocator, BundledPacksAreCopiedOnlyWhenTheUserHasNone) {
  QTemporaryDir root;
  const QString bundle = root.filePath("bundle"), data = root.filePath("games/Rivlet2");
  ASSERT_TRUE(QDir().mkpath(bundle));
  ASSERT_TRUE(QDir().mkpath(data));
  touch(bundle + "/ZelCards06A.dll", "new A");
  touch(bundle + "/ZelCards06B.dll", "new B");
  touch(bundle + "/ZelBackG03.dll", "new BG");
  touch(bundle + "/CARD-DECKS-NOTICE.txt", "not a pack");
  touch(data + "/ZelCards06A.dll", "user's A");
  touch(root.filePath("games/ZelCards06B.dll"), "shared B");

  const PackLocator locator(data);
  // A is already in the data folder and B is in the parent, so only ZelBackG03.dll is copied. The
  // .txt file is not copied at all, and the user's A keeps its own bytes.
  const CopyPacksResult r = CopyBundledPacks(bundle, data, locator);
  EXPECT_EQ(r.copied, QStringList({"ZelBackG03.dll"}));
  EXPECT_TRUE(r.failed.isEmpty());
  QFile a(data + "/ZelCards06A.dll");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), QByteArray("user's A"));
  EXPECT_FALSE(QFile::exists(data + "/ZelCards06B.dll"));
  EXPECT_FALSE(QFile::exists(data + "/CARD-DECKS-NOTICE.txt"));
  // A second start copies nothing.
  EXPECT_TRUE(CopyBundledPacks(bundle, data, locator).copied.isEmpty());
}

TEST(PackLocator, SharedFoldersComeAfterTheUsersAndNeverTakeDownloads) {
  QTemporaryDir root;
  const QString data = root.filePath("ZelGames/Rivlet2");
  const QString shipped = root.filePath("usr/share/rivlet2/packs");
  ASSERT_TRUE(QDir().mkpath(data));
  ASSERT_TRUE(QDir().mkpath(shipped));
  const PackLocator locator(data, {shipped});
  // One shared folder after the data folder and its parent makes three. The download folder is
  // still the parent.
  ASSERT_EQ(locator.folders().size(), 3);
  EXPECT_EQ(locator.downloadFolder(), QDir(root.filePath("ZelGames")).absolutePath());

  touch(shipped + "/ZelCards06A.dll", "shipped");
  EXPECT_EQ(locator.find("ZelCards06A.dll"), QDir(shipped).absoluteFilePath("ZelCards06A.dll"));
  // A pack the user downloaded wins over the shipped one of the same name.
  touch(root.filePath("ZelGames/ZelCards06A.dll"), "downloaded");
  // The parent is searched before the shared folder, so the downloaded copy wins.
  EXPECT_EQ(locator.find("ZelCards06A.dll"), QDir(root.path()).absoluteFilePath("ZelGames/ZelCards06A.dll"));
  // Names with folders in them stay inside the shared folders too.
  touch(root.filePath("usr/share/rivlet2/secret.dll"));
  // The shared folder's parent holds secret.dll, yet the relative name is still refused.
  EXPECT_FALSE(locator.exists("../secret.dll"));

  // Without a data folder (a test's defaults) nothing is ever downloaded.
  EXPECT_TRUE(PackLocator(QString(), {shipped}).downloadFolder().isEmpty());
  // With an empty data folder there is no download folder, but the shared folders are still
  // searched.
  EXPECT_TRUE(PackLocator(QString(), {shipped}).exists("ZelCards06A.dll"));
}

TEST(PackLocator, SharedFolderOrder) {
  struct Case {
    const char* name;
    QString exeDir, xdgDataDirs, override;
    QStringList expected;
  };
  // The list used when the XDG list is empty.
  const QStringList defaultSystem = {"/usr/local/share/rivlet2/packs", "/usr/share/rivlet2/packs"};
  const Case cases[] = {
      {"installed in /usr: the prefix's folder once, before /usr/local's",
       "/usr/bin", "", "",
       {"/usr/share/rivlet2/packs", "/usr/packs", "/usr/local/share/rivlet2/packs"}},
      {"a private prefix comes before the system's folders",
       "/opt/rivlet/bin", "/usr/share", "",
       {"/opt/rivlet/share/rivlet2/packs", "/opt/rivlet/packs", "/usr/share/rivlet2/packs"}},
      {"the build folder: bin next to packs, then the system's",
       "/home/dev/build/bin", "/usr/local/share/:/usr/share", "",
       {"/home/dev/build/share/rivlet2/packs", "/home/dev/build/packs", "/usr/local/share/rivlet2/packs",
        "/usr/share/rivlet2/packs"}},
      {"the override first; relative and empty XDG entries ignored",
       "/usr/bin", "relative/share::/srv/share", "/tmp/packs",
       {"/tmp/packs", "/usr/share/rivlet2/packs", "/usr/packs", "/srv/share/rivlet2/packs"}},
      {"no executable known: the environment alone", "", "", "", defaultSystem},
  };
  // Expected order: the override first, then the executable's prefix (the parent of its folder)
  // with share/rivlet2/packs and then packs, then rivlet2/packs under each absolute XDG entry.
  // Repeats appear once, a trailing slash is dropped, and relative or empty entries are skipped.
  // In the first case /usr/share/rivlet2/packs already comes from the prefix, so the default list
  // only adds the /usr/local folder.
  for (const Case& c : cases)
    EXPECT_EQ(SharedPackFolders(c.exeDir, c.xdgDataDirs, c.override), c.expected) << c.name;
}

TEST(PackLocator, OnlyByteIdenticalCopiesOfShippedPacksAreRemoved) {
  QTemporaryDir root;
  const QString data = root.filePath("ZelGames/Rivlet2");
  const QString first = root.filePath("prefix/share/rivlet2/packs"), second = root.filePath("usr/share/rivlet2/packs");
  for (const QString& f : {data, first, second}) ASSERT_TRUE(QDir().mkpath(f));
  struct Case {
    const char* name;
    QByteArray mine;
    const char* inFirst;   // nullptr: not there
    const char* inSecond;
    bool removed;
  };
  // A file is removed only if the first shared folder holding its name has the same bytes.
  // ZelCGraph1.dll matches the second folder but differs from the first, so it stays. ZelRadio.rad
  // is found only in the second folder and matches, so it goes.
  const Case cases[] = {
      {"ZelCards06A.dll", "same bytes", "same bytes", nullptr, true},
      {"ZelCards06B.dll", "same size!", "other size", nullptr, false},  // same length, other bytes
      {"ZelCards06C.dll", "longer than shipped", "short", nullptr, false},
      {"ZelBackG03.dll", "only mine", nullptr, nullptr, false},
      // The first folder holding the name is what the search reaches.
      {"ZelCGraph1.dll", "second's", "first's", "second's", false},
      {"ZelRadio.rad", "stations", nullptr, "stations", true},
      {"notes.txt", "same", "same", nullptr, false},
  };
  for (const Case& c : cases) {
    touch(data + "/" + c.name, c.mine);
    if (c.inFirst) touch(first + "/" + c.name, c.inFirst);
    if (c.inSecond) touch(second + "/" + c.name, c.inSecond);
  }
  touch(root.filePath("ZelGames/ZelCards06A.dll"), "same bytes");  // a download: never touched

  // notes.txt is kept even though the shared copy is identical. The parent folder's download is
  // never considered, and shared files are never deleted.
  const QStringList removed = RemoveCopiesOfSharedPacks(data, {first, second});
  for (const Case& c : cases) {
    EXPECT_EQ(removed.contains(c.name), c.removed) << c.name;
    EXPECT_EQ(QFile::exists(data + "/" + c.name), !c.removed) << c.name;
  }
  EXPECT_TRUE(QFile::exists(root.filePath("ZelGames/ZelCards06A.dll")));
  EXPECT_TRUE(QFile::exists(first + "/ZelCards06A.dll"));
  // The data folder named as a shared folder is not a copy of itself.
  EXPECT_TRUE(RemoveCopiesOfSharedPacks(data, {data}).isEmpty());
  EXPECT_TRUE(QFile::exists(data + "/ZelBackG03.dll"));
}
