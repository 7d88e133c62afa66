// The server's log: one JSON object per line, written to a stream (stderr in
// the program), for journald and log shippers.
//
//   {"time":"2024-05-01T12:00:00.123Z","level":"info","event":"http.listening","fields":{...}}
//
// Events below the minimum level are dropped. Field names that could carry a
// secret ("password", "pw", "pwc") are removed whatever the caller passes.
// Writes are serialised with a mutex, so pieces on other threads may share
// one log.
#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <cstdio>
#include <optional>

#include "server/http/log_sink.h"

namespace server {

using LogLevel = http::LogLevel;

class JsonLog {
 public:
  explicit JsonLog(std::FILE* out = stderr, LogLevel minimum = LogLevel::Info);
  ~JsonLog();

  void setMinimum(LogLevel level) { m_minimum = level; }
  void write(LogLevel level, const QString& event, const QJsonObject& fields = {});

  // A sink for the pieces that take a std::function; the log must outlive it.
  http::LogSink sink();

  // Routes Qt's own messages (qDebug .. qCritical, the logging categories of
  // the pieces) into this log as events named by their category, so every
  // line on the stream stays one JSON object. Until ~JsonLog, which puts the
  // previous handler back.
  void captureQtMessages();

  static QString LevelName(LogLevel level);
  // "debug", "info", "warning", "error"; nothing for other text.
  static std::optional<LogLevel> ParseLevel(const QString& name);

 private:
  std::FILE* m_out;
  LogLevel m_minimum;
  QMutex m_mutex;
  bool m_capturing = false;
};

}  // namespace server
