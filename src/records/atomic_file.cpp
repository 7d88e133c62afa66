/*
 * Writes files by way of a temporary file and a rename, and reads files whole. A process-wide
 * fault hook lets tests fail or cut short any write step. WriteFileAtomically runs its steps in a
 * fixed order: check target, create temp, write, sync, close, rename, sync folder. Every step
 * after the check consults the hook first, and the fail lambda undoes whatever was done so far.
 * Temporary names carry kTempMarker, which is how RemoveStaleTemporaryFiles finds leftovers.
 * SplitLines and JoinLines convert between bytes and lines, and JoinLines always ends lines with
 * CR LF.
 */
#include "records/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace records {

namespace {

// A function-local static, so it exists before the first write and every call shares it; an empty
// function means no hook.
testing::FaultHook& faultHook() {
  static testing::FaultHook hook;
  return hook;
}

constexpr std::string_view kTempMarker = ".rvtmp.";

testing::FaultAction consult(WriteStep step) {
  const auto& hook = faultHook();
  return hook ? hook(step) : testing::FaultAction::Proceed;
}

// Repeats a call while it fails with EINTR; any other result, success or error, is returned with
// errno intact for the caller.
int retryOnInterrupt(const std::function<int()>& call) {
  int r;
  do r = call();
  while (r < 0 && errno == EINTR);
  return r;
}

// write may store fewer bytes than asked, so the rest is written from where the last call stopped;
// an empty view writes nothing and succeeds.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A bare file name has an empty parent; "." makes the folder sync open the current directory
// instead.
std::filesystem::path folderOf(const std::filesystem::path& path) {
  const auto parent = path.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

}  // namespace

WriteOutcome WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  // The counter is shared by all calls in the process, so two writes beside the same target do not
  // pick the same temporary name; the pid in the name keeps names from other processes apart.
  static std::atomic<unsigned> counter{0};
  WriteOutcome out;
  int fd = -1;
  std::string temp;

  // Each step: ask the test hook, run the step; on failure clean up.
  auto fail = [&](WriteStep step, int error) {
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    out.ok = false;
    out.failedStep = step;
    out.error = error;
    return out;
  };
  // Stands in for death: it closes and removes nothing itself, so a temporary file already written
  // stays behind as a real crash would leave it.
  auto crashed = [&](WriteStep step) {
    out.ok = false;
    out.failedStep = step;
    out.error = EIO;
    return out;
  };

  // 1. The target may be replaced only when it could be written in place. The
  // owner's write bit is checked on its own because access() grants root
  // everything.
  struct stat old {};
  // When stat fails, as for a missing target, there is no old mode to keep, and the write goes on
  // and creates the file.
  const bool hadOld = ::stat(path.c_str(), &old) == 0;
  if (hadOld && ((old.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0))
    return fail(WriteStep::CheckTarget, EACCES);

  // 2. A fresh temporary file beside the target, with the target's mode.
  if (auto a = consult(WriteStep::CreateTemp); a == testing::FaultAction::Crash)
    return crashed(WriteStep::CreateTemp);
  else if (a == testing::FaultAction::Fail)
    return fail(WriteStep::CreateTemp, EIO);
  // O_EXCL makes creation fail if the name exists. Only that case (EEXIST) tries a new name, up to
  // 8 times; any other error stops at once.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = path.string() + std::string(kTempMarker) + std::to_string(::getpid()) + "." +
           std::to_string(counter++);
    fd = retryOnInterrupt(
        [&] { return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int e = errno;
    // Clearing temp keeps fail from unlinking a name this call did not create.
    temp.clear();
    return fail(WriteStep::CreateTemp, e);
  }
  // The new file takes the old file's permission bits; a new target keeps 0666 less the umask.
  if (hadOld) ::fchmod(fd, old.st_mode & 07777);

  // 3. The bytes.
  if (auto a = consult(WriteStep::Write); a == testing::FaultAction::Crash) {
    // A death halfway through the write leaves a partial temporary file.
    writeAll(fd, bytes.substr(0, bytes.size() / 2));
    ::close(fd);
    return crashed(WriteStep::Write);
  } else if (a == testing::FaultAction::Fail) {
    return fail(WriteStep::Write, EIO);
  }
  if (!writeAll(fd, bytes)) return fail(WriteStep::Write, errno);

  // 4. Data on disk before the rename makes it visible.
  if (auto a = consult(WriteStep::Sync); a == testing::FaultAction::Crash) {
    ::close(fd);
    return crashed(WriteStep::Sync);
  } else if (a == testing::FaultAction::Fail) {
    return fail(WriteStep::Sync, EIO);
  }
  if (retryOnInterrupt([&] { return ::fsync(fd); }) != 0) return fail(WriteStep::Sync, errno);

  // 5. Close reports late write errors on some file systems.
  if (auto a = consult(WriteStep::Close); a == testing::FaultAction::Crash) {
    ::close(fd);
    return crashed(WriteStep::Close);
  } else if (a == testing::FaultAction::Fail) {
    return fail(WriteStep::Close, EIO);
  }
  const int closed = ::close(fd);
  // fd is reset before the check so that fail does not close it a second time.
  fd = -1;
  if (closed != 0) return fail(WriteStep::Close, errno);

  // 6. The atomic switch.
  if (auto a = consult(WriteStep::Rename); a == testing::FaultAction::Crash)
    return crashed(WriteStep::Rename);
  else if (a == testing::FaultAction::Fail)
    return fail(WriteStep::Rename, EIO);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(WriteStep::Rename, errno);
  // The temporary name is now the target itself, so nothing later may unlink it.
  temp.clear();

  // 7. Make the rename durable. The new content is in place whatever happens.
  if (consult(WriteStep::SyncFolder) == testing::FaultAction::Proceed) {
    const int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      retryOnInterrupt([&] { return ::fsync(dfd); });
      ::close(dfd);
    }
  }
  out.ok = true;
  out.failedStep = WriteStep::Done;
  out.error = 0;
  return out;
}

ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  ReadOutcome out;
  const int fd = retryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) {
    // A missing file or a missing folder on the path counts as Missing; any other open error, such
    // as EACCES, counts as Unreadable.
    out.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
    return out;
  }
  struct stat st {};
  // A directory, device or other non-regular file is Unreadable rather than read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    out.status = ReadStatus::Unreadable;
    return out;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.bytes.clear();
      out.status = ReadStatus::Unreadable;
      return out;
    }
    if (n == 0) break;
    // The limit is checked before appending, so a file of exactly maxBytes reads fine, and one
    // byte more gives TooLarge with no bytes.
    if (out.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      out.bytes.clear();
      out.status = ReadStatus::TooLarge;
      return out;
    }
    out.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  out.status = ReadStatus::Ok;
  return out;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    // CR LF counts as one terminator: "a\r\nb\rc\n" gives a, b, c, while "a\n\nb" keeps the empty
    // middle line.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last terminator is the last line; empty input gives no lines.
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  // An error opening or advancing the listing ends the loop quietly, so a missing folder returns
  // 0.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Any name containing the marker counts, not only names made by this process.
    if (name.find(kTempMarker) == std::string::npos) continue;
    std::error_code rec;
    // Only regular files are removed, and a failed removal is not counted.
    if (it->is_regular_file(rec) && std::filesystem::remove(it->path(), rec)) ++removed;
  }
  return removed;
}

namespace testing {

void SetWriteFaultHook(FaultHook hook) { faultHook() = std::move(hook); }

}  // namespace testing

}  // namespace records
