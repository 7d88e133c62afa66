// rivlet2-arena: self-play of the computer player's engines, and the
// benchmark of its card choice. See usage() for the command line.

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>

#include "arena.h"
#include "computer/player.h"
#include "computer/strong.h"
#include "duo/headless_peer.h"

namespace {

// Goes to stdout for --help, which then exits 0, and to stderr ahead of the exit status 2 that
// follows a bad or incomplete command line.
void usage(std::ostream& out) {
  out << "usage: rivlet2-arena ENGINE1 ENGINE2 --matches N --seed S [--log FILE] [--json]\n"
         "                     [--duplicate] [--double-in-dark] [--threads T]\n"
         "       rivlet2-arena --bench [--seed S] [--positions K] [--json]\n"
         "       rivlet2-arena --dark-table [--seed S] [--deals N] [--threads T]\n"
         "       rivlet2-arena [ENGINE1] (--duo-host PORT | --duo-join HOST:PORT)\n"
         "                     [--seed S] [--double-in-dark] [--threads T] [--json]\n"
         "\n"
         "Engines: classic (the computer player), fallback (its fixed rules only),\n"
         "random (random bids and legal cards), oracle (solves the deal seeing both\n"
         "hands), strong (the strong level: bids and plays by many solved samples,\n"
         "on T threads, default the machine's cores up to 2; strong-bid and\n"
         "strong-play take only its bids or only its card play). ENGINE1 takes seat 1,\n"
         "the computer's seat; ENGINE2 seat 2, the user's, which bids first and\n"
         "leads in odd deals.\n"
         "\n"
         "Prints each engine's mean match score with a 95% confidence interval and\n"
         "its median processor time per card decision, the wall-clock time of every\n"
         "decision (bids included) and how often its bids were made exactly, by\n"
         "cards dealt and bidding first or second. --duplicate plays every\n"
         "seeded match twice with the seats swapped and reports the mean difference\n"
         "ENGINE1 minus ENGINE2 per match of a pair (\"matches\" counts both games).\n"
         "--log writes one JSON object per deal. --bench times the card choice of\n"
         "both solvers on K seeded first moves (default 30) per set and counts the\n"
         "fast solver's nodes (lead positions searched), the search's signature.\n"
         "--dark-table prints the strong level's dark-deal values over N random\n"
         "deals (default 2000) solved under every pair of bids.\n"
         "\n"
         "--duo-host and --duo-join play one whole duo match over the network as\n"
         "the host (which deals; PORT 0 picks a free port, reported on stderr) or\n"
         "the guest, with ENGINE1 (default classic) as player 2. Prints the match\n"
         "score from its own side; exits 1 when the peer breaks the protocol or\n"
         "disappears before the match is decided.\n";
}

// True only when strtoll consumed at least one character and stopped at the terminator: "12"
// passes, while "12x", "" and " " fail. Leading spaces and a sign are accepted, so " -5" yields
// -5.
bool number(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end && *end == '\0' && end != text;
}

// One duo match through the network code of the game; see usage().
int playDuo(int argc, char** argv, const std::string& engineName, duo::HeadlessOptions options,
            std::uint64_t seed, int threads, bool json) {
  // The event loop exists only in duo mode. It is built first, so it is destroyed after the player
  // and the peer declared below it.
  QCoreApplication app(argc, argv);
  // The caller passes 0 when no --seed was given. The clock then makes every unseeded match deal
  // differently, and an explicit --seed 0 is replaced the same way.
  if (seed == 0) seed = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
  options.shuffleSeed = seed;
  options.name = QStringLiteral("Arena");
  options.joinRetryMs = 5000;
  options.timeoutMs = 600000;
  // Declared before the peer, which holds a reference to it, so the player is destroyed after the
  // peer.
  const std::unique_ptr<computer::Player> player = arena::MakeEngine(engineName, seed, threads);
  duo::HeadlessPeer peer(options, *player);
  // With --duo-host 0 this stderr line is the only place the chosen free port appears.
  QObject::connect(&peer, &duo::HeadlessPeer::listening, [](quint16 port) {
    std::cerr << "rivlet2-arena: listening on " << port << std::endl;
  });
  // The lambda captures json and app by reference. They stay in scope because app.exec() below
  // keeps this frame running while the signal can fire.
  QObject::connect(&peer, &duo::HeadlessPeer::finished, &app, [&](const duo::HeadlessResult& r) {
    // The engine plays as player 2, so score2 is printed as its own score and score1 as the
    // peer's.
    if (json)
      std::cout << r.json().toStdString() << std::endl;
    else
      std::cout << (r.role == duo::Role::Host ? "host" : "guest") << ": " << r.deals
                << " deals, match score " << r.score2 << " (own) : " << r.score1 << " (peer)"
                << std::endl;
    // The error goes to stderr after the score, so a broken match still prints the deals and score
    // reached so far.
    if (!r.ok) std::cerr << "rivlet2-arena: " << r.error.toStdString() << std::endl;
    // Let the last message leave before the process does.
    QTimer::singleShot(50, &app, [&app, ok = r.ok] { app.exit(ok ? 0 : 1); });
  });
  // start() runs only once app.exec() is spinning, so the signals it emits, including finished
  // with its exit call, reach a running event loop.
  QTimer::singleShot(0, &peer, [&peer] { peer.start(); });
  // The return value is whatever finished passed to app.exit: 0 for a decided match, 1 otherwise.
  return app.exec();
}

}  // namespace

// All flags are parsed before any mode runs. The modes then take precedence in this order:
// --bench, --dark-table, duo, and finally the two-engine arena.
int main(int argc, char** argv) {
  arena::ArenaOptions options;
  bool json = false, bench = false, haveMatches = false, haveSeed = false;
  long long positions = 30;
  std::string logPath;
  std::string engines[2];
  int engineCount = 0;
  bool duoMode = false;
  bool darkTable = false;
  long long darkDeals = 2000;
  duo::HeadlessOptions duoOptions;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Consumes the following argument as a number and advances i past it. A missing or malformed
    // value ends the process with status 2.
    auto value = [&](long long& out) {
      if (i + 1 >= argc || !number(argv[i + 1], out)) {
        std::cerr << "rivlet2-arena: " << arg << " needs a number\n";
        std::exit(2);
      }
      ++i;
    };
    long long v = 0;
    if (arg == "--help" || arg == "-h") {
      usage(std::cout);
      return 0;
    } else if (arg == "--matches") {
      value(v);
      options.matches = static_cast<int>(v);
      haveMatches = true;
    } else if (arg == "--seed") {
      value(v);
      // Negative values wrap when cast, so --seed -1 becomes 2^64-1.
      options.seed = static_cast<std::uint64_t>(v);
      haveSeed = true;
    } else if (arg == "--positions") {
      value(positions);
    } else if (arg == "--log") {
      if (i + 1 >= argc) {
        std::cerr << "rivlet2-arena: --log needs a file\n";
        return 2;
      }
      logPath = argv[++i];
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--duplicate") {
      options.duplicate = true;
    } else if (arg == "--threads") {
      value(v);
      if (v < 0 || v > 8) {
        std::cerr << "rivlet2-arena: --threads needs 0..8\n";
        return 2;
      }
      options.threads = static_cast<int>(v);
    } else if (arg == "--double-in-dark") {
      options.doubleInDark = true;
    } else if (arg == "--duo-host") {
      value(v);
      // Port 0 is allowed only for the host, as the free-port request. A guest needs 1..65535.
      if (v < 0 || v > 65535) {
        std::cerr << "rivlet2-arena: --duo-host needs a port 0..65535\n";
        return 2;
      }
      duoMode = true;
      duoOptions.role = duo::Role::Host;
      duoOptions.port = static_cast<quint16>(v);
    } else if (arg == "--duo-join") {
      // Splitting at the last colon keeps colons inside the host: "::1:5000" gives host "::1" and
      // port 5000. A missing argument becomes "", which fails the npos check, and ":5000" fails
      // because its host is empty.
      const std::string target = i + 1 < argc ? argv[++i] : "";
      const std::size_t colon = target.rfind(':');
      long long port = 0;
      if (colon == std::string::npos || colon == 0 ||
          !number(target.c_str() + colon + 1, port) || port < 1 || port > 65535) {
        std::cerr << "rivlet2-arena: --duo-join needs HOST:PORT\n";
        return 2;
      }
      duoMode = true;
      duoOptions.role = duo::Role::Guest;
      duoOptions.address = QString::fromStdString(target.substr(0, colon));
      duoOptions.port = static_cast<quint16>(port);
    } else if (arg == "--dark-table") {
      darkTable = true;
    } else if (arg == "--deals") {
      value(darkDeals);
    } else if (arg == "--bench") {
      bench = true;
    } else if (!arg.empty() && arg[0] != '-' && engineCount < 2) {
      engines[engineCount++] = arg;
    } else {
      std::cerr << "rivlet2-arena: unexpected argument " << arg << "\n";
      usage(std::cerr);
      return 2;
    }
  }

  // Engine names and --matches are ignored here. Under --json no progress stream is passed, so
  // stdout carries only the JSON.
  if (bench) {
    if (positions < 1) {
      std::cerr << "rivlet2-arena: --positions must be at least 1\n";
      return 2;
    }
    const auto sets = arena::RunBench(haveSeed ? options.seed : 1, static_cast<int>(positions),
                                      json ? nullptr : &std::cerr);
    arena::PrintBench(std::cout, sets, json);
    // The table is printed in full first. Then any set with a nonzero mismatch count turns the
    // exit status into 1.
    for (const auto& s : sets)
      if (s.mismatches) return 1;
    return 0;
  }

  if (darkTable) {
    if (darkDeals < 1) {
      std::cerr << "rivlet2-arena: --deals must be at least 1\n";
      return 2;
    }
    // Without --seed, bench and the dark table both use seed 1, so their output repeats from run
    // to run.
    game::SeededRandom random(haveSeed ? options.seed : 1);
    computer::StrongOptions strong;
    strong.threads = options.threads;
    const computer::DarkValues v =
        computer::ComputeDarkValues(static_cast<int>(darkDeals), random, strong);
    std::cout << std::fixed << std::setprecision(2);
    // Prints a nested C++ brace initializer v[leader][bid][other] with two decimals: leader 0 is
    // the computer. Each row is one bid from 0 to kMaxHand, and each column the other seat's bid.
    for (int leader = 0; leader < 2; ++leader) {
      std::cout << "{{  // " << (leader == 0 ? "the computer leads" : "the user leads") << "\n";
      for (int bid = 0; bid <= game::kMaxHand; ++bid) {
        std::cout << "    {";
        for (int other = 0; other <= game::kMaxHand; ++other)
          std::cout << (other ? ", " : "") << v[leader][bid][other];
        std::cout << "},\n";
      }
      std::cout << "}},\n";
    }
    return 0;
  }

  if (duoMode) {
    // The engine is optional in duo mode and defaults to classic.
    const std::string name = engineCount >= 1 ? engines[0] : "classic";
    if (engineCount > 1 || bench || !arena::KnownEngine(name)) {
      std::cerr << "rivlet2-arena: a duo match takes one known engine\n";
      return 2;
    }
    duoOptions.doubleInDark = options.doubleInDark;
    return playDuo(argc, argv, name, duoOptions, haveSeed ? options.seed : 0, options.threads,
                   json);
  }

  // Both --matches and --seed are mandatory for the arena, so every run can be repeated exactly.
  if (engineCount != 2 || !haveMatches || !haveSeed || options.matches < 1) {
    usage(std::cerr);
    return 2;
  }
  for (const std::string& e : engines)
    if (!arena::KnownEngine(e)) {
      std::cerr << "rivlet2-arena: unknown engine " << e << "\n";
      return 2;
    }
  options.engine1 = engines[0];
  options.engine2 = engines[1];

  // The log is written beside its final name and moved there at the end, so
  // that a broken run never leaves half a log under that name.
  std::ofstream log;
  const std::string tempPath = logPath + ".part";
  if (!logPath.empty()) {
    // trunc overwrites any .part file left behind by an earlier broken run.
    log.open(tempPath, std::ios::binary | std::ios::trunc);
    if (!log) {
      std::cerr << "rivlet2-arena: cannot write " << tempPath << "\n";
      return 1;
    }
    options.log = &log;
  }

  // When a log was opened, RunArena writes its per-deal JSON objects into options.log.
  const arena::ArenaResult result = arena::RunArena(options);
  if (!logPath.empty()) {
    log.close();
    std::error_code ec;
    // The comma expression renames only when the stream is still good after close, and ec reports
    // a failed rename. rename replaces an existing file at logPath. On either failure the .part
    // file stays where it is.
    if (!log || (std::filesystem::rename(tempPath, logPath, ec), ec)) {
      std::cerr << "rivlet2-arena: cannot write " << logPath << "\n";
      return 1;
    }
  }
  // This check comes after the rename, so even a run ending in an error leaves its log under the
  // final name.
  if (!result.error.empty()) {
    std::cerr << "rivlet2-arena: " << result.error << "\n";
    return 1;
  }
  // The summary is printed only when RunArena reported no error.
  arena::PrintSummary(std::cout, options, result, json);
  return 0;
}
