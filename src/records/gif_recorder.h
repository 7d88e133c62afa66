// Recording of a deal as an animated GIF. The window side captures the table
// (or the screen) about ten times a second and hands each picture in as a raw
// 32-bit buffer; the recorder keeps only frames that differ from the one
// before, at most 250, and encodes them as it goes with giflib: each frame is
// stored as the rectangle that changed, with its own palette (the exact
// colours when the rectangle has no more than 256, otherwise a median cut),
// so card faces keep their crisp colours and a mostly still table costs
// little memory. `finish` holds the last frame for five seconds and returns
// the file's bytes; SaveGifAnimation writes them atomically under the name
// made of the date and time.
//
// No Qt: a QImage of Format_RGB32/ARGB32 is PixelFormat::Bgra8888 on little-
// endian machines, Format_RGBA8888 is Rgba8888. Not thread-safe; one
// recorder may live on a worker thread if the window wants the encoding off
// the GUI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/history.h"

namespace records {

enum class PixelFormat { Rgba8888, Bgra8888 };

class GifRecorder {
 public:
  static constexpr int kMaxFrames = 250;
  static constexpr int kFinalDelayMs = 5000;

  GifRecorder(int width, int height);
  ~GifRecorder();
  GifRecorder(GifRecorder&&) noexcept;
  GifRecorder& operator=(GifRecorder&&) noexcept;

  enum class AddResult { Added, Unchanged, Full, WrongSize, Failed };

  // Adds a picture of the recorder's size; `stride` is the bytes per row.
  // The delay (milliseconds) is how long this frame shows.
  AddResult addFrame(const std::uint8_t* pixels, int stride, PixelFormat format, int delayMs);

  // Adds a picture that differs from the last one added at most inside the
  // rectangle at (`left`, `top`) of `width` x `height`, whose pixels are
  // given: the rest is taken from the last picture, so a caller that knows
  // where the table was repainted hands in only that part. The file is the
  // same as if the whole picture had been added. The first picture must be
  // whole; a rectangle outside the picture is WrongSize.
  AddResult addPatch(const std::uint8_t* pixels, int stride, PixelFormat format, int left, int top, int width,
                     int height, int delayMs);

  int width() const;
  int height() const;
  int frameCount() const;

  // The finished file, the last frame held for kFinalDelayMs; empty when no
  // frame was added or encoding failed. The recorder takes no frames after.
  std::vector<std::uint8_t> finish();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// "2026.12.10-14.05.33.gif" for a recording saved at that moment.
std::string GifFileName(const DateTime& when);

inline constexpr std::string_view kGifFolderName = "GIFGame";

struct GifSaveResult {
  bool ok = false;
  std::filesystem::path path;  // the file written
};

// Finishes the recording and writes it into the folder "GIFGame" of
// `folder`, creating it when missing. A recording saved within the same
// second as an earlier one gets "-2", "-3", ... before ".gif" rather than
// replacing it.
GifSaveResult SaveGifAnimation(const std::filesystem::path& folder, GifRecorder& recorder,
                               const DateTime& now);

// What the recordings in the folder "GIFGame" of `folder` take on the disk:
// the ".gif" files directly in it (a missing folder holds none).
struct GifFolderUsage {
  int files = 0;
  std::uintmax_t bytes = 0;
};
GifFolderUsage MeasureGifRecordings(const std::filesystem::path& folder);

// Deletes those files; anything else the user keeps there stays. Returns
// how many could not be deleted.
int DeleteGifRecordings(const std::filesystem::path& folder);

}  // namespace records
