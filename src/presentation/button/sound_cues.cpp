/*
 * Plays one cue at a time through a QSoundEffect cached per cue name, and turns every way a cue
 * can end into one queued call of the caller's callback. play() first cuts off the current cue,
 * then sets m_current, m_currentDone and a single-shot guard timer. The effect's end of playing,
 * its Error status, the guard's timeout and stop() all lead to finishCurrent(), which clears that
 * state before queuing the callback. The guard's length comes from the WAV header, parsed once per
 * cue.
 */
#include "presentation/button/sound_cues.h"

#include "art/art_paths.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

namespace presentation {

namespace {
// Extra time the guard allows beyond the sound's own length for the backend
// to start it and report its end.
constexpr int kGuardSlackMs = 1500;
}  // namespace

SoundCues::SoundCues(QObject* parent) : QObject(parent) {
  m_audioAvailable = !QMediaDevices::audioOutputs().isEmpty();
  m_guard = new QTimer(this);
  m_guard->setSingleShot(true);
  connect(m_guard, &QTimer::timeout, this, [this] { stop(); });
}

SoundCues::~SoundCues() {
  for (QSoundEffect* e : std::as_const(m_effects)) e->stop();
}

const QStringList& SoundCues::cueNames() {
  static const QStringList names = {
      QStringLiteral("WTasoKo"), QStringLiteral("WDing_1"), QStringLiteral("WHodsDo"),
      QStringLiteral("WWrongs"), QStringLiteral("WOpenFo"), QStringLiteral("WKoGood"),
      QStringLiteral("WKoBads"), QStringLiteral("WFiBest"), QStringLiteral("WFiGood"),
      QStringLiteral("WFiBads"), QStringLiteral("WToMenK"), QStringLiteral("WKoGutX"),
      QStringLiteral("STimerA"), QStringLiteral("STimerB")};
  return names;
}

int SoundCues::cueDurationMs(const QString& cue) {
  QFile f(art::SoundPath(cue));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray d = f.readAll();
  // A file that is too short or is not RIFF/WAVE gives 0, so the guard gets only its slack.
  if (d.size() < 12 || !d.startsWith("RIFF") || d.mid(8, 4) != "WAVE") return 0;
  quint32 byteRate = 0;
  qsizetype pos = 12;
  while (pos + 8 <= d.size()) {
    const QByteArray id = d.mid(pos, 4);
    // Walks the chunks: each has a 4-byte id and a little-endian 32-bit body length.
    const quint32 len = qFromLittleEndian<quint32>(d.constData() + pos + 4);
    if (id == "fmt " && pos + 16 <= d.size() && len >= 16)
      byteRate = qFromLittleEndian<quint32>(d.constData() + pos + 8 + 8);
    if (id == "data") {
      if (byteRate == 0) return 0;
      // The data bytes, capped at what the file holds, over bytes per second. For example, 88200
      // bytes at 44100 bytes/s give 2000 ms. A data chunk met before any fmt chunk gives 0.
      return static_cast<int>(qMin<quint64>(len, d.size() - pos - 8) * 1000 / byteRate);
    }
    // An odd length is followed by one pad byte, so a 5-byte chunk moves pos on by 14.
    pos += 8 + len + (len & 1);
  }
  return 0;
}

void SoundCues::setSoundOn(bool on) {
  m_soundOn = on;
  if (!on) stop();
}

void SoundCues::play(const QString& cue, bool /*wait*/, std::function<void()> done) {
  if (!m_soundOn || !m_audioAvailable || !cueNames().contains(cue)) {
    runLater(std::move(done));
    return;
  }
  // A new sound cuts off the one that plays; its caller still hears the end.
  stop();

  QSoundEffect* effect = m_effects.value(cue);
  if (!effect) {
    effect = new QSoundEffect(this);
    effect->setSource(QUrl(art::SoundUrl(cue)));
    connect(effect, &QSoundEffect::playingChanged, this, [this, effect] {
      // Only the current effect may finish; an effect that was stopped or replaced is ignored
      // here.
      if (effect == m_current && !effect->isPlaying()) finishCurrent();
    });
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
      if (effect == m_current && effect->status() == QSoundEffect::Error) finishCurrent();
    });
    m_effects.insert(cue, effect);
  }
  // A new effect may still be loading; only a cue whose load has already failed is skipped, with
  // its callback queued.
  if (effect->status() == QSoundEffect::Error) {
    runLater(std::move(done));
    return;
  }
  m_current = effect;
  m_currentDone = std::move(done);
  auto length = m_durations.constFind(cue);
  if (length == m_durations.constEnd()) length = m_durations.insert(cue, cueDurationMs(cue));
  // For example, a 2000 ms cue is forced to end after 3500 ms if the backend never reports its
  // end.
  m_guard->start(*length + kGuardSlackMs);
  effect->play();
}

void SoundCues::stop() {
  if (!m_current) return;
  QSoundEffect* effect = m_current;
  // Finishing first clears m_current, so the playingChanged that effect->stop() may raise does not
  // finish the cue a second time.
  finishCurrent();
  effect->stop();
}

void SoundCues::finishCurrent() {
  m_guard->stop();
  m_current = nullptr;
  std::function<void()> done = std::move(m_currentDone);
  m_currentDone = nullptr;
  runLater(std::move(done));
}

void SoundCues::runLater(std::function<void()> done) {
  if (!done) return;
  // Queued, so the callback runs from the event loop after the caller returns, never inside play()
  // or stop().
  QMetaObject::invokeMethod(this, [done = std::move(done)] { done(); }, Qt::QueuedConnection);
}

}  // namespace presentation
