// SoundCues: plays the program's short sound cues ("WDing_1", "WHodsDo", ...)
// from the WAV resources, and tells the caller when a cue has ended so that
// the game can be paced by it without ever blocking the GUI thread.
//
// play(cue, wait, done): when sounds are off, when the machine has no audio
// output, or when the cue is unknown or cannot be played, nothing sounds and
// `done` runs at once, but always through the event loop (queued), never
// inside play(). When the cue plays, `done` runs when it has ended. A new cue
// cuts off the one that is playing (cues never mix); the cut
// cue's `done` still runs, so a waiting caller is never left hanging. A guard
// timer a little longer than the sound makes sure of that even if the audio
// backend never reports the end. `wait` only says whether the caller intends
// to wait; both kinds report their end the same way. One thread: the
// program runs it on its audio thread (ThreadedCues), so that starting a
// sound never holds up the window.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSoundEffect;
class QTimer;

namespace presentation {

class SoundCues : public QObject {
  Q_OBJECT

 public:
  explicit SoundCues(QObject* parent = nullptr);
  ~SoundCues() override;

  // The fourteen cue names the program plays.
  static const QStringList& cueNames();
  // Length of a cue's sound in milliseconds, read from its WAV data; 0 when
  // the cue does not exist.
  static int cueDurationMs(const QString& cue);

  // The `SoundOn` setting.
  bool soundOn() const { return m_soundOn; }
  void setSoundOn(bool on);

  // Whether the machine has an audio output at all (checked once).
  bool audioAvailable() const { return m_audioAvailable; }

  void play(const QString& cue, bool wait, std::function<void()> done = {});

  // Stops whatever plays; its `done` still runs (queued).
  void stop();

 private:
  void finishCurrent();
  void runLater(std::function<void()> done);

  bool m_soundOn = true;
  bool m_audioAvailable = false;
  QHash<QString, QSoundEffect*> m_effects;
  QHash<QString, int> m_durations;  // read from the WAV data once per cue
  QSoundEffect* m_current = nullptr;
  std::function<void()> m_currentDone;
  QTimer* m_guard = nullptr;
};

}  // namespace presentation
