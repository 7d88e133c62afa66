// Not a test: the processor time of a few deals played in an offscreen main
// window at a person's pace, with the GIF recording off, picturing the whole
// window at every tick, or picturing only what was repainted (read from the
// window's painted pixels, or rendered again with `rendered`).
//   gif_bench off|whole|repaints|rendered [DEALS]
// Prints the process's user + system time and the size of the files.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include <QLineEdit>

#include "app/menu_screen.h"
#include "auto_player.h"
#include "records/gif_recorder.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("repaints");
  const int deals = argc > 2 ? std::atoi(argv[2]) : 3;
  QTemporaryDir dir;
  app::PrepareClubFiles(dir.path(), false);
  records::ProgramSettings settings = testing_app::QuietSettings();
  settings.SaveGif = mode != QStringLiteral("off");
  settings.GifDelay = 100;
  auto w = testing_app::MakeParts(dir.path(), settings, std::make_unique<game::SeededRandom>(11));
  w->controller().computer().setRandomSeed(11);
  w->recorder().setGrabWhole(mode == QStringLiteral("whole"));
  w->recorder().setReadPainted(mode != QStringLiteral("rendered"));
  w->window().show();
  QTest::mouseClick(w->window().menu().newPlayerButton(), Qt::LeftButton);
  if (auto* d = w->club().passwordDialog()) {
    d->nameEdit()->setText(QStringLiteral("Bench"));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  }
  const double start = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  testing_app::AutoPlayer player(*w);
  // A person looks at the table for a while before each answer.
  while (w->controller().driver().state().dealNumber <= deals && clock.elapsed() < 600000) {
    if (player.step(testing_app::Input::Mouse))
      QTest::qWait(700);
    else
      QTest::qWait(10);
  }
  QTest::qWait(1500);
  const double cpu = CpuSeconds() - start;
  const records::GifFolderUsage gifs =
      records::MeasureGifRecordings(std::filesystem::path(dir.path().toStdString()));
  std::printf("%s: %d deals in %.1f s, processor %.2f s, pictures %d (%d read), %d GIFs %.0f kB\n", qPrintable(mode),
              deals, clock.elapsed() / 1000.0, cpu, w->recorder().grabs(), w->recorder().paintedReads(), gifs.files,
              gifs.bytes / 1024.0);
  return 0;
}
