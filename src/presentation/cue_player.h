// How the table plays its sound cues. The window side asks for a cue by its
// resource name (CueSound names the one for each event of a match) and, for
// the cues that pace the game, is told when the sound has ended.
// When sound is off, or no audio device exists, `done` still runs (at once,
// on the next turn of the event loop) so a silent machine plays the same
// game.
#pragma once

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

// Plays nothing and answers every waiting cue on the next event-loop turn.
class SilentCues : public CuePlayer {
 public:
  void play(std::string_view cue, bool wait, std::function<void()> done) override;
  void setSoundOn(bool) override {}
};

}  // namespace presentation
