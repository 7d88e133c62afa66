// rivlet2-loadgen: sustained load on the companion server, on loopback only.
//
//   rivlet2-loadgen http --server URL [--players N] [--rate R] [--duration S] ...
//   rivlet2-loadgen relay [--tables M] [--duration S]
//
// Prints one JSON object. See load.h.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <cmath>
#include <cstdio>

#include "load.h"

namespace loadgen {

// Sorts the caller's vector in place, so afterwards its back() is the largest value; an empty
// sample gives 0.
double Percentile(std::vector<double>& sample, double fraction) {
  if (sample.empty()) return 0;
  std::sort(sample.begin(), sample.end());
  // Nearest-rank index. With 7 samples and 0.5, ceil(3.5) = 4 gives index 3, the median. With 10
  // samples and 0.99, ceil(9.9) = 10 gives index 9, the largest. The min keeps a fraction above 1
  // on the last element.
  const size_t index = std::min(sample.size() - 1, static_cast<size_t>(std::ceil(fraction * sample.size())) - 1);
  return sample[index];
}

bool IsLoopbackHost(const QString& host) {
  // The name localhost is accepted as written, since QHostAddress parses only address literals and
  // does not resolve names.
  if (host == QLatin1String("localhost")) return true;
  // Any other host must parse as an IPv4 or IPv6 literal; a name that isn't one gives a null
  // address and is refused.
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

// Reads the Linux /proc status file of the process; a missing process or a system without /proc
// gives 0.
long ResidentKiB(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  // A line like "VmRSS:     5120 kB" loses its six-character label, is trimmed and split on
  // spaces, leaving 5120, already in KiB. No VmRSS line also gives 0.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

}  // namespace loadgen

// Parses and range-checks the options, runs one load and prints its JSON. Exit 2 is a usage error,
// 1 a result whose ok is false, 0 otherwise.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("rivlet2-loadgen"));
  // The in-process relay tells of every seat and match; the figures are the
  // output here.
  QLoggingCategory::setFilterRules(QStringLiteral("rivlet.relay.info=false"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Load on the companion server over loopback.\n"
      "  http:  N players on keep-alive connections run a mix of service calls\n"
      "  relay: M tournament tables of two scripted players on an in-process relay"));
  parser.addHelpOption();
  const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Server address (loopback)."),
                                  QStringLiteral("URL"), QStringLiteral("http://127.0.0.1:8064"));
  const QCommandLineOption players(QStringLiteral("players"), QStringLiteral("Simulated players (default 500)."),
                                   QStringLiteral("N"), QStringLiteral("500"));
  const QCommandLineOption rate(QStringLiteral("rate"),
                                QStringLiteral("HTTP: calls per second the players offer together, on a fixed "
                                               "schedule (open loop); default: back to back (closed loop)."),
                                QStringLiteral("R"), QStringLiteral("0"));
  const QCommandLineOption tables(QStringLiteral("tables"), QStringLiteral("Relay tables (default 200)."),
                                  QStringLiteral("M"), QStringLiteral("200"));
  const QCommandLineOption duration(QStringLiteral("duration"), QStringLiteral("Seconds of load (default 30)."),
                                    QStringLiteral("S"), QStringLiteral("30"));
  const QCommandLineOption sources(QStringLiteral("sources"),
                                   QStringLiteral("Local addresses 127.0.0.2.. to spread players over (default 10)."),
                                   QStringLiteral("K"), QStringLiteral("10"));
  const QCommandLineOption prefix(QStringLiteral("nick-prefix"), QStringLiteral("Prefix of the players' nicks."),
                                  QStringLiteral("TEXT"), QStringLiteral("Load"));
  // This option has no default, so when unset the pid parses to 0, the same as HttpLoadOptions'
  // own default.
  const QCommandLineOption samplePid(QStringLiteral("sample-pid"),
                                     QStringLiteral("Sample this process's resident memory during the run."),
                                     QStringLiteral("PID"));
  const QCommandLineOption sampleEvery(QStringLiteral("sample-every"),
                                       QStringLiteral("Seconds between memory samples (default 30)."),
                                       QStringLiteral("S"), QStringLiteral("30"));
  const QCommandLineOption moveDelay(QStringLiteral("move-delay"),
                                     QStringLiteral("Relay: each player's thinking time per move in ms (default 250)."),
                                     QStringLiteral("MS"), QStringLiteral("250"));
  parser.addOptions({server, players, rate, tables, duration, sources, prefix, samplePid, sampleEvery, moveDelay});
  parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("http or relay"));
  // Handles --help and unknown options itself and exits inside process.
  parser.process(app);

  // Every usage error returns exit code 2, distinct from the 1 of a failed run.
  auto usage = [](const char* message) {
    std::fprintf(stderr, "rivlet2-loadgen: %s (see --help)\n", message);
    return 2;
  };
  const QStringList args = parser.positionalArguments();
  if (args.size() != 1) return usage("give the mode: http or relay");
  const int seconds = parser.value(duration).toInt();
  // The duration is checked once for both modes; text that is not a number parses to 0 and is
  // refused here.
  if (seconds < 1 || seconds > 3600) return usage("--duration 1..3600");

  QJsonObject out;
  if (args[0] == QLatin1String("http")) {
    loadgen::HttpLoadOptions o;
    o.server = QUrl(parser.value(server));
    // Only plain http is accepted, so an https address is refused before the loopback test.
    if (!o.server.isValid() || o.server.scheme() != QLatin1String("http"))
      return usage("--server needs an http address");
    if (!loadgen::IsLoopbackHost(o.server.host())) return usage("only loopback servers may be loaded");
    o.players = parser.value(players).toInt();
    if (o.players < 1 || o.players > 5000) return usage("--players 1..5000");
    o.ratePerS = parser.value(rate).toDouble();
    if (o.ratePerS < 0 || o.ratePerS > 1e6) return usage("--rate 0..1000000");
    // Unlike players and rate, an out-of-range source count is clamped rather than refused: 0
    // becomes 1 and 300 becomes 250.
    o.sources = std::clamp(parser.value(sources).toInt(), 1, 250);
    o.durationS = seconds;
    o.nickPrefix = parser.value(prefix);
    o.samplePid = parser.value(samplePid).toLongLong();
    // A zero or negative interval becomes 1 second.
    o.sampleEveryS = std::max(1, parser.value(sampleEvery).toInt());
    out = loadgen::RunHttpLoad(o);
  } else if (args[0] == QLatin1String("relay")) {
    loadgen::RelayLoadOptions o;
    o.tables = parser.value(tables).toInt();
    if (o.tables < 1 || o.tables > 1000) return usage("--tables 1..1000");
    o.durationS = seconds;
    // The move delay is clamped to 0..10000 ms rather than refused.
    o.moveDelayMs = std::clamp(parser.value(moveDelay).toInt(), 0, 10000);
    out = loadgen::RunRelayLoad(o);
  } else {
    return usage("unknown mode");
  }
  // One compact JSON line goes to stdout; usage errors went to stderr, so stdout holds only
  // results.
  std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
  // A result without an ok field counts as a failure.
  return out.value(QStringLiteral("ok")).toBool() ? 0 : 1;
}
