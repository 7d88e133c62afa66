#include "records/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "records_test_util.h"

namespace records {
namespace {

using records_test::ReadBytes;
using records_test::TempFolder;
using records_test::WriteBytes;

int filesIn(const std::filesystem::path& folder) {
  int n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

class FaultHookGuard {
 public:
  explicit FaultHookGuard(testing::FaultHook hook) { testing::SetWriteFaultHook(std::move(hook)); }
  ~FaultHookGuard() { testing::SetWriteFaultHook({}); }
};

TEST(AtomicFile, WritesReplacesAndKeepsTheFileMode) {
  TempFolder dir;
  const auto path = dir / "a.txt";
  ASSERT_TRUE(WriteFileAtomically(path, "first").ok);
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomically(path, "second").ok);
  EXPECT_EQ(ReadBytes(path), "second");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(filesIn(dir.path()), 1);
}

// A read-only target is refused before anything is written, even where the
// process could replace it (root, or any user by a rename in a writable
// folder): it keeps its bytes and its mode, and no temporary file is left.
TEST(AtomicFile, AReadOnlyTargetIsNeverReplaced) {
  struct Case {
    mode_t mode;
    bool replaced;
  };
  const Case cases[] = {{0444, false}, {0400, false}, {0044, false}, {0644, true}, {0200, true}, {0600, true}};
  for (const Case& c : cases) {
    TempFolder dir;
    const auto path = dir / "Rivlet2.clb";
    WriteBytes(path, "old content");
    ::chmod(path.c_str(), c.mode);
    const WriteOutcome outcome = WriteFileAtomically(path, "new content");
    const auto label = ::testing::Message() << "mode " << std::oct << c.mode;
    EXPECT_EQ(outcome.ok, c.replaced) << label;
    if (!c.replaced) {
      EXPECT_EQ(outcome.failedStep, WriteStep::CheckTarget) << label;
      EXPECT_EQ(outcome.error, EACCES) << label;
    }
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << label;
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadBytes(path), c.replaced ? "new content" : "old content") << label;
    EXPECT_EQ(filesIn(dir.path()), 1) << label;
  }
}

// Every step of a write failing, or the writer dying just before it: the
// target holds the old content or (once renamed) the new one, never a part.
TEST(AtomicFile, AFailureOrDeathAtAnyStepLeavesTheOldOrTheNewFile) {
  const WriteStep steps[] = {WriteStep::CreateTemp, WriteStep::Write, WriteStep::Sync,
                             WriteStep::Close,      WriteStep::Rename, WriteStep::SyncFolder};
  for (const auto action : {testing::FaultAction::Fail, testing::FaultAction::Crash}) {
    for (const WriteStep step : steps) {
      TempFolder dir;
      const auto path = dir / "club";
      WriteBytes(path, "old content");
      WriteOutcome outcome;
      {
        FaultHookGuard guard([&](WriteStep s) { return s == step ? action : testing::FaultAction::Proceed; });
        outcome = WriteFileAtomically(path, "new content, longer than the old");
      }
      const bool renamed = step == WriteStep::SyncFolder;
      const auto label = ::testing::Message() << "step " << static_cast<int>(step) << " action "
                                              << static_cast<int>(action);
      EXPECT_EQ(outcome.ok, renamed) << label;
      EXPECT_EQ(ReadBytes(path), renamed ? "new content, longer than the old" : "old content") << label;
      if (action == testing::FaultAction::Fail) {
        EXPECT_EQ(filesIn(dir.path()), 1) << label;
      }
      // What a dead writer leaves behind is swept at the next start.
      RemoveStaleTemporaryFiles(dir.path());
      EXPECT_EQ(filesIn(dir.path()), 1) << label;
    }
  }
}

// A real process killed at random moments while it rewrites a file in a
// loop: after every kill the file is exactly one of the two versions.
TEST(AtomicFile, AWriterKilledAtRandomMomentsNeverLeavesAMixture) {
  TempFolder dir;
  const auto path = dir / "data";
  const std::string a(50000, 'a');
  const std::string b(70000, 'b');
  ASSERT_TRUE(WriteFileAtomically(path, a).ok);
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0;; ++i) WriteFileAtomically(path, i % 2 ? a : b);
    }
    ::usleep(std::uniform_int_distribution<int>(0, 3000)(random));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = ReadBytes(path);
    ASSERT_TRUE(now == a || now == b) << "round " << round << " size " << now.size();
  }
  RemoveStaleTemporaryFiles(dir.path());
  EXPECT_EQ(filesIn(dir.path()), 1);
}

TEST(AtomicFile, ReadsReportMissingAndOversizedFiles) {
  TempFolder dir;
  EXPECT_EQ(ReadWholeFile(dir / "none", 10).status, ReadStatus::Missing);
  WriteBytes(dir / "big", std::string(11, 'x'));
  EXPECT_EQ(ReadWholeFile(dir / "big", 10).status, ReadStatus::TooLarge);
  EXPECT_EQ(ReadWholeFile(dir / "big", 11).bytes, std::string(11, 'x'));
  EXPECT_EQ(ReadWholeFile(dir.path(), 10).status, ReadStatus::Unreadable);  // a folder
}

TEST(AtomicFile, LinesSplitAtAnyLineEnd) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitLines("a\r\nb\r\n"), (V{"a", "b"}));
  EXPECT_EQ(SplitLines("a\nb"), (V{"a", "b"}));
  EXPECT_EQ(SplitLines("a\rb\r\n\r\nc"), (V{"a", "b", "", "c"}));
  EXPECT_EQ(SplitLines(""), V{});
  EXPECT_EQ(SplitLines(std::string("a\0b", 3)), V{std::string("a\0b", 3)});
  EXPECT_EQ(JoinLines({"a", "b"}), "a\r\nb\r\n");
}

}  // namespace
}  // namespace records
