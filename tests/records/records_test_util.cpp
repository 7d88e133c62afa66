/*
 * Gives the record tests throwaway folders, whole-file byte reads and writes, and a way to run
 * code in a forked child without root rights. TempFolder makes its folder when built and deletes
 * it on destruction, first making folders writable again; RunUnprivileged hands the child's exit
 * code back to the parent.
 */
#include "records_test_util.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

namespace records_test {

TempFolder::TempFolder() {
  // The pid, this per-process counter and a random number keep folders apart across parallel test
  // processes and within one process.
  static std::atomic<int> counter{0};
  std::random_device rd;
  m_path = std::filesystem::temp_directory_path() /
           ("records_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
            std::to_string(rd()));
  std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
  // Each call below takes this error_code, so cleanup never throws out of the destructor.
  std::error_code ec;
  // Folders made read-only by a test must be opened again to be removed.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  for (auto& e : std::filesystem::recursive_directory_iterator(m_path, ec))
    if (e.is_directory(ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(m_path, ec);
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int RunUnprivileged(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // setgid comes before setuid because, once root is dropped, the group can no longer be
    // changed; exit code 99 reports that dropping rights failed.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  // Fork failure, a failed wait or death by a signal all give -1.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace records_test
