// The graphics pack: the pictures of the second main-menu and table design
// and of the third and dark designs of the auxiliary windows, and the
// firework strip of the "Салют" options.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRawFont>

#include <cmath>

#include "art/art_paths.h"
#include "art/art_util.h"
#include "builder.h"
#include "presentation/packs/pack_names.h"

namespace packbuild {

namespace {

const QColor kViolet(0x78, 0x00, 0xC8);
const QColor kGold(0xC8, 0xAF, 0x32);

// The header texts of the auxiliary windows by language code. A language
// whose script no installed font can draw gets the English picture, as
// Japanese and Korean always do.
struct Header {
  const char* code;
  const char* options;
  const char* history;
};
const Header kHeaders[] = {
    {"Eng", "Options", "History of games"},
    {"Rus", "Опции", "История игр"},
    {"Deu", "Optionen", "Spielverlauf"},
    {"Fra", "Options", "Historique des parties"},
    {"Spa", "Opciones", "Historial de partidas"},
    {"Chi", "選項", "遊戲歷史"},
    {"Ita", "Opzioni", "Storia delle partite"},
    {"Cze", "Možnosti", "Historie her"},
};

bool drawable(const QString& text, const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  for (QChar c : text)
    if (!c.isSpace() && !raw.supportsCharacter(c)) {
      // Font fallback may still find the glyph in another installed family.
      bool found = false;
      for (const QString& family : QFontDatabase::families()) {
        if (QRawFont::fromFont(QFont(family)).supportsCharacter(c)) {
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
  return true;
}

// The second design's background: violet with soft light and faint stars.
QImage lilac() {
  const QSize size(1520, 1000);
  QImage img(size, QImage::Format_RGB32);
  const double cx = size.width() / 2.0, cy = size.height() / 2.0;
  for (int y = 0; y < size.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const double dx = (x - cx) / cx, dy = (y - cy) / cy;
      const double glow = 1.15 - 0.45 * (dx * dx + dy * dy);
      const double cloud = artgen::ValueNoise(x / 140.0, y / 140.0, 7) * 0.25 +
                           artgen::ValueNoise(x / 40.0, y / 40.0, 8) * 0.08;
      const double l = glow + cloud - 0.15;
      line[x] = qRgb(std::clamp(int(0x78 * l), 0, 255), std::clamp(int(0x10 * l), 0, 255),
                     std::clamp(int(0xC8 * l), 0, 255));
    }
  }
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  artgen::Rng rng(42);
  for (int i = 0; i < 220; ++i) {
    const QPointF at(rng.range(0, size.width()), rng.range(0, size.height()));
    const double r = rng.range(0.6, 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 200, int(rng.range(60, 200))));
    p.drawEllipse(at, r, r);
  }
  return img;
}

// A ribbon band: gold-edged violet with a light middle.
QImage ribbon(int w, int h) {
  QImage img = artgen::Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath band;
  const double notch = h * 0.25;
  band.moveTo(0, h * 0.1);
  band.lineTo(w, h * 0.1);
  band.lineTo(w - notch, h * 0.5);
  band.lineTo(w, h * 0.9);
  band.lineTo(0, h * 0.9);
  band.lineTo(notch, h * 0.5);
  band.closeSubpath();
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, kViolet.darker(140));
  g.setColorAt(0.5, kViolet.lighter(150));
  g.setColorAt(1, kViolet.darker(160));
  p.setBrush(g);
  p.setPen(QPen(kGold, std::max(1.5, h / 40.0)));
  p.drawPath(band);
  return img;
}

// A header picture: the window's name in gold with a dark outline.
QImage headerText(const QString& text, int w, int h) {
  QImage img = artgen::Transparent(w, h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setBold(true);
  int px = int(h * 0.55);
  font.setPixelSize(px);
  while (px > 10 && QFontMetrics(font).horizontalAdvance(text) > w - 24) font.setPixelSize(--px);
  QPainterPath path;
  const QFontMetrics fm(font);
  path.addText((w - fm.horizontalAdvance(text)) / 2.0, (h + fm.ascent() - fm.descent()) / 2.0, font,
               text);
  p.setPen(QPen(QColor(0x30, 0x00, 0x50), std::max(2.0, px / 10.0)));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, QColor(0xFF, 0xF0, 0xA0));
  g.setColorAt(1, kGold);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(path);
  return img;
}

// The dark design's window picture: black with a gold frame and a faint glow.
QImage darkWindow(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient g(QPointF(w / 2.0, h * 0.3), w * 0.6);
  g.setColorAt(0, QColor(0x30, 0x08, 0x50));
  g.setColorAt(1, Qt::black);
  p.fillRect(img.rect(), g);
  p.setPen(QPen(kGold, 2));
  p.drawRect(QRectF(4, 4, w - 8, h - 8));
  p.setPen(QPen(kGold.darker(160), 1));
  p.drawRect(QRectF(9, 9, w - 18, h - 18));
  return img;
}

// A 48x48 icon turning in 12 frames (a strip 576x48): a card fan for the
// options, an hourglass-like card stack for the history.
QImage iconStrip(bool history) {
  QImage img = artgen::Transparent(48 * 12, 48);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (int f = 0; f < 12; ++f) {
    p.save();
    p.translate(48 * f + 24, 24);
    const double turn = f * 30.0;
    if (history) {
      for (int i = 0; i < 3; ++i) {
        p.save();
        p.rotate(-12 + i * 12 + 6 * std::sin((turn + i * 40) * M_PI / 180));
        p.setPen(QPen(kGold, 1.2));
        p.setBrush(i == 2 ? QColor(0xF8, 0xF0, 0xD8) : kViolet.lighter(120 + 20 * i));
        p.drawRoundedRect(QRectF(-10, -15, 20, 28), 3, 3);
        p.restore();
      }
    } else {
      p.rotate(turn);
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.rotate(i * 45);
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? kGold : kViolet.lighter(140));
        p.drawRoundedRect(QRectF(-4, -21, 8, 12), 2, 2);
        p.restore();
      }
      p.setBrush(kGold);
      p.setPen(QPen(kViolet.darker(150), 1.5));
      p.drawEllipse(QPointF(0, 0), 8, 8);
    }
    p.restore();
  }
  return img;
}

}  // namespace

void AddGraphics(presentation::PackWriter& pack) {
  AddJpeg(pack, QLatin1String(presentation::kSecondDesignBackground), lilac(), 88);
  const QImage firework(art::FireworkStrip());
  if (firework.isNull()) Fail(QStringLiteral("the program's firework strip is missing"));
  AddPng(pack, QStringLiteral("GTouch"), firework);
  AddPng(pack, QStringLiteral("GLenta280x090"), ribbon(280, 90));
  AddPng(pack, QStringLiteral("GLenta590x116"), ribbon(590, 116));
  AddPng(pack, QStringLiteral("GFormOpt"), darkWindow(560, 470));
  AddPng(pack, QStringLiteral("GFormHistory"), darkWindow(760, 530));
  AddPng(pack, QStringLiteral("GIcon48Opt"), iconStrip(false));
  AddPng(pack, QStringLiteral("GIcon48History"), iconStrip(true));
  QFont probe(QStringLiteral("DejaVu Serif"));
  const Header& english = kHeaders[0];
  for (const Header& h : kHeaders) {
    QString options = QString::fromUtf8(h.options), history = QString::fromUtf8(h.history);
    if (!drawable(options + history, probe)) {
      options = QString::fromUtf8(english.options);
      history = QString::fromUtf8(english.history);
    }
    AddPng(pack, QStringLiteral("GFormOpt") + QLatin1String(h.code), headerText(options, 280, 90));
    AddPng(pack, QStringLiteral("GFormHistory") + QLatin1String(h.code),
           headerText(history, 590, 100));
  }
}

}  // namespace packbuild
