/*
 * Collects a damage region in root-widget coordinates from events caught by an application-wide
 * filter. eventFilter keeps only paint, move, resize, show and hide events of the root or its
 * descendants and turns each into rectangles; add() maps them into the root and clips them. take()
 * hands the region over and leaves it empty, and markAll() replaces it with the whole root. The
 * suspension counter is static, so a Suspend alive anywhere stops every watcher from counting.
 */
#include "app/repaint_watcher.h"

#include <QApplication>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWidget>

namespace app {

RepaintWatcher::RepaintWatcher(QWidget& root, QObject* parent) : QObject(parent), m_root(&root) {
  // One filter on the application sees the children made later as well.
  qApp->installEventFilter(this);
}

RepaintWatcher::~RepaintWatcher() { qApp->removeEventFilter(this); }

QRegion RepaintWatcher::take() {
  QRegion region;
  // Swapping leaves m_region empty, so the next take() sees only what was repainted after this
  // call.
  region.swap(m_region);
  return region;
}

void RepaintWatcher::markAll() {
  if (m_root) m_region = QRegion(m_root->rect());
}

void RepaintWatcher::add(QWidget& widget, const QRegion& region) {
  if (region.isEmpty()) return;
  // mapTo needs m_root to be an ancestor of the widget, which eventFilter checks before any call;
  // the root itself needs no offset.
  const QPoint offset = &widget == m_root ? QPoint() : widget.mapTo(m_root, QPoint());
  m_region += region.translated(offset) & m_root->rect();
}

bool RepaintWatcher::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Paint && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show &&
      type != QEvent::Hide)
    return false;
  if (s_suspended || !m_root || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // isAncestorOf stops at windows: dialogs of their own are not pictured.
  if (widget != m_root && !m_root->isAncestorOf(widget)) return false;
  switch (type) {
    case QEvent::Paint:
      add(*widget, static_cast<QPaintEvent*>(event)->region());
      break;
    case QEvent::Move: {
      if (widget == m_root || !widget->isVisible()) break;
      QWidget* parent = widget->parentWidget();
      const auto* move = static_cast<QMoveEvent*>(event);
      // Old and new places in the parent's coordinates, e.g. a 10x10 child moved from (0,0) to
      // (20,0) adds (0,0,10,10) and (20,0,10,10).
      const QRegion both = QRegion(QRect(move->oldPos(), widget->size())) + QRect(move->pos(), widget->size());
      if (parent) add(*parent, both);
      break;
    }
    case QEvent::Resize:
      if (widget == m_root) {
        markAll();
      } else if (QWidget* parent = widget->parentWidget(); parent && widget->isVisible()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        add(*parent, QRegion(QRect(widget->pos(), resize->oldSize())) + QRect(widget->pos(), resize->size()));
      }
      break;
    default:  // shown or hidden
      add(*widget, QRegion(widget->rect()));
      break;
  }
  return false;
}

}  // namespace app
