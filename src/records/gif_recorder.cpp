/*
 * Turns a stream of 32-bit pictures into an animated GIF in memory with giflib. addPatch converts
 * the pixels to 0x00RRGGBB and finds the rectangle that differs from the stored last picture. It
 * then copies the patch into that picture and builds a palette and indices for the rectangle. The
 * frame before it is encoded only at that point, so one frame waits in State::pending until finish
 * gives it the final delay and closes the stream. ColourCount is a reusable hash table for
 * counting a rectangle's exact colours, and the free functions name, save, measure and delete the
 * files in the recordings folder.
 */
#include "records/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "records/atomic_file.h"
#include "records/formats.h"

namespace records {

namespace {

// A rectangle in picture pixels; a width of 0 marks the empty result of State::changed.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// One frame waiting for its successor (which decides nothing but the order)
// or for finish (which gives it the long final delay).
struct Pending {
  Rect rect;
  // Palette indices row by row, rect.width per row.
  std::vector<GifByteType> indices;
  // At most 256 entries; encode pads it up to a power of two.
  std::vector<GifColorType> palette;
  // How long this frame shows, set only after quantise succeeded.
  int delayMs = 0;
};

// Output callback for EGifOpen: UserData is the State::bytes vector passed there, so each block
// giflib emits is appended to the file in memory, and returning n tells giflib all bytes were
// taken.
int writeToVector(GifFileType* gif, const GifByteType* bytes, int n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + n);
  return n;
}

// GIF colour tables hold a power-of-two count of entries from 2 to 256; for example 3 colours give
// 4, and 1 or 0 give 2.
int powerOfTwoAtLeast(int n) {
  int p = 2;
  while (p < n) p *= 2;
  return p;
}

// The distinct colours of a rectangle, numbered in order of first
// appearance. Open addressing over the 24-bit colour; kept between frames so
// that a recording does not allocate at every frame.
class ColourCount {
 public:
  struct Colour {
    std::uint32_t rgb;
  };
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;  // no colour has the top byte set

  // Resets only the slots listed in m_used, so clearing costs the previous rectangle's colour
  // count rather than the table size.
  void clear() {
    for (std::uint32_t slot : m_used) m_keys[slot] = kEmpty;
    m_used.clear();
    m_colours.clear();
  }
  // The colour's number in order of first appearance.
  std::uint32_t add(std::uint32_t rgb) {
    // Keeps the table at most half full: with 1024 slots, adding the 513th colour first grows it
    // to 2048.
    if (m_keys.empty() || (m_colours.size() + 1) * 2 > m_keys.size()) grow();
    const std::size_t mask = m_keys.size() - 1;
    // The product wraps modulo 2^32, and shifting right by m_shift keeps its top bits, giving a
    // slot below the table size.
    std::size_t slot = (rgb * 0x9E3779B1u) >> m_shift;
    // Linear probing: reaching an empty slot means the colour is new, since entries are only ever
    // removed all together.
    while (m_keys[slot] != kEmpty) {
      if (m_keys[slot] == rgb) {
        return m_ids[slot];
      }
      slot = (slot + 1) & mask;
    }
    // New colours get consecutive ids from 0, so an id is also its index in m_colours.
    const auto id = static_cast<std::uint32_t>(m_colours.size());
    m_keys[slot] = rgb;
    m_ids[slot] = id;
    m_used.push_back(static_cast<std::uint32_t>(slot));
    m_colours.push_back({rgb});
    return id;
  }
  std::vector<Colour>& colours() { return m_colours; }

 private:
  // Doubles the table (1024 at first) and reinserts every known colour with its old id, so ids
  // handed out earlier stay valid.
  void grow() {
    const std::size_t size = m_keys.empty() ? 1024 : m_keys.size() * 2;
    m_keys.assign(size, kEmpty);
    m_ids.assign(size, 0);
    m_used.clear();
    m_shift = 32;
    // m_shift becomes 32 minus log2 of the size: 22 for 1024 slots, which keeps the top 10 bits of
    // the hash.
    for (std::size_t s = size; s > 1; s /= 2) --m_shift;
    const std::size_t mask = size - 1;
    for (std::uint32_t id = 0; id < m_colours.size(); ++id) {
      std::size_t slot = (m_colours[id].rgb * 0x9E3779B1u) >> m_shift;
      while (m_keys[slot] != kEmpty) slot = (slot + 1) & mask;
      m_keys[slot] = m_colours[id].rgb;
      m_ids[slot] = id;
      m_used.push_back(static_cast<std::uint32_t>(slot));
    }
  }

  // m_keys and m_ids are parallel arrays indexed by slot; m_used lists the occupied slots for
  // clear.
  std::vector<std::uint32_t> m_keys, m_ids, m_used;
  std::vector<Colour> m_colours;
  int m_shift = 32;
};

}  // namespace

// Everything of one recording: the geometry, the frame count, the giflib stream and scratch
// buffers reused from frame to frame.
struct GifRecorder::State {
  int width = 0, height = 0;
  int frames = 0;
  // Set by finish; from then on addPatch returns Failed.
  bool finished = false;
  // Set on any encoding error; the recording then takes no frames and finish returns nothing.
  bool failed = false;
  std::vector<std::uint32_t> last;   // last frame added, 0x00RRGGBB
  std::vector<std::uint32_t> patch;  // the picture handed in, same form
  // For each pixel of the rectangle, its colour id from colourCount.
  std::vector<std::uint32_t> colourOfPixel;
  ColourCount colourCount;
  // Colour planes for the median cut, filled only when a rectangle has more than 256 colours.
  std::vector<GifByteType> red, green, blue;
  // The GIF written so far, filled through writeToVector.
  std::vector<std::uint8_t> bytes;
  // Open from the first accepted frame until finish closes it.
  GifFileType* gif = nullptr;
  bool havePending = false;
  // The frame quantised last, not yet encoded; meaningful only when havePending is set.
  Pending pending;
  Pending spare;  // the buffers of the frame written last, for the next one

  // Closes a stream that finish never closed; its bytes go with the State.
  ~State() {
    if (gif) EGifCloseFile(gif, nullptr);
  }

  // Starts the stream as GIF89, which the extension blocks need. The logical screen has the
  // recorder's size, colour resolution 8, background 0 and no global colour table, since each
  // frame carries its own. The looping application extension follows.
  bool open() {
    int error = 0;
    gif = EGifOpen(&bytes, writeToVector, &error);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) != GIF_OK) return false;
    // Loop forever, as viewers expect of an animation.
    static const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block 1 with a loop count of 0 in two little-endian bytes, which means repeat without
    // end.
    static const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
  }

  // Writes one frame: the graphics control extension, the image descriptor with a local colour
  // map, then the index rows.
  bool encode(const Pending& p, int delayMs) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;  // later rectangles paint over this frame
    gcb.UserInputFlag = false;
    // GIF delays are hundredths of a second, rounded to nearest: 95 ms gives 10, 3 ms gives 0 and
    // is raised to 1, and kFinalDelayMs gives 500.
    gcb.DelayTime = std::clamp((delayMs + 5) / 10, 1, 65535);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const size_t extLen = EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLen), ext) != GIF_OK)
      return false;

    // The map is padded with black entries up to the power of two: 3 colours make a 4-entry map
    // whose last entry no index uses.
    const int size = powerOfTwoAtLeast(static_cast<int>(p.palette.size()));
    GifColorType colours[256] = {};
    std::copy(p.palette.begin(), p.palette.end(), colours);
    ColorMapObject* map = GifMakeMapObject(size, colours);
    if (!map) return false;
    const bool ok = EGifPutImageDesc(gif, p.rect.left, p.rect.top, p.rect.width, p.rect.height,
                                     false, map) == GIF_OK;
    // The map is needed only while EGifPutImageDesc writes it, so it is freed right after, before
    // the result is checked.
    GifFreeMapObject(map);
    if (!ok) return false;
    for (int y = 0; y < p.rect.height; ++y) {
      // EGifPutLine takes a non-const pointer; row y starts y times the rectangle width into
      // indices.
      auto* row = const_cast<GifByteType*>(p.indices.data() + static_cast<std::size_t>(y) * p.rect.width);
      if (EGifPutLine(gif, row, p.rect.width) != GIF_OK) return false;
    }
    return true;
  }

  // The rectangle in which `patch` (covering `area`) differs from the last
  // frame (the whole picture for the first frame); empty when nothing
  // differs. Outside `area` the pictures are the same by contract.
  Rect changed(Rect area) const {
    // The first frame is stored whole, since there is no earlier picture to compare with.
    if (frames == 0) return {0, 0, width, height};
    int top = height, bottom = -1, left = width, right = -1;
    const std::size_t rowBytes = static_cast<std::size_t>(area.width) * sizeof(std::uint32_t);
    for (int y = 0; y < area.height; ++y) {
      const std::uint32_t* a = patch.data() + static_cast<std::size_t>(y) * area.width;
      const std::uint32_t* b = last.data() + (static_cast<std::size_t>(area.top) + y) * width + area.left;
      // Rows equal byte for byte are skipped without a per-pixel scan.
      if (std::memcmp(a, b, rowBytes) == 0) continue;
      top = std::min(top, area.top + y);
      bottom = area.top + y;
      // x0 ends on the first differing column and x1 on the last; x1 stops at x0, so a row with a
      // single difference gives x0 == x1.
      int x0 = 0;
      while (x0 < area.width && a[x0] == b[x0]) ++x0;
      int x1 = area.width - 1;
      while (x1 > x0 && a[x1] == b[x1]) --x1;
      left = std::min(left, area.left + x0);
      right = std::max(right, area.left + x1);
    }
    // No row differed: the empty rectangle, width 0.
    if (bottom < 0) return {};
    // Example: area {10, 20, 30, 5} with only row 22, columns 15 to 17 different, gives top 22,
    // bottom 22, left 15, right 17, so {15, 22, 3, 1}.
    return {left, top, right - left + 1, bottom - top + 1};
  }

  // Palette and indices for a rectangle of the last frame into `p`: its
  // exact colours when they fit, otherwise giflib's median cut.
  bool quantise(Rect r, Pending& p) {
    p.rect = r;
    p.palette.clear();
    const std::size_t n = static_cast<std::size_t>(r.width) * r.height;
    // indices and colourOfPixel keep their capacity between frames; only their size changes.
    p.indices.resize(n);
    colourOfPixel.resize(n);
    colourCount.clear();
    std::size_t k = 0;
    // previous starts at kEmpty, which no pixel equals, so the first pixel is always looked up;
    // after that only a change of colour costs a lookup.
    std::uint32_t previous = ColourCount::kEmpty, previousId = 0;
    bool fits = true;
    for (int y = r.top; y < r.top + r.height && fits; ++y) {
      const std::uint32_t* row = last.data() + static_cast<std::size_t>(y) * width;
      for (int x = r.left; x < r.left + r.width; ++x, ++k) {
        // Runs of one colour are the rule on a card table.
        if (row[x] != previous) {
          previous = row[x];
          previousId = colourCount.add(previous);
          // The 257th distinct colour gets id 256, which no longer fits a byte index, so the scan
          // stops, the outer loop too through fits.
          if (previousId == 256) {
            fits = false;
            break;
          }
        }
        colourOfPixel[k] = previousId;
      }
    }
    const std::vector<ColourCount::Colour>& colours = colourCount.colours();
    if (fits) {
      for (const ColourCount::Colour& c : colours)
        p.palette.push_back(GifColorType{static_cast<GifByteType>(c.rgb >> 16), static_cast<GifByteType>(c.rgb >> 8),
                                         static_cast<GifByteType>(c.rgb)});
      // Ids are in order of first appearance and below 256 here, so they serve directly as palette
      // indices.
      for (std::size_t i = 0; i < n; ++i) p.indices[i] = static_cast<GifByteType>(colourOfPixel[i]);
      return true;
    }
    // Median-cut path: giflib takes the rectangle as three separate colour planes.
    red.resize(n);
    green.resize(n);
    blue.resize(n);
    k = 0;
    for (int y = r.top; y < r.top + r.height; ++y) {
      for (int x = r.left; x < r.left + r.width; ++x, ++k) {
        const std::uint32_t px = last[static_cast<std::size_t>(y) * width + x];
        red[k] = static_cast<GifByteType>(px >> 16);
        green[k] = static_cast<GifByteType>(px >> 8);
        blue[k] = static_cast<GifByteType>(px);
      }
    }
    // mapSize goes in as the largest palette allowed and comes back as the count giflib used; the
    // palette is then trimmed to it, keeping at least one entry.
    int mapSize = 256;
    p.palette.assign(256, GifColorType{0, 0, 0});
    // giflib's median cut sorts through a global variable: two recorders on
    // two threads would mix up each other's palettes.
    static std::mutex quantiseLock;
    const std::lock_guard<std::mutex> lock(quantiseLock);
    if (GifQuantizeBuffer(r.width, r.height, &mapSize, red.data(), green.data(), blue.data(),
                          p.indices.data(), p.palette.data()) != GIF_OK) {
      // On failure addPatch marks the whole recording failed.
      p.palette.clear();
      return false;
    }
    p.palette.resize(std::max(mapSize, 1));
    return true;
  }
};

// Negative sizes become 0, which makes every later addPatch return WrongSize.
GifRecorder::GifRecorder(int width, int height) : m_state(std::make_unique<State>()) {
  m_state->width = std::max(width, 0);
  m_state->height = std::max(height, 0);
}

GifRecorder::~GifRecorder() = default;
GifRecorder::GifRecorder(GifRecorder&&) noexcept = default;
GifRecorder& GifRecorder::operator=(GifRecorder&&) noexcept = default;

int GifRecorder::width() const { return m_state->width; }
int GifRecorder::height() const { return m_state->height; }
int GifRecorder::frameCount() const { return m_state->frames; }

GifRecorder::AddResult GifRecorder::addFrame(const std::uint8_t* pixels, int stride,
                                             PixelFormat format, int delayMs) {
  // A whole picture is a patch covering the screen from the origin.
  return addPatch(pixels, stride, format, 0, 0, m_state->width, m_state->height, delayMs);
}

GifRecorder::AddResult GifRecorder::addPatch(const std::uint8_t* pixels, int stride, PixelFormat format, int left,
                                             int top, int width, int height, int delayMs) {
  State& s = *m_state;
  // Order of checks: a closed or broken recorder reports Failed before Full, and Full before any
  // geometry error.
  if (s.failed || s.finished) return AddResult::Failed;
  if (s.frames >= kMaxFrames) return AddResult::Full;
  // Bounds are compared as left > s.width - width rather than as a sum, so large coordinates
  // cannot overflow int; stride must hold width pixels of 4 bytes.
  if (!pixels || s.width <= 0 || s.height <= 0 || width <= 0 || height <= 0 || stride < width * 4 || left < 0 ||
      top < 0 || left > s.width - width || top > s.height - height)
    return AddResult::WrongSize;
  const Rect area{left, top, width, height};
  // The first picture must cover the screen, because changed treats it as whole and last is taken
  // over from it.
  if (s.frames == 0 && (width != s.width || height != s.height)) return AddResult::WrongSize;

  // 1. The given pixels as 0x00RRGGBB.
  s.patch.resize(static_cast<std::size_t>(width) * height);
  // Red sits at byte 0 in Rgba8888 and at byte 2 in Bgra8888, green at 1 in both, and byte 3 is
  // ignored. Example: Bgra bytes 10 20 30 FF give 0x00302010.
  const int r = format == PixelFormat::Rgba8888 ? 0 : 2;
  const int b = 2 - r;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = pixels + static_cast<std::size_t>(y) * stride;
    std::uint32_t* dst = s.patch.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x, src += 4)
      dst[x] = (std::uint32_t{src[r]} << 16) | (std::uint32_t{src[1]} << 8) | src[b];
  }

  // 2. Unchanged pictures add nothing.
  const Rect rect = s.changed(area);
  // An unchanged picture leaves all state as it was; the pending frame keeps the delay it was
  // added with.
  if (rect.width == 0) return AddResult::Unchanged;

  // 3. The frame before is complete now; this one waits for its successor.
  if (s.frames == 0 && !s.open()) {
    // The stream is opened only with the first accepted frame, so a recorder that gets none writes
    // nothing; if opening fails the recording is dead.
    s.failed = true;
    return AddResult::Failed;
  }
  // The last picture becomes this one: the patch written over it.
  if (s.frames == 0) {
    // The first patch is the whole picture, so swapping takes it over without copying, and patch
    // is refilled next time.
    s.last.swap(s.patch);
  } else {
    // Later patches are copied row by row into last at their place, so last holds the full current
    // picture that quantise reads.
    for (int y = 0; y < height; ++y)
      std::memcpy(s.last.data() + (static_cast<std::size_t>(top) + y) * s.width + left,
                  s.patch.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 4);
  }
  // The new frame is built in spare's buffers, left over from the frame encoded last time.
  Pending& next = s.spare;
  // The new frame is quantised before the pending one is encoded; either failure marks the
  // recording failed, and frames does not count this picture.
  if (!s.quantise(rect, next) || (s.havePending && !s.encode(s.pending, s.pending.delayMs))) {
    s.failed = true;
    return AddResult::Failed;
  }
  next.delayMs = delayMs;
  // pending now holds the new frame, and spare holds the old buffers for the next call.
  std::swap(s.pending, s.spare);
  s.havePending = true;
  // frames counts the pending frame too, so the 250th added picture reaches kMaxFrames.
  ++s.frames;
  return AddResult::Added;
}

std::vector<std::uint8_t> GifRecorder::finish() {
  State& s = *m_state;
  // A second call returns nothing; finished is set before the other checks, so even an empty or
  // failed recorder takes no more frames.
  if (s.finished) return {};
  s.finished = true;
  if (s.failed || !s.havePending || !s.gif) return {};
  // Only here is the last frame encoded, with kFinalDelayMs instead of its own delay.
  bool ok = s.encode(s.pending, kFinalDelayMs);
  int error = 0;
  // The stream is closed even when encoding failed, so giflib releases it; closing also writes the
  // end of the file through writeToVector.
  ok = EGifCloseFile(s.gif, &error) == GIF_OK && ok;
  // Cleared so ~State does not close the stream a second time.
  s.gif = nullptr;
  s.last.clear();
  s.pending = {};
  if (!ok) return {};
  return std::move(s.bytes);
}

// The fields are joined as yyyy.mm.dd-hh.nn.ss.gif, each zero-padded to its width.
std::string GifFileName(const DateTime& when) {
  return ZeroPadded(when.year, 4) + "." + ZeroPadded(when.month, 2) + "." + ZeroPadded(when.day, 2) +
         "-" + ZeroPadded(when.hour, 2) + "." + ZeroPadded(when.minute, 2) + "." +
         ZeroPadded(when.second, 2) + ".gif";
}

GifSaveResult SaveGifAnimation(const std::filesystem::path& folder, GifRecorder& recorder,
                               const DateTime& now) {
  GifSaveResult result;
  // finish comes first; an empty result (no frames, a failure, or finished before) means nothing
  // is written and ok stays false.
  const std::vector<std::uint8_t> bytes = recorder.finish();
  if (bytes.empty()) return result;
  const auto dir = folder / std::string(kGifFolderName);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return result;
  const std::string name = GifFileName(now);
  auto path = dir / name;
  // Tries name-2.gif, name-3.gif and so on, up to -999; substr drops the four characters of
  // ".gif", and an error from exists ends the search at the current path.
  for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
    path = dir / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".gif");
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  result.ok = WriteFileAtomically(path, view).ok;
  // path is set only when the write succeeded.
  if (result.ok) result.path = path;
  return result;
}

namespace {

// The recordings: regular files named *.gif (any case) directly in the
// folder. Errors on single entries skip them rather than end the walk.
template <typename Visit>
void ForEachRecording(const std::filesystem::path& folder, Visit visit) {
  std::error_code ec;
  const auto dir = folder / std::string(kGifFolderName);
  // A missing or unreadable folder sets ec so the loop never runs; an error while advancing ends
  // it.
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::error_code entryError;
    if (ext != ".gif" || !it->is_regular_file(entryError)) continue;
    visit(*it);
  }
}

}  // namespace

GifFolderUsage MeasureGifRecordings(const std::filesystem::path& folder) {
  GifFolderUsage usage;
  ForEachRecording(folder, [&](const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    const std::uintmax_t size = entry.file_size(ec);
    // An entry whose size cannot be read is left out of both counts.
    if (ec) return;
    ++usage.files;
    usage.bytes += size;
  });
  return usage;
}

int DeleteGifRecordings(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  // All paths are collected before any is removed, so the directory is not changed while it is
  // being iterated.
  ForEachRecording(folder, [&](const std::filesystem::directory_entry& entry) { paths.push_back(entry.path()); });
  int failed = 0;
  for (const auto& path : paths) {
    std::error_code ec;
    // remove also returns false when the file vanished since the walk; that counts as a failure.
    if (!std::filesystem::remove(path, ec) || ec) ++failed;
  }
  return failed;
}

}  // namespace records
