/*
 * Builds the auxiliary windows' look from the program settings and supplies the drawing pieces
 * they share: scaled user fonts, pictures from the graphics pack, strip splitting and the
 * stretched caption band. GraphicsPictures opens its pack once in the constructor, and every later
 * picture call depends on that open.
 */
#include "presentation/aux_design.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "game/rounding.h"
#include "presentation/drawing.h"
#include "presentation/packs/pack_names.h"
#include "records/settings.h"
#include "words/word_table.h"

namespace presentation {

AuxLook AuxLookFrom(const records::ProgramSettings& settings, const PackLocator& packs) {
  AuxLook look;
  // Stored designs outside 1..3 are pulled in: 0 becomes 1, 7 becomes 3.
  look.design = std::clamp(settings.AuxDesign, 1, 3);
  look.dark = settings.AuxDesignDark;
  look.newSkin = settings.NewButtons;
  look.packs = packs;
  look.large = {QString::fromStdString(settings.FontLarge), settings.ScaleLarge};
  look.small = {QString::fromStdString(settings.FontSmall), settings.ScaleSmall};
  look.fixed = {QString::fromStdString(settings.FontSpecial1), settings.ScaleSpecial1};
  return look;
}

QFont AuxFontOf(const AuxFont& role, const QStringList& fallbacks, int pixels, bool bold) {
  QFont font;
  QStringList families = fallbacks;
  // A blank face adds nothing, so only the fallbacks are tried; otherwise the trimmed face comes
  // first.
  if (!role.family.trimmed().isEmpty()) families.prepend(role.family.trimmed());
  font.setFamilies(families);
  // E.g. 20 px at 150 percent is 30 px; any result below 6 is raised to 6.
  font.setPixelSize(std::max(6, game::RoundEven(pixels * role.percent / 100.0)));
  font.setBold(bold);
  return font;
}

QColor DarkGold() { return QColor(0xC8, 0xAF, 0x32); }
QColor DarkPanel() { return QColor(0x88, 0x00, 0xE2); }

GraphicsPictures::GraphicsPictures(const PackLocator& packs) {
  const QString path = packs.find(QLatin1String(kPackGraphics));
  // A failed lookup or open leaves m_open false, and picture then returns a null image for every
  // name.
  m_open = !path.isEmpty() && m_pack.open(path);
}

QImage GraphicsPictures::picture(const QString& name) {
  QByteArray bytes;
  if (!m_open || !m_pack.read(name, &bytes)) return QImage();
  return QImage::fromData(bytes);
}

QImage GraphicsPictures::languagePicture(const QString& name) {
  QImage image = picture(name + words::LanguageCodeOf(words::CurrentLanguage()));
  return image.isNull() ? picture(name + QStringLiteral("Eng")) : image;
}

QVector<QPixmap> SplitStrip(const QImage& strip, int frameSize) {
  QVector<QPixmap> frames;
  // A step of zero would never end the loop below.
  if (frameSize <= 0) return frames;
  for (int x = 0; x + frameSize <= strip.width(); x += frameSize)
    frames.push_back(QPixmap::fromImage(strip.copy(x, 0, frameSize, std::min(frameSize, strip.height()))));
  return frames;
}

QPixmap CaptionBand(const QString& caption, QSize size, const QFont& font, const QColor& colour) {
  QPixmap band(size);
  band.fill(Qt::transparent);
  QPainter p(&band);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::TextAntialiasing);
  static const QImage cap(QStringLiteral(":/art/table/GCap300.png"));
  if (!cap.isNull()) {
    // The rounded ends keep their shape; only the plain middle is drawn out.
    const int end = std::min({cap.height() / 2, cap.width() / 3, size.width() / 2});
    const int h = size.height();
    const int endWidth = cap.height() > 0 ? end * h / cap.height() : end;
    p.drawImage(QRect(0, 0, endWidth, h), cap, QRect(0, 0, end, cap.height()));
    p.drawImage(QRect(endWidth, 0, size.width() - 2 * endWidth, h), cap,
                QRect(end, 0, cap.width() - 2 * end, cap.height()));
    p.drawImage(QRect(size.width() - endWidth, 0, endWidth, h), cap,
                QRect(cap.width() - end, 0, end, cap.height()));
  }
  QFont f = font;
  const QString text = caption.toUpper();
  // A long caption in a wide language gives way rather than being cut.
  while (f.pixelSize() > 10 && (QFontMetrics(f).horizontalAdvance(text) > size.width() - 24 ||
                                QFontMetrics(f).height() > size.height()))
    f.setPixelSize(f.pixelSize() - 1);
  p.setFont(f);
  ShadowText(p, text, 0, size.width(), Align::Centre, colour, (size.height() - QFontMetrics(f).height()) / 2);
  return band;
}

}  // namespace presentation
