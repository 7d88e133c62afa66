// rivlet2-arena: self-play of the computer player's engines, and the
// benchmark of its card choice. See usage() for the command line.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "arena.h"

namespace {

void usage(std::ostream& out) {
  out << "usage: rivlet2-arena ENGINE1 ENGINE2 --matches N --seed S [--log FILE] [--json]\n"
         "                     [--duplicate] [--double-in-dark]\n"
         "       rivlet2-arena --bench [--seed S] [--positions K] [--json]\n"
         "\n"
         "Engines: classic (the computer player), fallback (its fixed rules only),\n"
         "random (random bids and legal cards), oracle (solves the deal seeing both\n"
         "hands). ENGINE1 takes seat 1, the computer's seat; ENGINE2 seat 2, the\n"
         "user's, which bids first and leads in odd deals.\n"
         "\n"
         "Prints each engine's mean match score with a 95% confidence interval and\n"
         "its median processor time per card decision. --duplicate plays every\n"
         "seeded match twice with the seats swapped and reports the mean difference\n"
         "ENGINE1 minus ENGINE2 per match of a pair (\"matches\" counts both games).\n"
         "--log writes one JSON object per deal. --bench times the card choice of\n"
         "both solvers on K seeded first moves (default 30) per set.\n";
}

bool number(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
  arena::ArenaOptions options;
  bool json = false, bench = false, haveMatches = false, haveSeed = false;
  long long positions = 30;
  std::string logPath;
  std::string engines[2];
  int engineCount = 0;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
    } else if (arg == "--double-in-dark") {
      options.doubleInDark = true;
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

  if (bench) {
    if (positions < 1) {
      std::cerr << "rivlet2-arena: --positions must be at least 1\n";
      return 2;
    }
    const auto sets = arena::RunBench(haveSeed ? options.seed : 1, static_cast<int>(positions),
                                      json ? nullptr : &std::cerr);
    arena::PrintBench(std::cout, sets, json);
    for (const auto& s : sets)
      if (s.mismatches) return 1;
    return 0;
  }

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
    log.open(tempPath, std::ios::binary | std::ios::trunc);
    if (!log) {
      std::cerr << "rivlet2-arena: cannot write " << tempPath << "\n";
      return 1;
    }
    options.log = &log;
  }

  const arena::ArenaResult result = arena::RunArena(options);
  if (!logPath.empty()) {
    log.close();
    std::error_code ec;
    if (!log || (std::filesystem::rename(tempPath, logPath, ec), ec)) {
      std::cerr << "rivlet2-arena: cannot write " << logPath << "\n";
      return 1;
    }
  }
  if (!result.error.empty()) {
    std::cerr << "rivlet2-arena: " << result.error << "\n";
    return 1;
  }
  arena::PrintSummary(std::cout, options, result, json);
  return 0;
}
