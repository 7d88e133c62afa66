#include "presentation/button/sound_cues.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace presentation {
namespace {

struct SilentCase {
  const char* what;
  bool soundOn;
  const char* cue;
};

TEST(SoundCues, DoneRunsLaterAndOnceWhenNothingSounds) {
  SoundCues cues;
  EXPECT_EQ(cues.audioAvailable(), !QMediaDevices::audioOutputs().isEmpty());
  std::vector<SilentCase> cases = {{"sound off", false, "WTasoKo"}, {"unknown cue", true, "WNoSuch"}};
  // Without an audio output every cue is silent, and the game must still run.
  if (!cues.audioAvailable()) cases.push_back({"no audio output", true, "WHodsDo"});
  for (const SilentCase& c : cases) {
    SCOPED_TRACE(c.what);
    cues.setSoundOn(c.soundOn);
    int calls = 0;
    cues.play(QString::fromLatin1(c.cue), true, [&] { ++calls; });
    EXPECT_EQ(calls, 0) << "never inside play()";
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 1000));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
  }
}

TEST(SoundCues, EveryCueEndsAndReportsOnce) {
  // On a machine with sound this plays each cue, cutting the previous one
  // off; without, each ends at once. Either way every caller hears the end.
  SoundCues cues;
  std::vector<int> calls(SoundCues::cueNames().size(), 0);
  for (int i = 0; i < SoundCues::cueNames().size(); ++i)
    cues.play(SoundCues::cueNames()[i], i % 2 == 0, [&calls, i] { ++calls[i]; });
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return std::all_of(calls.begin(), calls.end(), [](int n) { return n > 0; }); }, 6000));
  QCoreApplication::processEvents();
  for (int n : calls) EXPECT_EQ(n, 1);
}

// A cue played without `done`, stopped or cut off, calls nothing and keeps
// no caller waiting: the next caller's `done` still runs exactly once, also
// when a cue without `done` cuts that caller's cue off.
TEST(SoundCues, NoDoneIsFine) {
  SoundCues cues;
  cues.play(QStringLiteral("WDing_1"), false);
  cues.stop();
  int calls = 0;
  cues.play(QStringLiteral("WHodsDo"), true, [&] { ++calls; });
  cues.play(QStringLiteral("WDing_1"), false);
  EXPECT_EQ(calls, 0) << "never inside play()";
  EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 2000));
  cues.stop();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
}

TEST(SoundCues, CuesHaveSensibleLengths) {
  ASSERT_EQ(SoundCues::cueNames().size(), 14);
  for (const QString& cue : SoundCues::cueNames()) {
    const int ms = SoundCues::cueDurationMs(cue);
    EXPECT_GE(ms, 40) << qPrintable(cue);
    EXPECT_LE(ms, 1800) << qPrintable(cue);
  }
  EXPECT_EQ(SoundCues::cueDurationMs(QStringLiteral("WNoSuch")), 0);
  // The shuffle paces the deal: long enough to hear, short enough not to drag.
  EXPECT_GE(SoundCues::cueDurationMs(QStringLiteral("WTasoKo")), 500);
  EXPECT_LE(SoundCues::cueDurationMs(QStringLiteral("WHodsDo")), 250);
}

}  // namespace
}  // namespace presentation
