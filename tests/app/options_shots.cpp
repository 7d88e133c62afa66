// Not a test: saves pictures of the start screen, the main menu and every
// Options tab in a few languages, to look at. Usage: options_shots OUTDIR
// [LANGUAGE...]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/composition.h"
#include "app/options_window.h"
#include "app/settings_store.h"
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
  // The packs built with this tree, unless RIVLET_PACKS_DIR names others.
  if (qEnvironmentVariableIsEmpty("RIVLET_PACKS_DIR")) qputenv("RIVLET_PACKS_DIR", RIVLET_TEST_PACKS_DIR);
  QTemporaryDir dir;
  presentation::CopyBundledPacks(presentation::BundledPacksFolder(), dir.path(), presentation::PackLocator(dir.path()));
  for (int language : languages) {
    records::ProgramSettings s;
    s.Language = language;
    s.SoundOn = s.MusicOn = false;
    auto store = std::make_unique<app::SettingsStore>(dir.path());
    store->adopt(s);
    app::Composition w(std::move(store));
    w.window().show();
    const QString code = QString::number(language);
    w.window().showStartScreen();
    QTest::qWait(400);
    w.window().grab().save(out + QStringLiteral("/start_") + code + QStringLiteral(".png"));
    QTest::mouseClick(w.window().startScreen(), Qt::LeftButton);
    QTest::qWait(100);
    w.window().grab().save(out + QStringLiteral("/menu_") + code + QStringLiteral(".png"));
    w.openOptions();
    app::OptionsWindow* form = w.optionsWindow();
    for (int tab = 0; tab < app::OptionsWindow::TabCount; ++tab) {
      form->tabs()->setCurrentIndex(tab);
      QTest::qWait(50);
      form->grab().save(out + QStringLiteral("/options_%1_tab%2.png").arg(code).arg(tab));
    }
    // The Game tab at the window's smallest and at a large size, and in the
    // dark design.
    form->tabs()->setCurrentIndex(app::OptionsWindow::Game);
    const QSize normal = form->size();
    for (const QSize size : {form->minimumSizeHint(), QSize(1500, 1100)}) {
      form->resize(size);
      QTest::qWait(50);
      form->grab().save(out + QStringLiteral("/options_%1_game_%2x%3.png").arg(code).arg(form->width()).arg(form->height()));
    }
    form->resize(normal);
    // Straight into the record: the list would ask for the graphics pack.
    w.settings().set(&records::ProgramSettings::AuxDesignDark, true);
    form->refresh();
    QTest::qWait(50);
    form->grab().save(out + QStringLiteral("/options_%1_game_dark.png").arg(code));
    w.settings().set(&records::ProgramSettings::AuxDesignDark, false);
    form->refresh();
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
    w.window().grab().save(out + QStringLiteral("/menu2_") + code + QStringLiteral(".png"));
    w.window().close();
  }
  return 0;
}
