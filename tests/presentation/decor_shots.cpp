// Screenshot tool (not a test): the history window in the light designs 1..3
// and the dark one, the top ten of both clubs, and sheets of every frame of
// their animations. Run it under a virtual X server:
//   xvfb-run -a -s "-screen 0 1600x1200x24" decor_shots OUTDIR [LANGUAGE]
// It reads the graphics pack from $RIVLET_PACKS_DIR, by default the packs
// built with this tree.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "presentation/aux_design.h"
#include "presentation/history_window.h"
#include "presentation/top_ten_window.h"
#include "presentation/frame_animation.h"
#include "records/club.h"
#include "records/history.h"
#include "words/word_table.h"

namespace {

void WriteHistory(const std::filesystem::path& folder, int count) {
  const char* names[] = {"Anna", "Boris", "Anna/Peer", "Vera", "Maximilian-Alexander", "Anna"};
  const int results[] = {25, -120, 40, 0, 85, -15};
  const std::uint8_t kinds[] = {0, 0, 3, 1, 2, 0};
  for (int i = 0; i < count; ++i) {
    records::HistoryEntry e;
    e.player = names[i % 6];
    e.result = results[i % 6];
    e.rating = results[i % 6] / 20.0;
    e.gameKind = kinds[i % 6];
    records::DateTime t{2026, 12, 10 + i / 8, 9 + i % 8, 5 + i % 50, 0};
    records::SaveHistory(folder, {e}, t);
  }
}

std::vector<std::string> ClubLines() {
  std::vector<std::string> lines(records::kMemberCount);
  const char* top[] = {"Anna", "Gleb", "Maximilian-Alexander", "Dina", "Boris", "Vera", "Oleg", "Ira", "Pavel", "Zoya"};
  for (int i = 0; i < 10; ++i) {
    std::string name = top[i];
    name.resize(20, ' ');
    const std::string score = std::to_string(640 - i * 61);
    lines.push_back(name + std::string(6 - score.size(), ' ') + score);
  }
  return lines;
}

void Sheet(const QVector<QPixmap>& frames, const QString& file) {
  if (frames.isEmpty()) return;
  const QSize cell = frames.front().size() + QSize(4, 4);
  QImage sheet(cell.width() * int(frames.size()), cell.height(), QImage::Format_ARGB32);
  sheet.fill(QColor(0xF0, 0xE6, 0xC8));
  QPainter p(&sheet);
  for (int i = 0; i < int(frames.size()); ++i) p.drawPixmap(i * cell.width() + 2, 2, frames[i]);
  p.end();
  sheet.save(file);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: decor_shots OUTDIR [LANGUAGE]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const int language = argc > 2 ? QString(argv[2]).toInt() : 0;
  words::SetLanguage(language);
  const QString suffix = QStringLiteral("_") + words::LanguageCodeOf(language);
  QDir().mkpath(out);
  // The packs built with this tree, unless RIVLET_PACKS_DIR names others.
  if (qEnvironmentVariableIsEmpty("RIVLET_PACKS_DIR")) qputenv("RIVLET_PACKS_DIR", RIVLET_TEST_PACKS_DIR);
  const QString bundle = presentation::BundledPacksFolder();
  if (bundle.isEmpty()) std::fprintf(stderr, "no built packs found: the pack designs fall back\n");

  QTemporaryDir few, many;
  WriteHistory(few.path().toStdString(), 6);
  // Enough files for the list's scroll bar: 17 files of one record each
  // would need 17 x 840 saves; a full grid shows the other scroll bar.
  WriteHistory(many.path().toStdString(), 40);

  struct Case {
    const char* name;
    int design;
    bool dark;
    bool withPack;
  };
  const Case cases[] = {{"1", 1, false, true},    {"2", 2, false, true},   {"3", 3, false, true},
                        {"dark", 2, true, true},  {"dark_nopack", 3, true, false}};
  for (const Case& c : cases) {
    presentation::AuxLook look;
    look.design = c.design;
    look.dark = c.dark;
    if (c.withPack) look.packs = presentation::PackLocator::withFolders({bundle});
    for (int which = 0; which < 2; ++which) {
      auto* window = new presentation::HistoryWindow(nullptr, (which ? many : few).path().toStdString(), 0, look);
      window->show();
      QTest::qWait(450);
      window->grab().save(out + QStringLiteral("/history_%1%2%3.png")
                                    .arg(QLatin1String(c.name), which ? QStringLiteral("_full") : QString(), suffix));
      window->close();
    }
  }
  for (bool network : {false, true}) {
    auto* top = new presentation::TopTenWindow(nullptr, ClubLines(), network, true);
    top->show();
    QTest::qWait(450);
    top->grab().save(out + QStringLiteral("/top_ten_%1%2.png").arg(network ? "net" : "pc", suffix));
    top->close();
  }
  Sheet(presentation::HistoryDecorFrames(), out + QStringLiteral("/frames_hourglass.png"));
  Sheet(presentation::TopTenFrames(), out + QStringLiteral("/frames_top_ten.png"));
  Sheet(presentation::ClubFrames(false), out + QStringLiteral("/frames_club_pc.png"));
  Sheet(presentation::ClubFrames(true), out + QStringLiteral("/frames_club_net.png"));
  return 0;
}
