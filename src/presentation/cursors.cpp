/*
 * Hands out the four cursors, either the platform's standard shapes or the program's own pictures,
 * as chosen by a file-wide switch that setOwn() flips. The own set is loaded on the first get()
 * that needs it and then kept.
 */
#include "presentation/cursors.h"

#include <QPixmap>

#include <array>

#include "art/art_paths.h"

namespace presentation {

namespace {

// Starts on the own set and is shared by every caller, so a change shows on the next get().
bool g_own = true;

QCursor Load(const char* name) {
  const QString cursor = QLatin1String(name);
  const QPoint hotSpot = art::CursorHotspot(cursor);
  return QCursor(QPixmap(art::CursorPicture(cursor)), hotSpot.x(), hotSpot.y());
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
  // Built only when first needed, so no picture loads while the standard set is in use. The order
  // must follow CursorKind, because the kind's value indexes the array.
  static const std::array<QCursor, 4> own = {
      Load("CURARROW"),
      Load("CURHAND"),
      Load("CURWAIT"),
      Load("CUREDIT"),
  };
  return own[static_cast<int>(kind)];
}

}  // namespace presentation
