#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include "app/club_session.h"
#include "app/composition.h"
#include "app/data_folder.h"
#include "app/main_window.h"
#include "app/settings_store.h"
#include "presentation/packs/pack_locator.h"
#include "records/settings.h"
#include "words/word_table.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("rivlet2"));
  QApplication::setApplicationDisplayName(QStringLiteral("Rivlet-Duo"));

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
  presentation::CopyBundledPacks(presentation::BundledPacksFolder(), folder, presentation::PackLocator(folder));

  // Club files found read-only or damaged keep the settings file as it is.
  settings->setClubFilesDamaged(!club.writable);
  settings->setRecordAllDeals(parser.isSet(saveGif));
  app::Composition program(std::move(settings));
  program.setPackServer(parser.value(packServer));
  program.club().setWritable(club.writable);
  program.start();
  return application.exec();
}
