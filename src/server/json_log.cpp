/*
 * Writes each event as one compact JSON line holding the UTC time, the level name, the event and
 * the optional fields. Events below a minimum level are dropped, secret-named fields are removed,
 * and the output is serialised by a mutex. captureQtMessages installs a process-wide Qt message
 * handler that forwards to whichever log the file-scope globals name. The destructor puts the
 * previous handler back only while this log is still the registered one. sink wraps write in a
 * function that holds a raw this.
 */
#include "server/json_log.h"

#include <QDateTime>
#include <QJsonDocument>

#include <optional>

namespace server {

namespace {

// The log Qt's messages go to; one per process.
JsonLog* g_qtMessageLog = nullptr;
// The handler that was installed before capture, kept so the destructor can restore it.
QtMessageHandler g_previousHandler = nullptr;

void WriteQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  LogLevel level = LogLevel::Info;
  switch (type) {
    case QtDebugMsg: level = LogLevel::Debug; break;
    case QtInfoMsg: level = LogLevel::Info; break;
    case QtWarningMsg: level = LogLevel::Warning; break;
    case QtCriticalMsg:
    case QtFatalMsg: level = LogLevel::Error; break;
  }
  // A null or empty category is logged under the event name "qt".
  const char* category = context.category && *context.category ? context.category : "qt";
  // Going through write applies the minimum level and the secret filter here too. Fatal messages
  // arrive as level error.
  g_qtMessageLog->write(level, QString::fromUtf8(category), {{"message", message}});
}

}  // namespace

JsonLog::JsonLog(std::FILE* out, LogLevel minimum) : m_out(out), m_minimum(minimum) {}

JsonLog::~JsonLog() {
  // If another JsonLog captured later, that log owns the handler and this one leaves it alone.
  if (m_capturing && g_qtMessageLog == this) {
    qInstallMessageHandler(g_previousHandler);
    g_qtMessageLog = nullptr;
  }
}

void JsonLog::captureQtMessages() {
  g_qtMessageLog = this;
  m_capturing = true;
  // The global is set before the handler is installed, so WriteQtMessage never runs with a null
  // log.
  g_previousHandler = qInstallMessageHandler(WriteQtMessage);
}

QString JsonLog::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return QStringLiteral("debug");
    case LogLevel::Info: return QStringLiteral("info");
    case LogLevel::Warning: return QStringLiteral("warning");
    case LogLevel::Error: return QStringLiteral("error");
  }
  // Reached only for a value outside the four enumerators.
  return QStringLiteral("info");
}

std::optional<LogLevel> JsonLog::ParseLevel(const QString& name) {
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
    if (LevelName(l) == name) return l;
  return std::nullopt;
}

void JsonLog::write(LogLevel level, const QString& event, const QJsonObject& fields) {
  // Relies on the enumerators being ordered Debug < Info < Warning < Error; with minimum Warning,
  // an Info event returns here.
  if (static_cast<int>(level) < static_cast<int>(m_minimum)) return;
  QJsonObject clean = fields;
  // Only top-level keys are removed; a nested object's "password" stays.
  for (const char* secret : {"password", "pw", "pwc"}) clean.remove(QLatin1String(secret));
  QJsonObject line{{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                   {"level", LevelName(level)},
                   {"event", event}};
  // The "fields" key is left out entirely when nothing remains.
  if (!clean.isEmpty()) line.insert(QStringLiteral("fields"), clean);
  QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact);
  bytes.append('\n');
  // Only the output is locked; formatting happens outside the lock. The flush after each line
  // sends it to the stream at once.
  QMutexLocker lock(&m_mutex);
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_out);
  std::fflush(m_out);
}

http::LogSink JsonLog::sink() {
  return [this](LogLevel level, const QString& event, const QJsonObject& fields) { write(level, event, fields); };
}

}  // namespace server
