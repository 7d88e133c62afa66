// A guest for network tests that only talks: a plain blocking socket on a
// thread of its own joins a host over loopback, greets, waits for the first
// deal, then sends `lines` chat lines `gapMs` apart on a fixed schedule,
// whatever the host's event loop does. Line i reads "s" and i as four digits
// and a blank, filled with "x" to `length` characters of text.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_app {

inline std::int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline void SleepUntilNs(std::int64_t when) {
  timespec t{};
  t.tv_sec = when / 1000000000;
  t.tv_nsec = when % 1000000000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {}
}

struct ChattyGuest {
  quint16 port = 0;
  int lines = 60;
  int gapMs = 130;
  int length = 120;
  std::atomic<bool> dealSeen{false};
  std::atomic<int> sent{0};
  std::atomic<std::int64_t> firstSendNs{0};

  void run() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 100 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0; ++i) ::usleep(20000);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const char hello[] = "zel1425connect1Chatty";
    ::send(fd, hello, sizeof hello - 1, 0);
    // The reply and the first deal; the rest is drained as it comes.
    std::vector<char> got;
    char buf[4096];
    timeval tv{0, 20000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const std::int64_t deadline = NowNs() + 30'000'000'000;
    while (NowNs() < deadline) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n == 0) break;
      if (n > 0) got.insert(got.end(), buf, buf + n);
      // The reply ("connect2" and a name without a "b") and the whole deal.
      const auto deal = std::find(got.begin() + std::min<std::size_t>(8, got.size()), got.end(), 'b');
      if (deal != got.end() && got.end() - deal >= 50) break;
    }
    dealSeen = true;
    std::int64_t next = NowNs() + 200'000'000;
    firstSendNs = next;
    for (int i = 0; i < lines; ++i) {
      SleepUntilNs(next);
      char head[16];
      std::snprintf(head, sizeof head, "s%04d ", i);
      std::string line = head;
      line.resize(std::size_t(length) + 1, 'x');
      if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0) break;
      ++sent;
      next += std::int64_t(gapMs) * 1'000'000;
      while (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {}
    }
    ::usleep(500000);
    ::close(fd);
  }
};


}  // namespace testing_app
