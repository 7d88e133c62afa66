// Not a test: measures how long the window's event loop is held up by each
// chat line of a network game. The window hosts a match; a plain socket on
// another thread joins it over loopback and sends chat lines at a fixed gap.
// A 1 ms timer on the GUI thread notes every late tick; for each line the
// longest stretch without a tick is its stall.
//
//   duo_chat_bench [--lines N] [--gap MS] [--length CHARS] [--size 1..5]
//                  [--silent]
//
// Prints one line per run: lines sent and shown, whether the match was
// ended, and the median, 90th percentile and largest stall in ms.
// Run it under xvfb-run for a real X connection, or offscreen.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/duo_session.h"
#include "app/menu_screen.h"
#include "auto_player.h"
#include "chatty_guest.h"
#include "presentation/duo_dialog.h"
#include "presentation/duo_fields.h"
#include "presentation/peer_wait_dialog.h"

namespace {

quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addOptions({
      {"lines", "Chat lines to send.", "N", "60"},
      {"gap", "Milliseconds between lines.", "MS", "130"},
      {"length", "Characters of text per line.", "CHARS", "120"},
      {"size", "Window size setting (1-5).", "S", "1"},
      {"silent", "Sound off (the program's default is on)."},
  });
  parser.process(app);

  // The settings a new user starts with.
  records::ProgramSettings settings;
  settings.SoundOn = !parser.isSet("silent");
  settings.WindowSize = parser.value("size").toInt();
  QTemporaryDir folder;
  app::PrepareClubFiles(folder.path(), false);
  auto parts = testing_app::MakeParts(folder.path(), settings, std::make_unique<game::SeededRandom>(5));
  app::Composition& w = *parts;
  w.window().show();

  testing_app::ChattyGuest guest;
  guest.port = FreePort();
  guest.lines = parser.value("lines").toInt();
  guest.gapMs = parser.value("gap").toInt();
  guest.length = parser.value("length").toInt();

  QTest::mouseClick(w.window().menu().networkButton(), Qt::LeftButton);
  presentation::DuoDialog* d = w.duo().dialog();
  d->nameEdit()->setText(QStringLiteral("Host"));
  d->fields().portEdit()->setText(QString::number(guest.port));
  QTest::mouseClick(d->okButton(), Qt::LeftButton);
  std::thread peer([&guest] { guest.run(); });
  presentation::PeerWaitDialog* wait = w.duo().waitWindow();
  if (!QTest::qWaitFor([&] { return wait->okButton()->isEnabled(); }, 10000)) {
    std::fprintf(stderr, "nobody joined\n");
    peer.join();
    return 1;
  }
  QTest::mouseClick(wait->okButton(), Qt::LeftButton);

  // The probe: the longest gap between ticks since the last line was sent.
  std::vector<double> stalls(std::size_t(guest.lines), 0.0);
  std::int64_t last = testing_app::NowNs();
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const std::int64_t now = testing_app::NowNs();
    const std::int64_t first = guest.firstSendNs;
    if (first != 0 && now > first) {
      const auto line = std::size_t((now - first) / (std::int64_t(guest.gapMs) * 1'000'000));
      if (line < stalls.size()) stalls[line] = std::max(stalls[line], (now - last) / 1e6);
    }
    last = now;
  });
  probe.start();

  // A plain event loop, as the program runs: QTest::qWait would sleep
  // between its turns and be measured as a stall itself.
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (guest.sent < guest.lines && clock.elapsed() < 120000 && !w.duo().errorBox()) return;
    watch.stop();
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
  });
  watch.start(50);
  loop.exec();
  const bool aborted = w.duo().errorBox() != nullptr;
  int landed = 0;
  for (const auto& cue : w.controller().cueLog()) landed += cue == "WToMenK" ? 1 : 0;
  probe.stop();
  peer.join();

  std::vector<double> sorted(stalls.begin(), stalls.begin() + std::min<int>(guest.sent, int(stalls.size())));
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) { return sorted.empty() ? 0.0 : sorted[std::size_t(q * double(sorted.size() - 1))]; };
  std::printf("sent %d, shown %d, %s; stall per line ms: median %.1f, p90 %.1f, max %.1f\n", int(guest.sent),
              landed, aborted ? "ENDED" : "match on", at(0.5), at(0.9), sorted.empty() ? 0.0 : sorted.back());
  return aborted ? 1 : 0;
}
