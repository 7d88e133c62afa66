/*
 * Links game cues to sounds. CueSound names the sound for each cue, and ProgramCues plays names
 * through a SoundCues. ThreadedCues runs a player on its own thread and hands each callback back
 * to m_home's thread. SilentCues plays nothing.
 */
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
  // A value outside the enum gives an empty name, which SoundCues treats as unknown, so it only
  // queues the callback.
  return {};
}

ProgramCues::ProgramCues() : m_cues(std::make_unique<SoundCues>()) {}
ProgramCues::~ProgramCues() = default;

void ProgramCues::play(std::string_view cue, bool wait, std::function<void()> done) {
  m_cues->play(QString::fromLatin1(cue.data(), qsizetype(cue.size())), wait, std::move(done));
}

void ProgramCues::setSoundOn(bool on) { m_cues->setSoundOn(on); }

ThreadedCues::ThreadedCues(Factory make) {
  m_thread.setObjectName(QStringLiteral("cues"));
  m_audio = new QObject;
  m_audio->moveToThread(&m_thread);
  m_thread.start();
  // The player is made on the audio thread. Jobs run in the order they are queued, so later jobs
  // find the player already made.
  post([this, make = std::move(make)] { m_player = make(); });
}

ThreadedCues::~ThreadedCues() {
  // The player goes on its own thread, where its sounds and timers live.
  QMetaObject::invokeMethod(m_audio, [this] { m_player.reset(); }, Qt::BlockingQueuedConnection);
  m_thread.quit();
  m_thread.wait();
  delete m_audio;
}

void ThreadedCues::post(std::function<void()> job) {
  QMetaObject::invokeMethod(m_audio, std::move(job), Qt::QueuedConnection);
}

void ThreadedCues::play(std::string_view cue, bool wait, std::function<void()> done) {
  std::function<void()> back;
  if (done) {
    // The callback is queued to m_home, so it runs on m_home's thread and not on the audio thread.
    back = [home = &m_home, done = std::move(done)] {
      // Queued to an object that is gone is dropped by Qt; the destructor
      // joins the audio thread before m_home goes, so none is posted late.
      QMetaObject::invokeMethod(home, done, Qt::QueuedConnection);
    };
  }
  // The name is copied into a std::string because the view may not outlive the queued job.
  post([this, name = std::string(cue), wait, back = std::move(back)]() mutable {
    if (m_player) m_player->play(name, wait, std::move(back));
  });
}

void ThreadedCues::setSoundOn(bool on) {
  post([this, on] {
    if (m_player) m_player->setSoundOn(on);
  });
}

void SilentCues::play(std::string_view, bool wait, std::function<void()> done) {
  // Only waiting callers get their callback, and it runs from the event loop; a callback given
  // without wait is dropped.
  if (wait && done) QTimer::singleShot(0, std::move(done));
}

}  // namespace presentation
