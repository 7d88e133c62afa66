#include "presentation/cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace presentation {

namespace {

bool g_own = true;

QPixmap DrawnArrow() {
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.moveTo(1, 1);
  path.lineTo(1, 19);
  path.lineTo(6, 14.5);
  path.lineTo(9.5, 22);
  path.lineTo(12.5, 20.5);
  path.lineTo(9, 13.5);
  path.lineTo(15.5, 13.5);
  path.closeSubpath();
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(QColor(220, 0, 0));
  p.drawPath(path);
  return pix;
}

QPixmap DrawnHand() {
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // A pointing finger over a fist.
  path.addRoundedRect(QRectF(7, 1, 4, 12), 2, 2);
  path.addRoundedRect(QRectF(4, 10, 15, 11), 4, 4);
  path.addRoundedRect(QRectF(2, 11, 4, 7), 2, 2);
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(QColor(220, 0, 0));
  p.drawPath(path.simplified());
  return pix;
}

QCursor Load(const char* name, QPixmap (*drawn)(), QPoint hotSpot, Qt::CursorShape standard) {
  QPixmap pix(QStringLiteral(":/art/cursors/%1.png").arg(QLatin1String(name)));
  if (pix.isNull() && drawn) pix = drawn();
  if (pix.isNull()) return QCursor(standard);
  return QCursor(pix, hotSpot.x(), hotSpot.y());
}

}  // namespace

void Cursors::setOwn(bool own) { g_own = own; }
bool Cursors::own() { return g_own; }

QCursor Cursors::get(CursorKind kind) {
  if (!g_own) {
    switch (kind) {
      case CursorKind::Arrow: return Qt::ArrowCursor;
      case CursorKind::Hand: return Qt::PointingHandCursor;
      case CursorKind::Wait: return Qt::WaitCursor;
      case CursorKind::Edit: return Qt::IBeamCursor;
    }
  }
  static const std::array<QCursor, 4> own = {
      Load("CURARROW", DrawnArrow, {1, 1}, Qt::ArrowCursor),
      Load("CURHAND", DrawnHand, {9, 1}, Qt::PointingHandCursor),
      Load("CURWAIT", nullptr, {16, 16}, Qt::WaitCursor),
      Load("CUREDIT", nullptr, {16, 16}, Qt::IBeamCursor),
  };
  return own[static_cast<int>(kind)];
}

}  // namespace presentation
