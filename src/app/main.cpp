#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include "app/data_folder.h"
#include "app/main_window.h"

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
  parser.addOption(dataDir);
  parser.process(application);

  const QString folder = app::ResolveDataFolder(parser.value(dataDir));
  QString error;
  if (!app::PrepareDataFolder(folder, &error)) {
    QMessageBox::critical(nullptr, QStringLiteral("Rivlet-Duo"), error);
    return 1;
  }

  app::MainWindow window(folder);
  window.show();
  return application.exec();
}
