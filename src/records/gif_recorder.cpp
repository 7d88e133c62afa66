#include "records/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "records/atomic_file.h"
#include "records/formats.h"

namespace records {

namespace {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// One frame waiting for its successor (which decides nothing but the order)
// or for finish (which gives it the long final delay).
struct Pending {
  Rect rect;
  std::vector<GifByteType> indices;
  std::vector<GifColorType> palette;
  int delayMs = 0;
};

int writeToVector(GifFileType* gif, const GifByteType* bytes, int n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + n);
  return n;
}

int powerOfTwoAtLeast(int n) {
  int p = 2;
  while (p < n) p *= 2;
  return p;
}

}  // namespace

struct GifRecorder::State {
  int width = 0, height = 0;
  int frames = 0;
  bool finished = false;
  bool failed = false;
  std::vector<std::uint8_t> last;  // last frame added, RGB
  std::vector<std::uint8_t> bytes;
  GifFileType* gif = nullptr;
  bool havePending = false;
  Pending pending;

  ~State() {
    if (gif) EGifCloseFile(gif, nullptr);
  }

  bool open() {
    int error = 0;
    gif = EGifOpen(&bytes, writeToVector, &error);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) != GIF_OK) return false;
    // Loop forever, as viewers expect of an animation.
    static const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
  }

  bool encode(const Pending& p, int delayMs) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;  // later rectangles paint over this frame
    gcb.UserInputFlag = false;
    gcb.DelayTime = std::clamp((delayMs + 5) / 10, 1, 65535);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const size_t extLen = EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLen), ext) != GIF_OK)
      return false;

    const int size = powerOfTwoAtLeast(static_cast<int>(p.palette.size()));
    std::vector<GifColorType> colours(p.palette);
    colours.resize(size, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(size, colours.data());
    if (!map) return false;
    const bool ok = EGifPutImageDesc(gif, p.rect.left, p.rect.top, p.rect.width, p.rect.height,
                                     false, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) return false;
    for (int y = 0; y < p.rect.height; ++y) {
      auto* row = const_cast<GifByteType*>(p.indices.data() + static_cast<std::size_t>(y) * p.rect.width);
      if (EGifPutLine(gif, row, p.rect.width) != GIF_OK) return false;
    }
    return true;
  }

  // The rectangle in which `patch` (packed RGB covering `area`) differs from
  // the last frame (the whole picture for the first frame); empty when
  // nothing differs. Outside `area` the pictures are the same by contract.
  Rect changed(const std::vector<std::uint8_t>& patch, Rect area) const {
    if (frames == 0) return {0, 0, width, height};
    int top = height, bottom = -1, left = width, right = -1;
    const std::size_t patchRow = static_cast<std::size_t>(area.width) * 3;
    for (int y = 0; y < area.height; ++y) {
      const std::uint8_t* a = patch.data() + y * patchRow;
      const std::uint8_t* b = last.data() + ((static_cast<std::size_t>(area.top) + y) * width + area.left) * 3;
      if (std::memcmp(a, b, patchRow) == 0) continue;
      top = std::min(top, area.top + y);
      bottom = area.top + y;
      int x0 = 0;
      while (x0 < area.width && std::memcmp(a + x0 * 3, b + x0 * 3, 3) == 0) ++x0;
      int x1 = area.width - 1;
      while (x1 > x0 && std::memcmp(a + x1 * 3, b + x1 * 3, 3) == 0) --x1;
      left = std::min(left, area.left + x0);
      right = std::max(right, area.left + x1);
    }
    if (bottom < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
  }

  // Palette and indices for a rectangle: its exact colours when they fit,
  // otherwise giflib's median cut.
  Pending quantise(const std::vector<std::uint8_t>& rgb, Rect r) const {
    Pending p;
    p.rect = r;
    const std::size_t n = static_cast<std::size_t>(r.width) * r.height;
    p.indices.resize(n);
    std::unordered_map<std::uint32_t, GifByteType> exact;
    bool fits = true;
    std::size_t k = 0;
    for (int y = r.top; y < r.top + r.height && fits; ++y) {
      for (int x = r.left; x < r.left + r.width; ++x, ++k) {
        const std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        const std::uint32_t key = (px[0] << 16) | (px[1] << 8) | px[2];
        auto it = exact.find(key);
        if (it == exact.end()) {
          if (exact.size() == 256) {
            fits = false;
            break;
          }
          it = exact.emplace(key, static_cast<GifByteType>(exact.size())).first;
          p.palette.push_back(GifColorType{px[0], px[1], px[2]});
        }
        p.indices[k] = it->second;
      }
    }
    if (fits) return p;

    std::vector<GifByteType> red(n), green(n), blue(n);
    k = 0;
    for (int y = r.top; y < r.top + r.height; ++y) {
      for (int x = r.left; x < r.left + r.width; ++x, ++k) {
        const std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        red[k] = px[0];
        green[k] = px[1];
        blue[k] = px[2];
      }
    }
    int mapSize = 256;
    p.palette.assign(256, GifColorType{0, 0, 0});
    // giflib's median cut sorts through a global variable: two recorders on
    // two threads would mix up each other's palettes.
    static std::mutex quantiseLock;
    const std::lock_guard<std::mutex> lock(quantiseLock);
    if (GifQuantizeBuffer(r.width, r.height, &mapSize, red.data(), green.data(), blue.data(),
                          p.indices.data(), p.palette.data()) != GIF_OK) {
      p.palette.clear();
      return p;
    }
    p.palette.resize(std::max(mapSize, 1));
    return p;
  }
};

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
  return addPatch(pixels, stride, format, 0, 0, m_state->width, m_state->height, delayMs);
}

GifRecorder::AddResult GifRecorder::addPatch(const std::uint8_t* pixels, int stride, PixelFormat format, int left,
                                             int top, int width, int height, int delayMs) {
  State& s = *m_state;
  if (s.failed || s.finished) return AddResult::Failed;
  if (s.frames >= kMaxFrames) return AddResult::Full;
  if (!pixels || s.width <= 0 || s.height <= 0 || width <= 0 || height <= 0 || stride < width * 4 || left < 0 ||
      top < 0 || left > s.width - width || top > s.height - height)
    return AddResult::WrongSize;
  const Rect area{left, top, width, height};
  if (s.frames == 0 && (width != s.width || height != s.height)) return AddResult::WrongSize;

  // 1. The given pixels as packed RGB.
  std::vector<std::uint8_t> patch(static_cast<std::size_t>(width) * height * 3);
  const int r = format == PixelFormat::Rgba8888 ? 0 : 2;
  const int b = 2 - r;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = pixels + static_cast<std::size_t>(y) * stride;
    std::uint8_t* dst = patch.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x, src += 4, dst += 3) {
      dst[0] = src[r];
      dst[1] = src[1];
      dst[2] = src[b];
    }
  }

  // 2. Unchanged pictures add nothing.
  const Rect rect = s.changed(patch, area);
  if (rect.width == 0) return AddResult::Unchanged;

  // 3. The frame before is complete now; this one waits for its successor.
  if (s.frames == 0 && !s.open()) {
    s.failed = true;
    return AddResult::Failed;
  }
  // The last picture becomes this one: the patch written over it.
  if (s.frames == 0) {
    s.last = std::move(patch);
  } else {
    const std::size_t patchRow = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
      std::memcpy(s.last.data() + ((static_cast<std::size_t>(top) + y) * s.width + left) * 3,
                  patch.data() + y * patchRow, patchRow);
  }
  Pending next = s.quantise(s.last, rect);
  if (next.palette.empty() || (s.havePending && !s.encode(s.pending, s.pending.delayMs))) {
    s.failed = true;
    return AddResult::Failed;
  }
  next.delayMs = delayMs;
  s.pending = std::move(next);
  s.havePending = true;
  ++s.frames;
  return AddResult::Added;
}

std::vector<std::uint8_t> GifRecorder::finish() {
  State& s = *m_state;
  if (s.finished) return {};
  s.finished = true;
  if (s.failed || !s.havePending || !s.gif) return {};
  bool ok = s.encode(s.pending, kFinalDelayMs);
  int error = 0;
  ok = EGifCloseFile(s.gif, &error) == GIF_OK && ok;
  s.gif = nullptr;
  s.last.clear();
  s.pending = {};
  if (!ok) return {};
  return std::move(s.bytes);
}

std::string GifFileName(const DateTime& when) {
  return ZeroPadded(when.year, 4) + "." + ZeroPadded(when.month, 2) + "." + ZeroPadded(when.day, 2) +
         "-" + ZeroPadded(when.hour, 2) + "." + ZeroPadded(when.minute, 2) + "." +
         ZeroPadded(when.second, 2) + ".gif";
}

GifSaveResult SaveGifAnimation(const std::filesystem::path& folder, GifRecorder& recorder,
                               const DateTime& now) {
  GifSaveResult result;
  const std::vector<std::uint8_t> bytes = recorder.finish();
  if (bytes.empty()) return result;
  const auto dir = folder / std::string(kGifFolderName);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return result;
  const std::string name = GifFileName(now);
  auto path = dir / name;
  for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
    path = dir / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".gif");
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  result.ok = WriteFileAtomically(path, view).ok;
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
    if (ec) return;
    ++usage.files;
    usage.bytes += size;
  });
  return usage;
}

int DeleteGifRecordings(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  ForEachRecording(folder, [&](const std::filesystem::directory_entry& entry) { paths.push_back(entry.path()); });
  int failed = 0;
  for (const auto& path : paths) {
    std::error_code ec;
    if (!std::filesystem::remove(path, ec) || ec) ++failed;
  }
  return failed;
}

}  // namespace records
