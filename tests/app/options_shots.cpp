// Not a test: saves pictures of the start screen, the main menu and every
// Options tab in a few languages, to look at. Usage: options_shots OUTDIR
// [LANGUAGE...]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_settings.h"
#include "app/form_options.h"
#include "app/main_window.h"
#include "app/menu_screen.h"
#include "app/start_screen.h"
#include "presentation/packs/pack_locator.h"
#include "words/word_table.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  QList<int> languages;
  for (int i = 2; i < argc; ++i) languages << QString::fromLocal8Bit(argv[i]).toInt();
  if (languages.isEmpty()) languages = {0, 1, 5, 8};
  QTemporaryDir dir;
  presentation::CopyBundledPacks(presentation::BundledPacksFolder(), dir.path(), presentation::PackLocator(dir.path()));
  for (int language : languages) {
    records::ProgramSettings s;
    s.Language = language;
    s.SoundOn = s.MusicOn = false;
    app::MainWindow w(dir.path(), app::TableOptionsFrom(s));
    w.useSettings(s);
    w.show();
    const QString code = QString::number(language);
    w.showStartScreen(100000);
    QTest::qWait(400);
    w.grab().save(out + QStringLiteral("/start_") + code + QStringLiteral(".png"));
    QTest::mouseClick(w.startScreen(), Qt::LeftButton);
    QTest::qWait(100);
    w.grab().save(out + QStringLiteral("/menu_") + code + QStringLiteral(".png"));
    w.openOptions();
    app::TFormOptions* form = w.optionsWindow();
    for (int tab = 0; tab < app::TFormOptions::TabCount; ++tab) {
      form->tabs()->setCurrentIndex(tab);
      QTest::qWait(50);
      form->grab().save(out + QStringLiteral("/options_%1_tab%2.png").arg(code).arg(tab));
    }
    form->tabs()->setCurrentIndex(0);
    for (int design : {2, 3}) {
      form->auxDesignList()->setCurrentIndex(design);
      QTest::qWait(50);
      form->grab().save(out + QStringLiteral("/options_%1_aux%2.png").arg(code).arg(design + 1));
    }
    form->auxDesignList()->setCurrentIndex(0);
    form->menuDesignList()->setCurrentIndex(1);
    form->patternList()->setCurrentIndex(6);
    form->accept();
    QTest::qWait(50);
    w.grab().save(out + QStringLiteral("/menu2_") + code + QStringLiteral(".png"));
    w.close();
  }
  return 0;
}
