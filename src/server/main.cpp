// rivlet2-server: the companion server of the game.
//
//   rivlet2-server [options]            serve until SIGTERM or SIGINT
//   rivlet2-server [options] COMMAND    run one operator command and exit
//
// Exit codes: 0 after a clean stop, 1 when the server cannot start, 2 for a
// usage error.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "server/server_app.h"
#include "server/services/operator.h"
#include "server/signal_watcher.h"

namespace {

// One row of the command table: the name matched against the first positional argument, the
// summary shown in --help, and the function given the options, the remaining arguments and the
// log, which returns the exit code.
struct OperatorCommand {
  const char* name;
  const char* summary;
  int (*run)(const server::ServerOptions& options, const QStringList& arguments, server::JsonLog& log);
};

// Runs one operator action on the database the options name and prints its
// outcome; exit code 0 when it was done.
int RunOnStorage(const server::ServerOptions& options, server::JsonLog& log, const char* command,
                 const std::function<server::storage::Outcome(server::storage::Storage&)>& action) {
  QString error;
  // Opens the same storage the server would use with these options. On failure the error is
  // printed and the action never runs.
  std::unique_ptr<server::storage::Storage> storage = server::OpenStorage(options, &error);
  if (!storage) {
    std::fprintf(stderr, "rivlet2-server: %s\n", qPrintable(error));
    return 1;
  }
  const server::storage::Outcome outcome = action(*storage);
  const QString text = server::services::OperatorOutcomeText(outcome);
  // The outcome is logged (info when Ok, error otherwise) and also printed, so the operator sees
  // it even when the log level filters it out.
  log.write(outcome == server::storage::Outcome::Ok ? server::LogLevel::Info : server::LogLevel::Error,
            QStringLiteral("operator.command"), {{"command", command}, {"outcome", text}});
  std::fprintf(outcome == server::storage::Outcome::Ok ? stdout : stderr, "%s: %s\n", command, qPrintable(text));
  // A failed action exits 1, the same as a server that cannot start, while argument mistakes exit
  // 2.
  return outcome == server::storage::Outcome::Ok ? 0 : 1;
}

// Declared ahead because the command functions below call it before its definition.
int UsageError(const QString& message);

// "on"/"off" (or the command's own pair of words) as a flag.
std::optional<bool> OnOff(const QStringList& arguments, const char* on, const char* off) {
  // Exactly one word, compared case-sensitively. No argument, two arguments or "ON" give nothing,
  // which the callers turn into a usage error.
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == QLatin1String(on)) return true;
  if (arguments[0] == QLatin1String(off)) return false;
  return std::nullopt;
}

int ServerMessage(const server::ServerOptions& o, const QStringList& a, server::JsonLog& log) {
  // The message must arrive as one argument, so text with spaces needs shell quoting.
  if (a.size() != 1) return UsageError(QStringLiteral("server-message needs one TEXT argument (quote it)"));
  return RunOnStorage(o, log, "server-message", [&](auto& s) { return server::services::SetServerMessage(s, a[0]); });
}

int ServerState(const server::ServerOptions& o, const QStringList& a, server::JsonLog& log) {
  const std::optional<bool> on = OnOff(a, "on", "off");
  if (!on) return UsageError(QStringLiteral("server-state needs on or off"));
  return RunOnStorage(o, log, "server-state", [&](auto& s) { return server::services::SetServerState(s, *on); });
}

int Records(const server::ServerOptions& o, const QStringList& a, server::JsonLog& log) {
  // "pause" maps to true and "resume" to false, which is passed on as the paused flag; the chat
  // command does the same.
  const std::optional<bool> pause = OnOff(a, "pause", "resume");
  if (!pause) return UsageError(QStringLiteral("records needs pause or resume"));
  return RunOnStorage(o, log, "records", [&](auto& s) { return server::services::SetRecordsPaused(s, *pause); });
}

int Chat(const server::ServerOptions& o, const QStringList& a, server::JsonLog& log) {
  const std::optional<bool> pause = OnOff(a, "pause", "resume");
  if (!pause) return UsageError(QStringLiteral("chat needs pause or resume"));
  return RunOnStorage(o, log, "chat", [&](auto& s) { return server::services::SetChatPaused(s, *pause); });
}

int RemoveAccount(const server::ServerOptions& o, const QStringList& a, server::JsonLog& log) {
  if (a.size() != 1) return UsageError(QStringLiteral("remove-account needs NICK"));
  return RunOnStorage(o, log, "remove-account", [&](auto& s) { return server::services::RemoveAccount(s, a[0]); });
}

int ResetPassword(const server::ServerOptions& o, const QStringList& a, server::JsonLog& log) {
  if (a.size() != 2) return UsageError(QStringLiteral("reset-password needs NICK NEW-PASSWORD"));
  return RunOnStorage(o, log, "reset-password",
                      [&](auto& s) { return server::services::ResetPassword(s, a[0], a[1]); });
}

int SetNews(const server::ServerOptions& o, const QStringList& a, server::JsonLog& log) {
  bool ok = false;
  // toInt runs only with exactly one argument, so a wrong count leaves ok false. Non-numbers such
  // as "12a" also leave ok false.
  const int number = a.size() == 1 ? a[0].toInt(&ok) : 0;
  if (!ok) return UsageError(QStringLiteral("set-news needs a NUMBER 0..99999"));
  return RunOnStorage(o, log, "set-news", [&](auto& s) { return server::services::SetNewsNumber(s, number); });
}

int Backup(const server::ServerOptions& o, const QStringList& a, server::JsonLog& log) {
  if (a.size() != 1) return UsageError(QStringLiteral("backup needs FILE (a new file)"));
  // A non-empty --database means PostgreSQL, so backup stops with exit 1 before any storage is
  // opened.
  if (!o.database.isEmpty()) {
    std::fprintf(stderr, "backup: the database is PostgreSQL; back it up with pg_dump\n");
    return 1;
  }
  return RunOnStorage(o, log, "backup", [&](auto& s) { return s.backupTo(a[0]); });
}

// The operator's commands; each works on the database of --data-dir or
// --database, also while the server runs.
constexpr OperatorCommand kOperatorCommands[] = {
    {"server-message", "TEXT: the tournament lobby's welcome line", ServerMessage},
    {"server-state", "on|off: the tournament server as the lobby shows it (on only while the relay runs)",
     ServerState},
    {"records", "pause|resume: the world records lists", Records},
    {"chat", "pause|resume: the chat", Chat},
    {"remove-account", "NICK: the account with its records, profile, picture and sessions", RemoveAccount},
    {"reset-password", "NICK NEW-PASSWORD: a new password; the account's sessions end", ResetPassword},
    {"set-news", "NUMBER: the number of the latest news item", SetNews},
    {"backup", "FILE: a consistent copy of the SQLite database, also while the server runs", Backup},
};

// A linear scan with exact, case-sensitive names; the first match wins.
const OperatorCommand* FindCommand(const QString& name) {
  for (const OperatorCommand& c : kOperatorCommands)
    if (c.name && name == QLatin1String(c.name)) return &c;
  return nullptr;
}

int UsageError(const QString& message) {
  std::fprintf(stderr, "rivlet2-server: %s\n", qPrintable(message));
  return 2;
}

// "ADDR" or "ADDR/PREFIX".
bool ParseSubnet(const QString& text, QPair<QHostAddress, int>* subnet) {
  if (text.contains(QLatin1Char('/'))) {
    *subnet = QHostAddress::parseSubnet(text);
    return !subnet->first.isNull();
  }
  const QHostAddress address(text);
  if (address.isNull()) return false;
  *subnet = {address, address.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
  return true;
}

bool ParsePort(const QString& text, quint16* port) {
  bool ok = false;
  // "-1" and "abc" fail toUInt; "70000" parses but fails the range test.
  const uint value = text.toUInt(&ok);
  if (!ok || value > 65535) return false;
  *port = static_cast<quint16>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The application object comes first because parser.process takes it.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("rivlet2-server"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The companion server of Rivlet-Duo: accounts, world records, "
                                                  "statistics, tournaments and the files the game fetches."));
  parser.addHelpOption();
  // This option has no default value, so isSet below decides between the given folder and
  // DefaultDataDir.
  const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                   QStringLiteral("Data folder (default: %1).").arg(server::DefaultDataDir()),
                                   QStringLiteral("DIR"));
  // The default address listens only locally, so other hosts need an explicit --listen.
  const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("HTTP port (default 8064; 0 picks a free one)."),
                                QStringLiteral("N"), QString::number(server::kDefaultPort));
  const QCommandLineOption relayBase(QStringLiteral("relay-base-port"),
                                     QStringLiteral("Tournament table k listens on this port + k (default %1).")
                                         .arg(server::kDefaultRelayBasePort),
                                     QStringLiteral("N"), QString::number(server::kDefaultRelayBasePort));
  const QCommandLineOption relayAddress(QStringLiteral("relay-address"),
                                        QStringLiteral("The relay's address as the lobby gives it to the game "
                                                       "(default: the host of --public-url, else --listen)."),
                                        QStringLiteral("ADDR"));
  const QCommandLineOption noRelay(QStringLiteral("no-relay"),
                                   QStringLiteral("Run without the tournament relay (another process runs it)."));
  const QCommandLineOption database(QStringLiteral("database"),
                                    QStringLiteral("PostgreSQL connection string (default: SQLite in the data folder)."),
                                    QStringLiteral("CONN"));
  const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Fill a fresh database with a sample world."));
  const QCommandLineOption publicUrl(QStringLiteral("public-url"),
                                     QStringLiteral("Address the game uses to reach this server, e.g. "
                                                    "https://cards.example.org (default: http://ADDR:PORT)."),
                                     QStringLiteral("URL"));
  const QCommandLineOption trustedProxy(QStringLiteral("trusted-proxy"),
                                        QStringLiteral("Reverse proxy whose X-Forwarded-For is believed "
                                                       "(address or address/prefix; repeatable)."),
                                        QStringLiteral("ADDR"));
  const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
                                          QStringLiteral("Open HTTP connections at most (default 512)."),
                                          QStringLiteral("N"), QStringLiteral("512"));
  const QCommandLineOption maxPerAddress(QStringLiteral("max-connections-per-address"),
                                         QStringLiteral("Open HTTP connections from one address at most (default 64)."),
                                         QStringLiteral("N"), QStringLiteral("64"));
  const QCommandLineOption logLevel(QStringLiteral("log-level"),
                                    QStringLiteral("debug, info, warning or error (default info; debug logs every "
                                                   "request)."),
                                    QStringLiteral("LEVEL"), QStringLiteral("info"));
  parser.addOptions({dataDir, listen, port, relayBase, relayAddress, noRelay, database, demo, publicUrl, trustedProxy, maxConnections,
                     maxPerAddress, logLevel});
  QString commands = QStringLiteral("Operator command (optional):");
  for (const OperatorCommand& c : kOperatorCommands)
    commands += QStringLiteral("\n  %1 %2").arg(QLatin1String(c.name), QString::fromUtf8(c.summary));
  parser.addPositionalArgument(QStringLiteral("command"), commands,
                               QStringLiteral("[command [arguments]]"));
  // process ends the program itself for --help and for unknown options.
  parser.process(app);

  server::ServerOptions options;
  options.dataDir = parser.isSet(dataDir) ? parser.value(dataDir) : server::DefaultDataDir();
  // Only literal IP addresses parse; a host name such as "localhost" gives a null address and a
  // usage error.
  options.listenAddress = QHostAddress(parser.value(listen));
  if (options.listenAddress.isNull()) return UsageError(QStringLiteral("--listen needs an IP address"));
  if (!ParsePort(parser.value(port), &options.port)) return UsageError(QStringLiteral("--port needs 0..65535"));
  // The 65525 cap keeps base + k a valid port for k up to 10, e.g. 65525 + 10 = 65535.
  if (!ParsePort(parser.value(relayBase), &options.relayBasePort) || options.relayBasePort > 65525)
    return UsageError(QStringLiteral("--relay-base-port needs 0..65525"));
  // An empty value leaves the SQLite database in the data folder in use.
  options.database = parser.value(database);
  options.relayAddress = parser.value(relayAddress);
  options.relay = !parser.isSet(noRelay);
  options.demo = parser.isSet(demo);
  options.publicUrl = parser.value(publicUrl);
  // Each repetition adds one subnet, and the first bad one aborts with exit 2.
  for (const QString& proxy : parser.values(trustedProxy)) {
    QPair<QHostAddress, int> subnet;
    if (!ParseSubnet(proxy, &subnet)) return UsageError(QStringLiteral("bad --trusted-proxy %1").arg(proxy));
    options.trustedProxies.append(subnet);
  }
  bool ok = false;
  // The same ok flag is reused; each toInt call overwrites it, and "0" or "abc" are refused.
  options.limits.maxConnections = parser.value(maxConnections).toInt(&ok);
  if (!ok || options.limits.maxConnections < 1) return UsageError(QStringLiteral("--max-connections needs N >= 1"));
  options.limits.maxConnectionsPerAddress = parser.value(maxPerAddress).toInt(&ok);
  if (!ok || options.limits.maxConnectionsPerAddress < 1)
    return UsageError(QStringLiteral("--max-connections-per-address needs N >= 1"));
  const std::optional<server::LogLevel> level = server::JsonLog::ParseLevel(parser.value(logLevel));
  if (!level) return UsageError(QStringLiteral("--log-level needs debug, info, warning or error"));

  // The log exists only after all parsing, so usage errors above reach stderr as plain text, not
  // JSON.
  server::JsonLog log(stderr, *level);
  // Capture starts before the commands and the server, so Qt warnings from storage or sockets also
  // come out as JSON lines.
  log.captureQtMessages();

  const QStringList positional = parser.positionalArguments();
  if (!positional.isEmpty()) {
    // The command name is the first positional argument and the rest become its arguments. The
    // options parsed above still choose the database.
    const OperatorCommand* command = FindCommand(positional.first());
    if (!command) return UsageError(QStringLiteral("unknown command %1").arg(positional.first()));
    // Returns before the watcher and server exist, so an operator command never binds the HTTP
    // port.
    return command->run(options, positional.mid(1), log);
  }

  server::SignalWatcher watcher;
  server::ServerApp server(options, &log);
  // A signal is logged and only asks the server to stop. The event loop keeps running until
  // ServerApp emits finished. With server as the context object, the connection ends if the server
  // is destroyed.
  QObject::connect(&watcher, &server::SignalWatcher::terminationRequested, &server, [&](int number) {
    log.write(server::LogLevel::Info, QStringLiteral("server.signal"), {{"signal", number}});
    server.stop();
  });
  // A clean stop ends the loop with exit code 0.
  QObject::connect(&server, &server::ServerApp::finished, &app, [] { QCoreApplication::exit(0); });
  QString error;
  // A start failure returns 1 without entering the event loop.
  if (!server.start(&error)) {
    std::fprintf(stderr, "rivlet2-server: %s\n", qPrintable(error));
    return 1;
  }
  // Returns the code handed to QCoreApplication::exit, 0 after a finished stop.
  return app.exec();
}
