// The two loads of rivlet2-loadgen and what they share: latency figures and
// the loopback-only rule.
#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <vector>

namespace loadgen {

// Percentile of a sample (sorted in place), in the sample's unit.
double Percentile(std::vector<double>& sample, double fraction);

// Only loopback hosts: this tool must never load somebody else's machine.
bool IsLoopbackHost(const QString& host);

// Resident memory of a process in KiB (0 when unreadable).
long ResidentKiB(qint64 pid);

struct HttpLoadOptions {
  QUrl server;
  int players = 500;
  int durationS = 30;
  int warmupS = 3;
  // Calls per second all players together start (open loop); 0: each player
  // calls again as soon as an answer arrives (closed loop).
  double ratePerS = 0;
  int sources = 10;          // local addresses 127.0.0.2.. the players spread over
  QString nickPrefix = QStringLiteral("Load");
  qint64 samplePid = 0;      // sample this process's memory ...
  int sampleEveryS = 30;     // ... this often
};
QJsonObject RunHttpLoad(const HttpLoadOptions& options);

struct RelayLoadOptions {
  int tables = 200;
  int durationS = 60;        // games are started again until then
  std::string engine = "random";
  int moveDelayMs = 250;     // each player's thinking time per move
};
QJsonObject RunRelayLoad(const RelayLoadOptions& options);

}  // namespace loadgen
