#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include "app/club_session.h"
#include "app/data_folder.h"
#include "app/main_window.h"
#include "presentation/table_options.h"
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
  const QCommandLineOption saveGif(QStringLiteral("save-gif"),
                                   QStringLiteral("Record every deal as an animated GIF in the folder GIFGame."));
  parser.addOption(saveGif);
  parser.addOption(dataDir);
  parser.addOption(windowSize);
  parser.addOption(language);
  parser.process(application);

  presentation::TableOptions options;
  if (parser.isSet(windowSize)) {
    bool ok = false;
    const int n = parser.value(windowSize).toInt(&ok);
    if (!ok || n < 1 || n > 5) {
      fprintf(stderr, "--window-size takes a number from 1 to 5\n");
      return 2;
    }
    options.WindowSize = n;
  }
  if (parser.isSet(language)) {
    bool ok = false;
    const int n = parser.value(language).toInt(&ok);
    if (!ok || n < 0 || n > 9) {
      fprintf(stderr, "--language takes a number from 0 to 9\n");
      return 2;
    }
    words::SetLanguage(n);
  }

  const QString folder = app::ResolveDataFolder(parser.value(dataDir));
  QString error;
  if (!app::PrepareDataFolder(folder, &error)) {
    QMessageBox::critical(nullptr, QStringLiteral("Rivlet-Duo"), error);
    return 1;
  }

  // A missing or damaged club file ends the program before any window shows.
  const app::ClubStart club = app::PrepareClubFiles(folder, !parser.isSet(language));
  if (!club.ok) {
    QMessageBox::critical(nullptr, words::Text(words::ProgramTitle), club.message);
    return 1;
  }
  if (!club.message.isEmpty()) QMessageBox::warning(nullptr, words::Text(words::ProgramTitle), club.message);

  app::MainWindow window(folder, options);
  window.club().setWritable(club.writable);
  if (parser.isSet(saveGif)) {
    app::ClubOptions clubOptions = window.club().options();
    clubOptions.SaveGif = true;
    window.club().setOptions(clubOptions);
  }
  window.show();
  return application.exec();
}
