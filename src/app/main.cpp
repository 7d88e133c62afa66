#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>

#include "app/club_session.h"
#include "app/composition.h"
#include "app/data_folder.h"
#include "app/main_window.h"
#include "app/settings_store.h"
#include "presentation/packs/pack_locator.h"
#include "presentation/packs/pack_names.h"
#include "records/settings.h"
#include "words/word_table.h"

namespace {

// The icon theme's when the program is installed where the desktop looks;
// else the PNGs next to the executable (an installation under a private
// prefix, or the build folder, which renders them into build/share).
QIcon ProgramIcon() {
  const QString name = QStringLiteral(RIVLET_APP_ID);
  QIcon icon = QIcon::fromTheme(name);
  if (!icon.isNull()) return icon;
  const QString hicolor = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor");
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString file = QStringLiteral("%1/%2x%2/apps/%3.png").arg(hicolor).arg(size).arg(name);
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("rivlet2"));
  QApplication::setApplicationDisplayName(QStringLiteral("Rivlet-Duo"));
  // Ties the windows to the menu entry (Wayland's app id) and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(RIVLET_APP_ID));
  QApplication::setWindowIcon(ProgramIcon());

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Rivlet-Duo, a card game for two"));
  parser.addHelpOption();
  const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                   QStringLiteral("Keep settings, club and history in DIR."),
                                   QStringLiteral("DIR"));
  const QCommandLineOption windowSize(
      QStringLiteral("window-size"),
      QStringLiteral("Window size N: 1 small (760x500), 2 full screen, 3 medium (990x650), "
                     "4 medium (1290x850), 5 large (1520x1000)."),
      QStringLiteral("N"));
  const QCommandLineOption language(QStringLiteral("language"),
                                    QStringLiteral("Language N: 0 English, 1 Russian, ..."),
                                    QStringLiteral("N"));
  const QCommandLineOption packServer(QStringLiteral("pack-server"),
                                      QStringLiteral("Download missing resource packs from URL."),
                                      QStringLiteral("URL"), QStringLiteral("http://127.0.0.1:8064"));
  parser.addOption(packServer);
  const QCommandLineOption saveGif(QStringLiteral("save-gif"),
                                   QStringLiteral("Record every deal as an animated GIF in the folder GIFGame."));
  parser.addOption(saveGif);
  const QCommandLineOption listPacks(QStringLiteral("list-packs"),
                                     QStringLiteral("Print where each resource pack is found, then exit."));
  parser.addOption(listPacks);
  parser.addOption(dataDir);
  parser.addOption(windowSize);
  parser.addOption(language);
  parser.process(application);

  int windowSizeOverride = 0;
  int languageOverride = -1;
  if (parser.isSet(windowSize)) {
    bool ok = false;
    const int n = parser.value(windowSize).toInt(&ok);
    if (!ok || n < 1 || n > 5) {
      fprintf(stderr, "--window-size takes a number from 1 to 5\n");
      return 2;
    }
    windowSizeOverride = n;
  }
  if (parser.isSet(language)) {
    bool ok = false;
    const int n = parser.value(language).toInt(&ok);
    if (!ok || n < 0 || n > 9) {
      fprintf(stderr, "--language takes a number from 0 to 9\n");
      return 2;
    }
    languageOverride = n;
  }

  const QString folder = app::ResolveDataFolder(parser.value(dataDir));
  if (parser.isSet(listPacks)) {
    // Touches nothing, so it also tells where packs would come from for a
    // data folder that does not exist yet.
    const presentation::PackLocator locator(folder, presentation::SharedPackFolders());
    for (const QString& name : presentation::DownloadableFiles()) {
      const QString path = locator.find(name);
      std::printf("%s\t%s\n", qPrintable(name), path.isEmpty() ? "missing" : qPrintable(path));
    }
    return 0;
  }
  QString error;
  if (!app::PrepareDataFolder(folder, &error)) {
    QMessageBox::critical(nullptr, QStringLiteral("Rivlet-Duo"), error);
    return 1;
  }

  auto settings = std::make_unique<app::SettingsStore>(folder);
  settings->load();
  settings->update([&](records::ProgramSettings& s) {
    if (windowSizeOverride) s.WindowSize = windowSizeOverride;
    if (languageOverride >= 0) s.Language = languageOverride;
    if (s.Language < 0 || s.Language > 9) s.Language = 0;
  });

  // A missing or damaged club file ends the program before any window shows.
  const app::ClubStart club = app::PrepareClubFiles(folder, languageOverride < 0);
  if (!club.ok) {
    QMessageBox::critical(nullptr, words::Text(words::ProgramTitle), club.message);
    return 1;
  }
  if (club.russian && languageOverride < 0) settings->set(&records::ProgramSettings::Language, int(words::Russian));
  words::SetLanguage(settings->values().Language);
  if (!club.message.isEmpty()) QMessageBox::warning(nullptr, words::Text(words::ProgramTitle), club.message);

  // Club files found read-only or damaged keep the settings file as it is.
  settings->setClubFilesDamaged(!club.writable);
  settings->setRecordAllDeals(parser.isSet(saveGif));
  // The packs shipped with the program are read where they are installed;
  // the per-user copies a first start used to make go when identical.
  const QStringList sharedPacks = presentation::SharedPackFolders();
  presentation::RemoveCopiesOfSharedPacks(folder, sharedPacks);
  app::Composition program(std::move(settings), nullptr, {}, sharedPacks);
  program.setPackServer(parser.value(packServer));
  program.club().setWritable(club.writable);
  program.start();
  return application.exec();
}
