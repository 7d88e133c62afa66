#include "sounds.h"

#include "art_util.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace artgen {

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

// Note frequencies used below.
constexpr double G3 = 196.00, Ab3 = 207.65, A3 = 220.00, Bb3 = 233.08, C4 = 261.63,
                 Eb4 = 311.13, G4 = 392.00, C5 = 523.25, D5 = 587.33, E5 = 659.26,
                 F5 = 698.46, G5 = 783.99, A5 = 880.00, Cs6 = 1108.73, C6 = 1046.50,
                 E6 = 1318.51;

class Track {
 public:
  explicit Track(double seconds) : m_samples(static_cast<std::size_t>(seconds * Rate) + 1, 0.0) {}

  // A struck bell: a few harmonic partials, the higher ones dying faster.
  void bell(double t0, double f, double amp, double decay) {
    static const double partial[] = {1.0, 2.0, 3.0, 4.16, 5.43};
    static const double weight[] = {1.0, 0.45, 0.22, 0.10, 0.05};
    for (int k = 0; k < 5; ++k) {
      const double fk = f * partial[k];
      if (fk > Rate / 2.2) break;
      forEach(t0, decay * 5, [&](double t) {
        const double attack = std::min(1.0, t / 0.003);
        return amp * weight[k] * attack * std::exp(-t * (1 + k * 0.8) / decay) *
               std::sin(2 * Pi * fk * t);
      });
    }
  }

  // A sustained tone with harmonics 1/k (brassy when bright), an attack and a
  // release, and an optional vibrato.
  void tone(double t0, double dur, double f, double amp, int harmonics, double vibrato = 0,
            double attack = 0.01) {
    forEach(t0, dur + 0.08, [&](double t) {
      const double env = std::min(1.0, t / attack) *
                         (t < dur ? 1.0 : std::max(0.0, 1.0 - (t - dur) / 0.08));
      const double ph = 2 * Pi * f * t + vibrato * std::sin(2 * Pi * 5.5 * t);
      double v = 0;
      for (int k = 1; k <= harmonics; ++k) {
        if (f * k > Rate / 2.2) break;
        v += std::sin(k * ph) / k;
      }
      return amp * env * v;
    });
  }

  // A glide from f0 to f1.
  void glide(double t0, double dur, double f0, double f1, double amp) {
    double phase = 0;
    const std::size_t start = index(t0);
    const std::size_t n = static_cast<std::size_t>(dur * Rate);
    for (std::size_t i = 0; i < n && start + i < m_samples.size(); ++i) {
      const double u = double(i) / n;
      const double f = f0 * std::pow(f1 / f0, u);
      phase += 2 * Pi * f / Rate;
      const double env = std::sin(Pi * u);
      m_samples[start + i] += amp * env * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
  }

  // A burst of filtered noise: `bright` is the low-pass coefficient (0..1,
  // higher is brighter); `body` removes the low rumble.
  void noise(double t0, double dur, double amp, double bright, double decay, Rng& rng,
             bool body = true) {
    double lp = 0, lp2 = 0;
    const std::size_t start = index(t0);
    const std::size_t n = static_cast<std::size_t>(dur * Rate);
    for (std::size_t i = 0; i < n && start + i < m_samples.size(); ++i) {
      const double t = double(i) / Rate;
      const double w = rng.range(-1, 1);
      lp += bright * (w - lp);
      lp2 += 0.08 * (lp - lp2);
      const double v = body ? lp - lp2 : lp;
      m_samples[start + i] += amp * std::exp(-t / decay) * std::min(1.0, t / 0.0008) * v;
    }
  }

  // A low thump.
  void thump(double t0, double f, double amp, double decay) {
    forEach(t0, decay * 6, [&](double t) {
      return amp * std::exp(-t / decay) * std::sin(2 * Pi * f * t * (1 + 0.6 * std::exp(-t / 0.01)));
    });
  }

  // The finished sound as a WAV file, brought to a common loudness (RMS)
  // without letting its peaks pass 0.9, so that long tones do not shout over
  // short clicks.
  QByteArray wav(double loudness = 0.15) {
    double peak = 1e-9, energy = 0;
    for (double v : m_samples) {
      peak = std::max(peak, std::fabs(v));
      energy += v * v;
    }
    const double rms = std::sqrt(energy / m_samples.size()) + 1e-12;
    const double gain = std::min(0.9 / peak, loudness / rms);
    const std::size_t fade = Rate / 200;
    QByteArray data;
    data.resize(static_cast<qsizetype>(m_samples.size() * 2));
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
      double v = m_samples[i] * gain;
      if (i < fade) v *= double(i) / fade;
      if (m_samples.size() - i < fade) v *= double(m_samples.size() - i) / fade;
      const auto s = static_cast<qint16>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
      qToLittleEndian<qint16>(s, data.data() + 2 * i);
    }
    QByteArray out;
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out.append("RIFF");
    u32(static_cast<quint32>(36 + data.size()));
    out.append("WAVEfmt ");
    u32(16);
    u16(1);             // PCM
    u16(1);             // mono
    u32(Rate);
    u32(Rate * 2);      // bytes per second
    u16(2);             // block align
    u16(16);            // bits
    out.append("data");
    u32(static_cast<quint32>(data.size()));
    out.append(data);
    return out;
  }

 private:
  std::size_t index(double t) const { return static_cast<std::size_t>(std::max(0.0, t) * Rate); }

  template <class F>
  void forEach(double t0, double dur, F f) {
    const std::size_t start = index(t0);
    const std::size_t n = static_cast<std::size_t>(dur * Rate);
    // The last tenth fades out, so that no sound ends in a click.
    const double taper = std::max<double>(1, n / 10.0);
    for (std::size_t i = 0; i < n && start + i < m_samples.size(); ++i)
      m_samples[start + i] += f(double(i) / Rate) * std::min(1.0, (n - i) / taper);
  }

  std::vector<double> m_samples;
};

void save(Track& t, const char* cue, double loudness = 0.15) {
  SaveBytes(t.wav(loudness), QStringLiteral("sounds/%1.wav").arg(QLatin1String(cue)));
}

}  // namespace

void GenerateSounds() {
  Rng rng(77);

  {  // The shuffle: a riffle of card edges speeding up, then the deck squared.
    Track t(0.95);
    double at = 0.02;
    for (int i = 0; i < 42; ++i) {
      t.noise(at, 0.012, rng.range(0.5, 1.0), 0.55, 0.0025, rng);
      at += 0.0175 - 0.00012 * i + rng.range(-0.002, 0.002);
    }
    t.noise(at + 0.06, 0.09, 0.7, 0.25, 0.03, rng);
    t.thump(at + 0.06, 150, 0.5, 0.025);
    save(t, "WTasoKo");
  }
  {  // The bid: one clear bell.
    Track t(0.8);
    t.bell(0, C6, 0.8, 0.16);
    save(t, "WDing_1");
  }
  {  // A card put on the table: a soft slap.
    Track t(0.16);
    t.noise(0, 0.06, 0.9, 0.45, 0.009, rng);
    t.thump(0, 190, 0.55, 0.018);
    save(t, "WHodsDo");
  }
  {  // Refused: two low muted knocks.
    Track t(0.42);
    t.tone(0, 0.09, G3, 0.7, 5, 0, 0.004);
    t.tone(0.16, 0.13, 174.61, 0.7, 5, 0, 0.004);
    save(t, "WWrongs", 0.13);
  }
  {  // A window opens: a rising swish with a small sparkle.
    Track t(0.36);
    t.glide(0, 0.14, 520, 1250, 0.6);
    t.noise(0, 0.12, 0.12, 0.6, 0.05, rng);
    t.bell(0.11, E6, 0.35, 0.06);
    save(t, "WOpenFo");
  }
  {  // A match won: a bright major arpeggio.
    Track t(1.3);
    const double notes[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i) t.bell(0.12 * i, notes[i], 0.6, i == 3 ? 0.28 : 0.14);
    t.tone(0.36, 0.5, C5, 0.12, 3, 0, 0.1);
    t.tone(0.36, 0.5, G5, 0.08, 3, 0, 0.1);
    save(t, "WKoGood");
  }
  {  // A match lost: a slow falling minor figure.
    Track t(1.3);
    t.tone(0.0, 0.2, G4, 0.5, 3, 0.02, 0.02);
    t.tone(0.26, 0.2, Eb4, 0.5, 3, 0.02, 0.02);
    t.tone(0.52, 0.55, C4, 0.55, 3, 0.05, 0.03);
    save(t, "WKoBads");
  }
  {  // The best cycle: a fanfare and a ringing chord.
    Track t(1.7);
    t.tone(0.00, 0.08, G4, 0.45, 7, 0, 0.008);
    t.tone(0.12, 0.08, G4, 0.45, 7, 0, 0.008);
    t.tone(0.24, 0.08, G4, 0.45, 7, 0, 0.008);
    t.tone(0.38, 0.85, C5, 0.45, 7, 0.03, 0.015);
    t.tone(0.38, 0.85, E5, 0.30, 6, 0.03, 0.015);
    t.tone(0.38, 0.85, G5, 0.25, 5, 0.03, 0.015);
    t.bell(0.38, C6, 0.35, 0.3);
    t.bell(0.55, E6, 0.22, 0.25);
    save(t, "WFiBest");
  }
  {  // A good cycle: a rising chime.
    Track t(1.1);
    t.bell(0.0, E5, 0.55, 0.16);
    t.bell(0.16, A5, 0.55, 0.3);
    t.bell(0.16, Cs6, 0.3, 0.3);
    save(t, "WFiGood");
  }
  {  // A poor cycle: a sad trombone sliding down.
    Track t(1.5);
    t.tone(0.00, 0.22, Bb3, 0.5, 6, 0.0, 0.03);
    t.tone(0.28, 0.22, A3, 0.5, 6, 0.0, 0.03);
    t.tone(0.56, 0.22, Ab3, 0.5, 6, 0.0, 0.03);
    t.tone(0.84, 0.5, G3, 0.5, 6, 0.12, 0.03);
    save(t, "WFiBads");
  }
  {  // A message: two quick bells.
    Track t(0.5);
    t.bell(0.0, A5, 0.5, 0.08);
    t.bell(0.1, E6, 0.5, 0.12);
    save(t, "WToMenK");
  }
  {  // Won on time: a quick run up to a bell.
    Track t(0.95);
    const double run[] = {C5, D5, E5, F5, G5};
    for (int i = 0; i < 5; ++i) t.bell(0.06 * i, run[i], 0.35, 0.05);
    t.bell(0.32, C6, 0.7, 0.22);
    save(t, "WKoGutX");
  }
  {  // Clock tick.
    Track t(0.07);
    t.bell(0, 1800, 0.6, 0.008);
    t.noise(0, 0.01, 0.3, 0.7, 0.002, rng);
    save(t, "STimerA", 0.10);
  }
  {  // Clock tick of the last seconds: a sharper double beep.
    Track t(0.17);
    t.tone(0.0, 0.04, 1500, 0.5, 3, 0, 0.002);
    t.tone(0.08, 0.04, 1500, 0.5, 3, 0, 0.002);
    save(t, "STimerB", 0.10);
  }
}

}  // namespace artgen
