// A headless duo peer for tests: plays one whole match as host or guest
// through the real connection and prints the result.
//
//   duo_peer (--host PORT | --join HOST:PORT) [--name NAME] [--seed N]
//            [--vanish-at-deal N] [--timeout MS] [--retry MS] [--json]
//
// The host prints "listening PORT" first (PORT 0 picks a free port). Exits 0
// when the match was played to its end, 1 otherwise.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>

#include "duo/headless_peer.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addOptions({
      {"host", "Host a match on PORT.", "PORT"},
      {"join", "Join the match at HOST:PORT.", "HOST:PORT"},
      {"name", "Player name.", "NAME", "Robot"},
      {"seed", "Seed of the engine and the shuffles.", "N", "0"},
      {"vanish-at-deal", "Drop the connection when deal N starts.", "N", "0"},
      {"timeout", "Give up after MS milliseconds.", "MS", "120000"},
      {"retry", "Guest: keep trying to join for MS milliseconds.", "MS", "5000"},
      {"json", "Print the result as JSON."},
  });
  parser.process(app);

  duo::HeadlessOptions options;
  if (parser.isSet("host")) {
    options.role = duo::Role::Host;
    options.port = static_cast<quint16>(parser.value("host").toUInt());
  } else if (parser.isSet("join")) {
    const QString target = parser.value("join");
    const qsizetype colon = target.lastIndexOf(u':');
    if (colon <= 0) {
      std::fprintf(stderr, "--join wants HOST:PORT\n");
      return 2;
    }
    options.role = duo::Role::Guest;
    options.address = target.left(colon);
    options.port = static_cast<quint16>(target.mid(colon + 1).toUInt());
    options.joinRetryMs = parser.value("retry").toInt();
  } else {
    std::fprintf(stderr, "give --host PORT or --join HOST:PORT\n");
    return 2;
  }
  options.name = parser.value("name");
  const quint64 seed = parser.value("seed").toULongLong();
  options.shuffleSeed = seed;
  options.vanishAtDeal = parser.value("vanish-at-deal").toInt();
  options.timeoutMs = parser.value("timeout").toInt();

  duo::RandomPlayer engine(seed != 0 ? seed : static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()));
  duo::HeadlessPeer peer(options, engine);
  QObject::connect(&peer, &duo::HeadlessPeer::listening, [](quint16 port) {
    std::printf("listening %u\n", static_cast<unsigned>(port));
    std::fflush(stdout);
  });
  QObject::connect(&peer, &duo::HeadlessPeer::finished, &app, [&](const duo::HeadlessResult& r) {
    if (parser.isSet("json"))
      std::printf("%s\n", r.json().toUtf8().constData());
    else if (r.ok)
      std::printf("%d deals, score %d : %d\n", r.deals, r.score2, r.score1);
    else
      std::printf("failed: %s\n", r.error.toUtf8().constData());
    std::fflush(stdout);
    // Let the goodbye leave before the process does.
    QTimer::singleShot(50, &app, [&app, ok = r.ok] { app.exit(ok ? 0 : 1); });
  });
  QTimer::singleShot(0, &peer, [&peer] { peer.start(); });
  return app.exec();
}
