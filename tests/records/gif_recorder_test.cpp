/*
 * Feeds GifRecorder synthetic pictures through addFrame or addPatch, takes the bytes from
 * finish(), writes them to a temporary folder and decodes them with giflib to compare pixels and
 * delays with what was handed in. Picture is the in-memory RGBA canvas. table and gradient build
 * scenes with few or many colours. decode paints each GIF sub-image over a running canvas, so
 * every decoded frame is a whole picture. Further tests cover refused input, the frame limit,
 * independence across threads, file naming, and measuring and deleting the recordings folder.
 */
#include "records/gif_recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "records_test_util.h"

namespace records {
namespace {

using records_test::TempFolder;
using records_test::WriteBytes;

// A table picture: felt green, a white card with a red and a black mark at
// `cardX`, RGBA bytes.
struct Picture {
  int width, height;
  std::vector<std::uint8_t> rgba;
  // Every byte starts at 255, so alpha is opaque and any pixel not set is white.
  Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 255) {}
  // Writes only R, G and B at offset (y·width + x)·4. Alpha is left as it was, and callers keep x
  // and y inside the picture.
  void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
  void fill(int x0, int y0, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) set(x, y, r, g, b);
  }
  // Returns RGB as ints, so the differences taken in error() can go negative before std::abs.
  std::array<int, 3> at(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

// A 160×100 felt of one green with a 30×45 white card at (cardX, 20), a red mark near its top left
// and a black mark lower right. Four colours in all, so a palette can hold every pixel exactly.
Picture table(int cardX) {
  Picture p(160, 100);
  p.fill(0, 0, 160, 100, 0, 110, 40);
  p.fill(cardX, 20, 30, 45, 255, 255, 255);
  p.fill(cardX + 3, 23, 6, 8, 200, 0, 0);
  p.fill(cardX + 20, 50, 6, 8, 0, 0, 0);
  return p;
}

// Smooth colours everywhere: far more than 256 of them.
Picture gradient() {
  // Red follows x from 0 to 255, green follows y, and blue is (x+y) mod 256. This gives far more
  // than 256 colours and forces the recorder to reduce its palette.
  Picture p(160, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x)
      p.set(x, y, static_cast<std::uint8_t>(x * 255 / 159), static_cast<std::uint8_t>(y * 255 / 99),
            static_cast<std::uint8_t>((x + y) % 256));
  return p;
}

// Decodes a GIF file into full frames (each sub-image painted over the one
// before) and their delays in hundredths of a second.
struct Decoded {
  int width = 0, height = 0;
  std::vector<Picture> frames;
  std::vector<int> delays;
};

// Returns an empty Decoded if the file cannot be opened or read. Size assertions then fail instead
// of the loop reading a null pointer.
Decoded decode(const std::filesystem::path& path) {
  Decoded d;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return d;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return d;
  }
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  Picture canvas(d.width, d.height);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    // An image's own colour map takes precedence; otherwise the screen's global map is used.
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    for (int y = 0; y < img.ImageDesc.Height; ++y)
      for (int x = 0; x < img.ImageDesc.Width; ++x) {
        // RasterBits holds one palette index per pixel of the sub-image, row by row, Width entries
        // per row.
        const GifColorType c = map->Colors[img.RasterBits[y * img.ImageDesc.Width + x]];
        canvas.set(img.ImageDesc.Left + x, img.ImageDesc.Top + y, c.Red, c.Green, c.Blue);
      }
    // A copy of the canvas is taken after painting, so frame i holds every earlier sub-image plus
    // this one. The recorder may write only the changed part, and this makes such files comparable
    // with whole pictures.
    d.frames.push_back(canvas);
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    d.delays.push_back(gcb.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return d;
}

// finish() produces the recorder's bytes, which are written to dir/name. The path is returned for
// decode.
std::filesystem::path saveTo(const TempFolder& dir, GifRecorder& recorder, const std::string& name) {
  const auto bytes = recorder.finish();
  const auto path = dir / name;
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

TEST(GifRecorder, RecordsOnlyChangedPicturesAndDecodesToThemExactly) {
  TempFolder dir;
  GifRecorder recorder(160, 100);
  std::vector<Picture> shown;
  int x = 10;
  for (int tick = 0; tick < 12; ++tick) {
    // x moves on ticks 0, 3, 6 and 9, placing the card at 25, 40, 55 and 70. That yields four
    // distinct pictures out of twelve.
    if (tick % 3 == 0) x += 15;  // the card moves on every third tick only
    const Picture p = table(x);
    // The stride is 160·4 = 640 bytes, with no row padding. The 1000 passed is the delay for this
    // picture.
    const auto r = recorder.addFrame(p.rgba.data(), p.width * 4, PixelFormat::Rgba8888, 1000);
    if (tick % 3 == 0) {
      EXPECT_EQ(r, GifRecorder::AddResult::Added) << tick;
      shown.push_back(p);
    } else {
      EXPECT_EQ(r, GifRecorder::AddResult::Unchanged) << tick;
    }
  }
  EXPECT_EQ(recorder.frameCount(), 4);
  const Decoded d = decode(saveTo(dir, recorder, "deal.gif"));
  ASSERT_EQ(d.frames.size(), 4u);
  EXPECT_EQ(d.width, 160);
  // The 1000 passed per frame is expected back as 100 hundredths for the first three frames and as
  // 500 for the last.
  EXPECT_EQ(d.delays, (std::vector<int>{100, 100, 100, 500}));
  // Few colours: every pixel comes back exactly, card marks included.
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(d.frames[i].rgba, shown[i].rgba) << i;
}

// Mean and worst error per channel between a decoded frame and the picture it was made from,
// over the rectangle given.
std::pair<double, int> error(const Picture& got, const Picture& want, int x0, int y0, int w, int h) {
  long total = 0;
  int worst = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      for (int c = 0; c < 3; ++c) {
        const int e = std::abs(got.at(x, y)[c] - want.at(x, y)[c]);
        total += e;
        worst = std::max(worst, e);
      }
  return {total / (3.0 * w * h), worst};
}

TEST(GifRecorder, ManyColoursKeepTheCardsReadable) {
  // A felt of thousands of shades with two cards on it: the felt may band a
  // little, the white, red and black of the cards must stay what they are.
  TempFolder dir;
  // Each pixel is then overwritten, with red 20 + x/4 (40 values) and green 70 + y (100 values).
  // The result is 4000 felt shades.
  Picture p = gradient();
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x)
      p.set(x, y, static_cast<std::uint8_t>(20 + x / 4), static_cast<std::uint8_t>(70 + y), 40);
  for (int card = 0; card < 2; ++card) {
    const int cx = 20 + card * 70;
    p.fill(cx, 20, 40, 60, 255, 255, 255);
    // Card 0 gets a red mark (210, 0, 0). For card 1 the red channel is 0, so its mark is black
    // like the lower one.
    p.fill(cx + 4, 24, 8, 12, card ? 0 : 210, 0, 0);
    p.fill(cx + 26, 62, 10, 14, 0, 0, 0);
  }
  // The same picture handed in as B, G, R, A.
  Picture bgra = p;
  // Swapping bytes 0 and 2 of each pixel gives the BGRA form. The decoded result is still compared
  // with p in RGBA, so the recorder must read the channel order correctly.
  for (std::size_t i = 0; i < bgra.rgba.size(); i += 4) std::swap(bgra.rgba[i], bgra.rgba[i + 2]);
  GifRecorder recorder(160, 100);
  ASSERT_EQ(recorder.addFrame(bgra.rgba.data(), 160 * 4, PixelFormat::Bgra8888, 100),
            GifRecorder::AddResult::Added);
  const Decoded d = decode(saveTo(dir, recorder, "felt.gif"));
  ASSERT_EQ(d.frames.size(), 1u);
  const auto [feltMean, feltWorst] = error(d.frames[0], p, 0, 0, 160, 100);
  EXPECT_LT(feltMean, 4.0);
  EXPECT_LE(feltWorst, 16);
  for (int card = 0; card < 2; ++card) {
    const auto [cardMean, cardWorst] = error(d.frames[0], p, 20 + card * 70, 20, 40, 60);
    // Card areas allow at most 8 per channel, tighter than the felt's worst of 16.
    EXPECT_LE(cardWorst, 8) << "card " << card;
  }

  // A picture of smooth colours all over is still close.
  GifRecorder smooth(160, 100);
  const Picture g = gradient();
  smooth.addFrame(g.rgba.data(), 160 * 4, PixelFormat::Rgba8888, 100);
  const Decoded gd = decode(saveTo(dir, smooth, "gradient.gif"));
  ASSERT_EQ(gd.frames.size(), 1u);
  EXPECT_LT(error(gd.frames[0], g, 0, 0, 160, 100).first, 10.0);
}

TEST(GifRecorder, KeepsTheFirst250Frames) {
  TempFolder dir;
  GifRecorder recorder(8, 8);
  Picture p(8, 8);
  int added = 0;
  for (int i = 0; i < 260; ++i) {
    // Each iteration changes the colour, so no picture counts as Unchanged and every refusal from
    // 250 on is due to the limit.
    p.fill(0, 0, 8, 8, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2), 7);
    const auto r = recorder.addFrame(p.rgba.data(), 32, PixelFormat::Rgba8888, 10);
    if (r == GifRecorder::AddResult::Added) ++added;
    if (i >= 250) {
      EXPECT_EQ(r, GifRecorder::AddResult::Full);
    }
  }
  EXPECT_EQ(added, 250);
  const Decoded d = decode(saveTo(dir, recorder, "long.gif"));
  ASSERT_EQ(d.frames.size(), 250u);
  // Frame 249 was filled with (249, 249/2 = 124, 7).
  EXPECT_EQ(d.frames[249].at(3, 3), (std::array<int, 3>{249, 124, 7}));
  // The 10 passed comes back as 1 hundredth, matching 1000 becoming 100 above.
  EXPECT_EQ(d.delays.front(), 1);
}

// Pictures handed in as the rectangle that was repainted make the same file,
// byte for byte, as the whole pictures: a repainted rectangle may be larger
// than the change, or hold no change at all.
TEST(GifRecorder, RepaintedRectanglesMakeTheSameFileAsWholePictures) {
  struct Step {
    int cardX;              // the card's place in this picture
    int left, top, w, h;    // the rectangle handed in
    GifRecorder::AddResult result;
  };
  using R = GifRecorder::AddResult;
  // Step 3's rectangle spans x 10 to 54 and y 20 to 64, covering the card at 10 and at 25. The
  // last step covers x 90 to 120 for the card moving from 90 to 91.
  const std::vector<Step> steps = {
      {10, 0, 0, 160, 100, R::Added},      // the first picture, whole
      {10, 40, 40, 30, 30, R::Unchanged},  // repainted, nothing changed
      {25, 10, 20, 45, 45, R::Added},      // exactly the old and new card
      {40, 0, 0, 160, 100, R::Added},      // the whole table repainted
      {40, 150, 90, 10, 10, R::Unchanged},
      {90, 20, 10, 110, 70, R::Added},     // far more than the change
      {91, 90, 20, 31, 45, R::Added},      // one column of pixels moved
  };
  TempFolder dir;
  GifRecorder whole(160, 100), patched(160, 100);
  std::vector<Picture> shown;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    const Picture p = table(s.cardX);
    EXPECT_EQ(whole.addFrame(p.rgba.data(), p.width * 4, PixelFormat::Rgba8888, 300), s.result) << i;
    // corner points at the rectangle's top-left pixel inside the whole picture. With the full
    // 640-byte stride, addPatch reads h rows of w pixels from the whole picture's memory.
    const std::uint8_t* corner = p.rgba.data() + (static_cast<std::size_t>(s.top) * p.width + s.left) * 4;
    EXPECT_EQ(patched.addPatch(corner, p.width * 4, PixelFormat::Rgba8888, s.left, s.top, s.w, s.h, 300), s.result)
        << i;
    if (s.result == R::Added) shown.push_back(p);
  }
  EXPECT_EQ(patched.frameCount(), whole.frameCount());
  const auto wholeBytes = whole.finish();
  const auto patchedBytes = patched.finish();
  ASSERT_FALSE(wholeBytes.empty());
  // Byte equality shows that a patch-fed recorder decides Added or Unchanged and encodes exactly
  // as one fed whole pictures.
  EXPECT_EQ(patchedBytes, wholeBytes);
  const auto path = dir / "patched.gif";
  WriteBytes(path, std::string(patchedBytes.begin(), patchedBytes.end()));
  const Decoded d = decode(path);
  ASSERT_EQ(d.frames.size(), shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(d.frames[i].rgba, shown[i].rgba) << i;
}

TEST(GifRecorder, RefusesRectanglesItCannotPlace) {
  const Picture p = table(10);
  struct Case {
    const char* what;
    bool firstWhole;
    int left, top, w, h;
  };
  // Each case uses a fresh recorder. Without a whole first picture a patch cannot be placed, and
  // rectangles reaching past an edge, starting at a negative x or with zero width are refused.
  const std::vector<Case> cases = {
      {"the first picture in part", false, 0, 0, 80, 100},
      {"past the right edge", true, 150, 0, 20, 10},
      {"past the bottom", true, 0, 95, 10, 10},
      {"left of the picture", true, -1, 0, 10, 10},
      {"empty", true, 10, 10, 0, 5},
  };
  for (const Case& c : cases) {
    GifRecorder recorder(160, 100);
    if (c.firstWhole) {
      ASSERT_EQ(recorder.addFrame(p.rgba.data(), 640, PixelFormat::Rgba8888, 100), GifRecorder::AddResult::Added);
    }
    EXPECT_EQ(recorder.addPatch(p.rgba.data(), 640, PixelFormat::Rgba8888, c.left, c.top, c.w, c.h, 100),
              GifRecorder::AddResult::WrongSize)
        << c.what;
  }
}

// Recorders on different threads (many colours, so each reduces its palette)
// make the files each would make alone.
TEST(GifRecorder, RecordersOnTwoThreadsDoNotMixTheirPalettes) {
  auto record = [](int shift) {
    GifRecorder recorder(160, 100);
    for (int i = 0; i < 6; ++i) {
      Picture p = gradient();
      // Each frame and run shifts red by a different amount, wrapping modulo 256, so every
      // recorded file differs and each frame stays many-coloured.
      for (std::size_t k = 0; k < p.rgba.size(); k += 4) p.rgba[k] = static_cast<std::uint8_t>(p.rgba[k] + shift + i);
      recorder.addFrame(p.rgba.data(), 640, PixelFormat::Rgba8888, 100);
    }
    return recorder.finish();
  };
  constexpr int kRuns = 8;
  std::vector<std::vector<std::uint8_t>> alone[2];
  for (int t = 0; t < 2; ++t)
    for (int run = 0; run < kRuns; ++run) alone[t].push_back(record(t * 40 + run));
  std::vector<std::vector<std::uint8_t>> together[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      for (int run = 0; run < kRuns; ++run) together[t].push_back(record(t * 40 + run));
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 2; ++t)
    for (int run = 0; run < kRuns; ++run) EXPECT_EQ(together[t][run], alone[t][run]) << t << " " << run;
}

TEST(GifRecorder, RefusesWhatItCannotTake) {
  GifRecorder recorder(16, 16);
  std::vector<std::uint8_t> small(16 * 4 * 16);
  // A stride of 60 bytes is shorter than one 16-pixel row of 64 bytes, so the frame is refused as
  // WrongSize, as is a null pointer.
  EXPECT_EQ(recorder.addFrame(small.data(), 15 * 4, PixelFormat::Rgba8888, 100),
            GifRecorder::AddResult::WrongSize);
  EXPECT_EQ(recorder.addFrame(nullptr, 16 * 4, PixelFormat::Rgba8888, 100), GifRecorder::AddResult::WrongSize);
  EXPECT_TRUE(recorder.finish().empty());  // nothing recorded, nothing to save
  // The data and 64-byte stride are valid here, so Failed comes from finish() having been called
  // already.
  EXPECT_EQ(recorder.addFrame(small.data(), 64, PixelFormat::Rgba8888, 100), GifRecorder::AddResult::Failed);
}

TEST(GifRecorder, SavedUnderTheDateAndTimeAndOpenedByImageTools) {
  TempFolder dir;
  // The name is year.month.day-hour.minute.second with two-digit fields.
  EXPECT_EQ(GifFileName({2026, 12, 10, 14, 5, 33}), "2026.12.10-14.05.33.gif");
  const DateTime when{2026, 12, 10, 14, 5, 33};
  std::vector<std::filesystem::path> paths;
  for (int i = 0; i < 2; ++i) {
    GifRecorder recorder(160, 100);
    // The first picture's card position differs between the two runs, so the two saved files
    // differ in content.
    const Picture a = table(10 + i), b = table(60);
    recorder.addFrame(a.rgba.data(), 640, PixelFormat::Rgba8888, 200);
    recorder.addFrame(b.rgba.data(), 640, PixelFormat::Rgba8888, 200);
    const GifSaveResult r = SaveGifAnimation(dir.path(), recorder, when);
    ASSERT_TRUE(r.ok);
    paths.push_back(r.path);
  }
  EXPECT_EQ(paths[0], dir / "GIFGame" / "2026.12.10-14.05.33.gif");
  // A second save at the same time goes into the same GIFGame folder, with "-2" added before the
  // extension.
  EXPECT_EQ(paths[1], dir / "GIFGame" / "2026.12.10-14.05.33-2.gif");

  // The check with ImageMagick's identify runs only where that tool is installed.
  if (std::system("command -v identify >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  // %m %W %H| prints the format and page size once per frame, so two frames give two entries.
  const std::string command = "identify -format '%m %W %H|' '" + paths[0].string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::string(buffer, n), "GIF 160 100|GIF 160 100|");
}

TEST(GifRecorder, RecordingsAreMeasuredAndDeleted) {
  TempFolder dir;
  // With no GIFGame folder, the measure reports no files and DeleteGifRecordings is expected to
  // return 0.
  EXPECT_EQ(MeasureGifRecordings(dir.path()).files, 0);  // no folder yet
  EXPECT_EQ(DeleteGifRecordings(dir.path()), 0);
  const auto gifs = dir / "GIFGame";
  std::filesystem::create_directories(gifs / "kept.gif");  // a folder, not a recording
  WriteBytes(gifs / "2026.12.10-14.05.33.gif", std::string(1000, 'a'));
  WriteBytes(gifs / "2026.12.10-14.06.01-2.GIF", std::string(234, 'b'));
  WriteBytes(gifs / "notes.txt", "mine");
  WriteBytes(dir / "elsewhere.gif", "not in the folder");
  // Only the two regular files with a .gif extension in any case inside GIFGame count, 1000 + 234
  // = 1234 bytes. The folder named kept.gif, the text file and the GIF outside the folder are not
  // counted, and all three survive the delete.
  const GifFolderUsage usage = MeasureGifRecordings(dir.path());
  EXPECT_EQ(usage.files, 2);
  EXPECT_EQ(usage.bytes, 1234u);
  EXPECT_EQ(DeleteGifRecordings(dir.path()), 0);
  EXPECT_EQ(MeasureGifRecordings(dir.path()).bytes, 0u);
  EXPECT_TRUE(std::filesystem::exists(gifs / "notes.txt"));
  EXPECT_TRUE(std::filesystem::exists(gifs / "kept.gif"));
  EXPECT_TRUE(std::filesystem::exists(dir / "elsewhere.gif"));
}

}  // namespace
}  // namespace records
