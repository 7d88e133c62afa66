#include "presentation/cue_player.h"

#include <QTimer>

#include "presentation/button/sound_cues.h"

namespace presentation {

ProgramCues::ProgramCues() : m_cues(std::make_unique<SoundCues>()) {}
ProgramCues::~ProgramCues() = default;

void ProgramCues::play(std::string_view cue, bool wait, std::function<void()> done) {
  m_cues->play(QString::fromLatin1(cue.data(), qsizetype(cue.size())), wait, std::move(done));
}

void ProgramCues::setSoundOn(bool on) { m_cues->setSoundOn(on); }

void SilentCues::play(std::string_view, bool wait, std::function<void()> done) {
  if (wait && done) QTimer::singleShot(0, std::move(done));
}

}  // namespace presentation
