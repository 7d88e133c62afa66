/*
 * Holds one pixmap per deck number and per back, loaded from resources and framed to the current
 * card metrics by setScale. setFace and setBack replace single pictures until the next setScale.
 * The back index picks what back() returns and falls back to 1 whenever its slot is empty.
 */
#include "presentation/card_images.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace presentation {

namespace {

// Two digits with a leading zero, so 5 gives "05".
QString NumberName(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

CardImages::CardImages() { setScale(1.0); }

int CardImages::chooseBackForDeal(const QDate& today, bool backFixed) {
  if (backFixed) return kBackCount;
  // An invalid date counts as Monday, which gives back 1.
  const int weekday = today.isValid() ? today.dayOfWeek() : 1;  // Monday 1 .. Sunday 7
  return weekday;
}

void CardImages::setBackIndex(int index) {
  // An index outside 1..kMaxBacks, or one whose slot has no picture, falls back to back 1.
  m_backIndex = (index >= 1 && index <= kMaxBacks && !m_backs[index].isNull()) ? index : 1;
}

void CardImages::setFace(int deckNumber, const QPixmap& picture) {
  // Out-of-range numbers and null pictures are ignored, so the current picture stays.
  if (deckNumber >= 1 && deckNumber <= game::kDeckSize && !picture.isNull()) m_faces[deckNumber] = picture;
}

void CardImages::setBack(int index, const QPixmap& picture) {
  if (index >= 1 && index <= kMaxBacks && !picture.isNull()) m_backs[index] = picture;
}

void CardImages::setScale(double k) {
  m_k = k;
  m_metrics = CardMetricsFor(k);
  const QString form = m_metrics.large ? QStringLiteral("large") : QStringLiteral("small");
  for (int n = 1; n <= game::kDeckSize; ++n)
    m_faces[n] = framed(QImage(QStringLiteral(":/art/cards/%1/%2.png").arg(form, NumberName(n))));
  for (int b = 1; b <= kBackCount; ++b)
    m_backs[b] = framed(QImage(QStringLiteral(":/art/backs/%1/%2.png").arg(form).arg(b)));
  // Backs above kBackCount are dropped, so an index that points at one of them is reset to 1 on
  // the next line.
  for (int b = kBackCount + 1; b <= kMaxBacks; ++b) m_backs[b] = QPixmap();
  if (m_backs[m_backIndex].isNull()) m_backIndex = 1;
}

// Small mode: the picture inside a one-pixel black outline with cut corners.
// Large modes: resampled to the card size with rounded transparent corners.
QPixmap CardImages::framed(const QImage& picture) const {
  const int w = m_metrics.width;
  const int h = m_metrics.height;
  QPixmap out(w, h);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!m_metrics.large) {
    p.setPen(Qt::black);
    // Each edge stops two pixels short of the corners, which leaves the corners cut. The picture
    // fills the inside, one pixel in from every edge.
    p.drawLine(2, 0, w - 3, 0);
    p.drawLine(2, h - 1, w - 3, h - 1);
    p.drawLine(0, 2, 0, h - 3);
    p.drawLine(w - 1, 2, w - 1, h - 3);
    p.drawImage(QRect(1, 1, w - 2, h - 2), picture);
    return out;
  }
  const int radius = RoundEven(8 * m_k);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
  p.setClipPath(clip);
  // The picture is resampled only when its size differs from the card's.
  if (picture.size() == QSize(w, h))
    p.drawImage(0, 0, picture);
  else
    p.drawImage(QRect(0, 0, w, h),
                picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return out;
}

const QPixmap& CardImages::face(game::CardCode card) const {
  const int n = game::DeckNumber(card);
  // A card with no deck number gives the empty m_none pixmap.
  return n >= 1 ? m_faces[n] : m_none;
}

const QPixmap& CardImages::back() const { return m_backs[m_backIndex]; }

}  // namespace presentation
