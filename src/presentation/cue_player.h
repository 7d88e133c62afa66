// How the table plays its sound cues. The window side asks for a cue by its
// resource name (CueSound names the one for each event of a match) and, for
// the cues that pace the game, is told when the sound has ended.
// When sound is off, or no audio device exists, `done` still runs (at once,
// on the next turn of the event loop) so a silent machine plays the same
// game.
//
// Starting a sound talks to the sound server, which may take tens of
// milliseconds; on the GUI thread that would hold up the sockets of a
// network game (a chat line ends by a short quiet). ThreadedCues keeps the
// real player on a thread of its own.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <string_view>

#include "game/cue.h"

namespace presentation {

// The WAV resource that sounds for an event of a match: the one place where
// events meet sound names.
std::string_view CueSound(game::Cue cue);

class SoundCues;

class CuePlayer {
 public:
  virtual ~CuePlayer() = default;
  // `done` runs once the cue has ended when `wait` is set; it may be empty
  // when `wait` is not.
  virtual void play(std::string_view cue, bool wait, std::function<void()> done) = 0;
  virtual void setSoundOn(bool on) = 0;
};

// The program's own cues from its WAV resources.
class ProgramCues : public CuePlayer {
 public:
  ProgramCues();
  ~ProgramCues() override;
  void play(std::string_view cue, bool wait, std::function<void()> done) override;
  void setSoundOn(bool on) override;

 private:
  std::unique_ptr<SoundCues> m_cues;
};

// Runs a player made by `make` on an audio thread of its own: play() and
// setSoundOn() return at once, in order, and `done` runs on the thread that
// called play(), through its event loop. The player is made, used and
// destroyed on the audio thread only; the destructor waits for it to go
// (a `done` still due then never runs). Use from one thread.
class ThreadedCues : public CuePlayer {
 public:
  using Factory = std::function<std::unique_ptr<CuePlayer>()>;
  explicit ThreadedCues(Factory make);
  ~ThreadedCues() override;
  void play(std::string_view cue, bool wait, std::function<void()> done) override;
  void setSoundOn(bool on) override;
  // The thread the player runs on (for tests).
  QThread* audioThread() { return &m_thread; }

 private:
  void post(std::function<void()> job);

  QThread m_thread;
  QObject m_home;                     // the caller's thread: `done` runs here
  QObject* m_audio = nullptr;         // lives on m_thread
  std::unique_ptr<CuePlayer> m_player;  // touched on m_thread only
};

// Plays nothing and answers every waiting cue on the next event-loop turn.
class SilentCues : public CuePlayer {
 public:
  void play(std::string_view cue, bool wait, std::function<void()> done) override;
  void setSoundOn(bool) override {}
};

}  // namespace presentation
