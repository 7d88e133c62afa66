#include "presentation/cue_player.h"

#include <QTimer>

#include "presentation/button/sound_cues.h"

namespace presentation {

std::string_view CueSound(game::Cue cue) {
  switch (cue) {
    case game::Cue::DealDealt: return "WTasoKo";
    case game::Cue::BidAnnounced: return "WDing_1";
    case game::Cue::SixChosen: return "WOpenFo";
    case game::Cue::SixDeclared: return "WDing_1";
    case game::Cue::CardPlaced: return "WHodsDo";
    case game::Cue::CardRefused: return "WWrongs";
    case game::Cue::MatchWon: return "WKoGood";
    case game::Cue::MatchLost: return "WKoBads";
    case game::Cue::MatchDrawn: return "WOpenFo";
  }
  return {};
}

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
