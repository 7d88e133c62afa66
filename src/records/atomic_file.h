// Whole-file reads and atomic whole-file writes for the small text files of
// the program (settings, club, history, recorded deals).
//
// A write never leaves a half-written file under the real name: the bytes go
// to a temporary file beside the target, are flushed and synced, and the
// temporary file is renamed over the target; then the folder is synced so the
// rename itself survives a power cut. A rename would replace a read-only
// target as readily as any other, so a target that is read-only (no owner's
// write bit) or that this process may not write is refused before anything
// is written: it keeps its content and its mode. Whatever happens, the target holds
// either its old content or the new one. A failed write removes its temporary
// file and reports the step and errno; the old file stays untouched.
//
// Everything is synchronous and uses only the calling thread. The fault hook
// is for tests and is not thread-safe.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

enum class WriteStep { CheckTarget, CreateTemp, Write, Sync, Close, Rename, SyncFolder, Done };

struct WriteOutcome {
  bool ok = false;
  WriteStep failedStep = WriteStep::Done;  // Done when ok
  int error = 0;                           // errno of the failed step (EACCES for a read-only target)
};

// Replaces (or creates) `path` with `bytes`. The folder must exist. A failure
// to sync the folder after the rename does not count as a failure: the new
// content is already in place and cannot be taken back.
WriteOutcome WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

enum class ReadStatus { Ok, Missing, Unreadable, TooLarge };

struct ReadOutcome {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;
};

// Reads a whole file of at most `maxBytes` bytes.
ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// Splits text into lines at CR LF, lone LF or lone CR. A terminator after the
// last line does not add an empty line.
std::vector<std::string> SplitLines(std::string_view bytes);

// Each line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// Deletes temporary files that a writer killed mid-write left beside the
// files of `folder` (names made by WriteFileAtomically). Returns how many.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

namespace testing {

enum class FaultAction {
  Proceed,
  Fail,   // the step fails with EIO; the writer cleans up as usual
  Crash,  // the writer stops dead before the step, as if the process died
};
using FaultHook = std::function<FaultAction(WriteStep)>;

// Installs a hook consulted before every step of every atomic write; an empty
// hook removes it.
void SetWriteFaultHook(FaultHook hook);

}  // namespace testing

}  // namespace records
