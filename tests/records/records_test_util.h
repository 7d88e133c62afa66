// Test helpers: a fresh temporary folder per test, file reads and writes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace records_test {

// A new empty folder under the system temp folder, removed on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Runs `body` in a child process; as root the child first becomes "nobody"
// so that file permissions apply to it. Returns the child's exit code, or
// -1 when it did not exit normally.
int RunUnprivileged(const std::function<int()>& body);

}  // namespace records_test
