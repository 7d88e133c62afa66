// Where the HTTP front reports what happened: one event with a level, a
// short dotted name ("http.timeout") and fields. The program writes these as
// JSON lines; tests may collect them. Never given a password.
#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

namespace server::http {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel level, const QString& event, const QJsonObject& fields)>;

}  // namespace server::http
