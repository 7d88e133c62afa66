// The club, history and settings writers killed at random moments in a
// child process: after every kill each file is valid, old or new.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "records/atomic_file.h"
#include "records/club.h"
#include "records/history.h"
#include "records/settings.h"
#include "records_test_util.h"

namespace records {
namespace {

using records_test::TempFolder;

// Runs `writer` over and over in a child and kills it after a random pause,
// `rounds` times; `check` runs after each kill.
void killRepeatedly(int rounds, const std::function<void(int)>& writer, const std::function<void()>& check) {
  std::mt19937 random(99);
  for (int round = 0; round < rounds; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) writer(i);
    }
    ::usleep(std::uniform_int_distribution<int>(0, 4000)(random));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    check();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(KillDuringSave, TheClubIsAlwaysValid) {
  TempFolder dir;
  ASSERT_EQ(InstallInitialClubFiles(dir.path()), InstallResult::Installed);
  const auto path = dir / "Rivlet2.clb";
  killRepeatedly(
      40,
      [&](int i) {
        MatchEntry e;
        e.nameField = "Player " + std::to_string(i % 7);
        e.encodedPassword = EncodePassword("");
        e.matchesBefore = i % 31;
        e.score = (i * 37) % 200 - 100;
        RecordMatch(path, e, true);
      },
      [&] { ASSERT_EQ(CheckClubFile(path).status, ClubStatus::Ok); });
  EXPECT_FALSE(IsEmptyMember(ReadClub(path).value()[0]));  // the writer got somewhere
}

TEST(KillDuringSave, HistoryFilesAreAlwaysValid) {
  TempFolder dir;
  int saved = 0;
  killRepeatedly(
      40,
      [&](int i) {
        HistoryEntry h;
        h.player = "Player " + std::to_string(i);
        h.result = i;
        SaveHistory(dir.path(), {h}, LocalNow());
      },
      [&] {
        // Every file present is valid; none was left damaged for the next
        // save to overwrite.
        for (int n = 1; std::filesystem::exists(HistoryFilePath(dir.path(), n)); ++n) {
          const HistoryCheck check = CheckHistoryFile(dir.path(), n);
          ASSERT_TRUE(check.valid) << "file " << n;
          ASSERT_GE(check.records, n == 1 ? saved : 0);
          if (n == 1) saved = check.records;
        }
      });
  EXPECT_GT(saved, 0);
}

TEST(KillDuringSave, TheSettingsFileIsAlwaysComplete) {
  TempFolder dir;
  const auto path = dir / "Rivlet2.ini";
  killRepeatedly(
      40,
      [&](int i) {
        ProgramSettings s;
        s.FlySpeed = 1 + i % 6;
        s.PlayerName = "Name " + std::to_string(i);
        SaveSettings(path, s, false);
      },
      [&] {
        if (!std::filesystem::exists(path)) return;  // killed before the first save
        ProgramSettings s;
        ASSERT_EQ(LoadSettings(path, s).status, SettingsLoad::Complete);
      });
}

}  // namespace
}  // namespace records
