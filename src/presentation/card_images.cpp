#include "presentation/card_images.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace presentation {

namespace {

QString NumberName(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QChar SuitSymbol(std::uint8_t suit) {
  switch (suit) {
    case game::ch::Hearts: return QChar(0x2665);
    case game::ch::Diamonds: return QChar(0x2666);
    case game::ch::Clubs: return QChar(0x2663);
    default: return QChar(0x2660);
  }
}

bool RedSuit(std::uint8_t suit) { return suit == game::ch::Hearts || suit == game::ch::Diamonds; }

QString RankText(std::uint8_t rank) {
  switch (rank) {
    case game::ch::Nine: return QStringLiteral("9");
    case game::ch::Ten: return QStringLiteral("10");
    case game::ch::Jack: return QStringLiteral("J");
    case game::ch::Queen: return QStringLiteral("Q");
    case game::ch::King: return QStringLiteral("K");
    case game::ch::Ace: return QStringLiteral("A");
    case game::ch::Six: return QStringLiteral("6");
    default: return {};
  }
}

}  // namespace

CardImages::CardImages() { setScale(1.0); }

int CardImages::ChooseBackForDeal(const QDate& today, bool backFixed) {
  if (backFixed) return BackCount;
  const int weekday = today.isValid() ? today.dayOfWeek() : 1;  // Monday 1 .. Sunday 7
  return weekday;
}

void CardImages::setBackIndex(int index) {
  m_backIndex = (index >= 1 && index <= MaxBacks && !m_backs[index].isNull()) ? index : 1;
}

void CardImages::setFace(int deckNumber, const QPixmap& picture) {
  if (deckNumber >= 1 && deckNumber <= game::DeckSize && !picture.isNull()) m_faces[deckNumber] = picture;
}

void CardImages::setBack(int index, const QPixmap& picture) {
  if (index >= 1 && index <= MaxBacks && !picture.isNull()) m_backs[index] = picture;
}

void CardImages::setScale(double k) {
  m_k = k;
  m_metrics = CardMetricsFor(k);
  const QString form = m_metrics.large ? QStringLiteral("large") : QStringLiteral("small");
  m_facesFromResources = true;
  for (int n = 1; n <= game::DeckSize; ++n) {
    const QImage picture(QStringLiteral(":/art/cards/%1/%2.png").arg(form, NumberName(n)));
    if (picture.isNull()) {
      m_facesFromResources = false;
      m_faces[n] = drawnFace(game::CardOfNumber(n));
    } else {
      m_faces[n] = framed(picture);
    }
  }
  for (int b = 1; b <= BackCount; ++b) {
    const QImage picture(QStringLiteral(":/art/backs/%1/%2.png").arg(form).arg(b));
    m_backs[b] = picture.isNull() ? drawnBack(b) : framed(picture);
  }
  for (int b = BackCount + 1; b <= MaxBacks; ++b) m_backs[b] = QPixmap();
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
  if (picture.size() == QSize(w, h))
    p.drawImage(0, 0, picture);
  else
    p.drawImage(QRect(0, 0, w, h),
                picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return out;
}

// A plain but readable face: rank and suit in two corners, a large suit in
// the middle; the six of clubs carries a star as the joker.
QPixmap CardImages::drawnFace(game::CardCode card) const {
  const int w = m_metrics.width;
  const int h = m_metrics.height;
  const double s = w / 71.0;
  QPixmap out(w, h);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF body(0.5, 0.5, w - 1, h - 1);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(255, 255, 250));
  p.drawRoundedRect(body, 4 * s, 4 * s);

  const QColor ink = RedSuit(card.suit) ? QColor(200, 0, 0) : QColor(20, 20, 20);
  const QString rank = RankText(card.rank);
  const QChar suit = SuitSymbol(card.suit);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(qMax(8, int(15 * s)));
  p.setFont(font);
  p.setPen(ink);
  const QRectF corner(3 * s, 2 * s, 20 * s, 18 * s);
  p.drawText(corner, Qt::AlignHCenter | Qt::AlignTop, rank);
  font.setPixelSize(qMax(8, int(13 * s)));
  p.setFont(font);
  p.drawText(QRectF(3 * s, 18 * s, 20 * s, 16 * s), Qt::AlignHCenter | Qt::AlignTop, QString(suit));
  p.save();
  p.translate(w, h);
  p.rotate(180);
  font.setPixelSize(qMax(8, int(15 * s)));
  p.setFont(font);
  p.drawText(corner, Qt::AlignHCenter | Qt::AlignTop, rank);
  font.setPixelSize(qMax(8, int(13 * s)));
  p.setFont(font);
  p.drawText(QRectF(3 * s, 18 * s, 20 * s, 16 * s), Qt::AlignHCenter | Qt::AlignTop, QString(suit));
  p.restore();

  font.setPixelSize(qMax(10, int(40 * s)));
  p.setFont(font);
  if (card.isSix()) {
    p.setPen(QColor(0, 90, 160));
    p.drawText(QRectF(0, h * 0.18, w, h * 0.4), Qt::AlignCenter, QString(QChar(0x2605)));
    p.setPen(ink);
    p.drawText(QRectF(0, h * 0.45, w, h * 0.4), Qt::AlignCenter, QString(suit));
  } else {
    p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QString(suit));
  }
  return out;
}

QPixmap CardImages::drawnBack(int index) const {
  static const QColor colours[BackCount + 1] = {
      {}, {150, 20, 30}, {20, 60, 150}, {20, 110, 60}, {110, 30, 130},
      {160, 90, 10}, {20, 110, 120}, {90, 20, 20}};
  const int w = m_metrics.width;
  const int h = m_metrics.height;
  const double s = w / 71.0;
  QPixmap out(w, h);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4 * s, 4 * s);
  const QColor base = colours[index];
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, base.lighter(130));
  g.setColorAt(1, base.darker(130));
  const QRectF inner(4 * s, 4 * s, w - 8 * s, h - 8 * s);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(inner, 3 * s, 3 * s);
  p.setClipRect(inner);
  p.setPen(QPen(base.lighter(160), qMax(1.0, s)));
  for (double x = -h; x < w + h; x += 7 * s) {
    p.drawLine(QPointF(x, 0), QPointF(x + h, h));
    p.drawLine(QPointF(x + h, 0), QPointF(x, h));
  }
  return out;
}

const QPixmap& CardImages::face(game::CardCode card) const {
  const int n = game::DeckNumber(card);
  return n >= 1 ? m_faces[n] : m_none;
}

const QPixmap& CardImages::back() const { return m_backs[m_backIndex]; }

}  // namespace presentation
