/*
 * Paints the skinned push button and shares its recoloured pictures across the program.
 * RecolouredSkin loads a skin picture, recolours it through RecolourPixel and caches it. paintSkin
 * draws the two caps and the middle from those pictures or, for classic skins at standard heights,
 * line by line from ButtonGradient. paintEvent composes the skin off screen, copies it shifted
 * while pressed, adds the text, lets drawButton listeners paint and draws the focus mark last. The
 * setters store and repaint; enter and leave keep m_mouseInside for the hover colour.
 */
#include "presentation/button/skinned_button.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>

namespace presentation {

QImage RecolouredSkin(const QString& resource, ButtonScheme scheme, int lightening, bool newSkin) {
  // The key covers every argument, and entries are never removed, so each combination is
  // recoloured once per run.
  static QHash<QString, QImage> cache;
  const QString key = QStringLiteral("%1|%2|%3|%4")
                          .arg(resource)
                          .arg(static_cast<int>(scheme))
                          .arg(lightening)
                          .arg(newSkin ? 1 : 0);
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;

  // A missing resource gives a null image, which is cached too, so the load is not retried on
  // every paint.
  QImage img(resource);
  if (!img.isNull()) {
    // ARGB32 holds unpremultiplied values, so scan lines can be read as QRgb and RecolourPixel
    // sees the true colours.
    img = img.convertToFormat(QImage::Format_ARGB32);
    // Red at zero lightening is the identity in RecolourPixel, so the per-pixel pass is skipped.
    if (scheme != ButtonScheme::Red || lightening != 0) {
      for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) line[x] = RecolourPixel(line[x], scheme, lightening, newSkin);
      }
    }
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  cache.insert(key, img);
  return img;
}

void SetNewSkinOfButtons(QWidget* window, bool newSkin) {
  if (!window) return;
  // findChildren does not return the object it is called on, so a window that is itself a button
  // is handled first; the search covers all descendants.
  if (auto* self = qobject_cast<SkinnedButton*>(window)) self->setNewSkin(newSkin);
  const auto buttons = window->findChildren<SkinnedButton*>();
  for (SkinnedButton* b : buttons) b->setNewSkin(newSkin);
}

SkinnedButton::SkinnedButton(QWidget* parent) : QAbstractButton(parent) { init(); }

SkinnedButton::SkinnedButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  init();
}

void SkinnedButton::init() {
  setFocusPolicy(Qt::StrongFocus);
  // Hover events make Qt repaint as the mouse crosses the button; StrongFocus lets Tab and a click
  // give it focus.
  setAttribute(Qt::WA_Hover);
  // The skin's rounded ends show what lies under the button.
  setAttribute(Qt::WA_NoSystemBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // 100 × 30 matches the default Px30 height and sizeHint's minimum width.
  resize(100, 30);
}

void SkinnedButton::setScheme(ButtonScheme scheme) {
  m_scheme = scheme;
  update();
}

void SkinnedButton::setHoverColour(const QColor& colour) {
  m_hoverColour = colour;
  update();
}

void SkinnedButton::setHoverHighlight(bool on) {
  m_hoverHighlight = on;
  update();
}

void SkinnedButton::setGreyWhenDisabled(bool on) {
  m_greyWhenDisabled = on;
  update();
}

void SkinnedButton::setSkinHeight(SkinHeight height) {
  m_skinHeight = height;
  // Only the height changes; updateGeometry makes layouts re-read sizeHint, whose height follows
  // m_skinHeight.
  const int px = height == SkinHeight::Px30 ? 30 : height == SkinHeight::Px45 ? 45 : 60;
  resize(width(), px);
  updateGeometry();
  update();
}

void SkinnedButton::setLightening(int percent) {
  m_lightening = qBound(0, percent, 100);
  update();
}

void SkinnedButton::setFocusMark(bool on) {
  m_focusMark = on;
  update();
}

void SkinnedButton::setNewSkin(bool on) {
  m_newSkin = on;
  update();
}

void SkinnedButton::setPlainTextColour(const QColor& colour) {
  m_plainTextColour = colour;
  update();
}

QSize SkinnedButton::sizeHint() const {
  const int h = m_skinHeight == SkinHeight::Px30 ? 30 : m_skinHeight == SkinHeight::Px45 ? 45 : 60;
  const QFontMetrics fm(font());
  // Text width plus both caps plus 16, never below 100: a 40-pixel caption at height 30 gives 40 +
  // 16 + 16 = 72, so 100.
  const int w = fm.horizontalAdvance(text()) + 2 * SkinCapWidth(h) + 16;
  return QSize(qMax(100, w), h);
}

QSize SkinnedButton::minimumSizeHint() const {
  const QSize s = sizeHint();
  // The minimum width is the two caps plus 4, e.g. 2 × 8 + 4 = 20 at height 30, unless sizeHint is
  // already narrower.
  return QSize(qMin(s.width(), 2 * SkinCapWidth(s.height()) + 4), s.height());
}

void SkinnedButton::paintSkin(QPainter& p) const {
  const int w = width(), h = height();
  if (w < 4 || h < 4) return;
  const int capW = SkinCapWidth(h);
  const int base = SkinCapBase(h);
  const bool standard = IsStandardHeight(h);
  // The skin covers rows 0..h - 2; the bottom row stays transparent.
  const int skinH = h - 1;

  auto drawCap = [&](char part, const QRect& target) {
    const QImage img = RecolouredSkin(SkinResource(h, m_newSkin, part), m_scheme, m_lightening, m_newSkin);
    if (img.isNull() || target.width() <= 0) return;
    if (standard)
      p.drawImage(target, img);
    else
      p.drawImage(target.topLeft(),
                  img.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  };
  drawCap('L', QRect(0, 0, capW, skinH));
  // The right cap ends one pixel short of the right edge, matching the middle's line width below.
  drawCap('R', QRect(w - capW - 1, 0, capW, skinH));

  // Stretched middle pictures serve every non-standard height, the Cards scheme and the new skin;
  // only classic non-Cards buttons at 30, 45 or 60 use the tables.
  if (!standard || m_scheme == ButtonScheme::Cards || m_newSkin) {
    const QImage mid = RecolouredSkin(SkinResource(h, m_newSkin, '2'), m_scheme, m_lightening, m_newSkin);
    const QRect target(capW, 0, w - 2 * capW, skinH);
    if (!mid.isNull() && target.width() > 0) {
      p.save();
      // Only a change of height needs filtering; a sideways stretch of the
      // identical columns is exact without it.
      p.setRenderHint(QPainter::SmoothPixmapTransform, mid.height() != skinH);
      p.drawImage(target, mid);
      p.restore();
    }
  } else {
    // The classic middle at a standard height: one table colour per line.
    const std::vector<QRgb>& table = ButtonGradient(h);
    // At the standard heights the cap width equals the base (8, 13 or 17), so the lines run
    // exactly from the left cap to the right cap, and the table's h - 1 entries match the skin
    // rows.
    const int lineWidth = w - 2 * base - 1;
    if (lineWidth > 0) {
      for (int y = 0; y < skinH && y < static_cast<int>(table.size()); ++y)
        p.fillRect(QRect(base, y, lineWidth, 1),
                   QColor::fromRgb(RecolourPixel(table[y], m_scheme, m_lightening, false)));
    }
  }
}

QRect SkinnedButton::textRect(bool pressed) const {
  // The new skin's text area is one pixel taller, which moves the centred text half a pixel down;
  // pressed text moves with the face by (1, 1).
  QRect r(0, 0, width(), height() + (m_newSkin ? 1 : 0));
  if (pressed) r.translate(1, 1);
  return r;
}

QColor SkinnedButton::textColour() const {
  // Grey outranks hover, and hover applies only to an enabled button under the mouse.
  if (!isEnabled() && m_greyWhenDisabled) return QColor(0xC0, 0xC0, 0xC0);
  if (m_mouseInside && m_hoverHighlight && isEnabled()) return m_hoverColour;
  return m_plainTextColour;
}

void SkinnedButton::paintEvent(QPaintEvent*) {
  const bool pressed = isDown();
  DrawState state;
  if (pressed) state |= DrawFlag::Pressed;
  if (!isEnabled()) state |= DrawFlag::Disabled;
  if (hasFocus()) state |= DrawFlag::Focused;

  // The skin goes to an off-screen picture, copied in one step so that a
  // pressed button moves as a whole.
  QImage face(size(), QImage::Format_ARGB32_Premultiplied);
  // The transparent fill lets the rounded ends show the background once the face is copied.
  face.fill(Qt::transparent);
  {
    QPainter fp(&face);
    paintSkin(fp);
  }

  QPainter p(this);
  p.drawImage(pressed ? QPoint(1, 1) : QPoint(0, 0), face);

  // A caption broken on purpose keeps its lines.
  const int align = Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextShowMnemonic |
                    (text().contains(QLatin1Char('\n')) ? 0 : Qt::TextSingleLine);
  p.setFont(font());
  p.setPen(textColour());
  p.drawText(textRect(pressed), align, text());

  // Listeners paint after the text and before the focus mark, on the unshifted widget rectangle.
  emit drawButton(&p, rect(), state);

  if (hasFocus() && m_focusMark) {
    const int w = width(), h = height();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_newSkin) {
      const FocusDots dots = NewSkinFocusDots(h);
      // The dots are centred on the h - 1 skin rows: at height 30 the diameter is 4 and y = (29 -
      // 4) / 2 = 12.5.
      const double y = (h - 1 - dots.diameter) / 2.0;
      p.setPen(Qt::NoPen);
      p.setBrush(NewSkinFocusColour(m_scheme));
      p.drawEllipse(QRectF(dots.inset, y, dots.diameter, dots.diameter));
      p.drawEllipse(QRectF(w - dots.inset - dots.diameter, y, dots.diameter, dots.diameter));
    } else {
      const FocusFrame f = ClassicFocusFrame(w, h);
      p.setPen(QPen(ClassicFocusColour(m_scheme), 1));
      p.setBrush(Qt::NoBrush);
      // The half-pixel offset puts the 1-pixel pen on pixel centres: at height 30 the frame starts
      // at (7.5, 4.5), measures w - 15 by 21 and has a corner radius of 3.5. The mark does not
      // shift when pressed.
      const QRectF r(f.dx + 0.5, f.dy + 0.5, w - 2 * f.dx - 1, h - 1 - 2 * f.dy);
      p.drawRoundedRect(r, f.corner / 2.0, f.corner / 2.0);
    }
  }
}

void SkinnedButton::enterEvent(QEnterEvent* event) {
  m_mouseInside = true;
  update();
  // The repaint picks up the hover text colour; the base handler still runs after the signal.
  emit mouseEntered();
  QAbstractButton::enterEvent(event);
}

void SkinnedButton::leaveEvent(QEvent* event) {
  m_mouseInside = false;
  update();
  emit mouseLeft();
  QAbstractButton::leaveEvent(event);
}

void SkinnedButton::keyPressEvent(QKeyEvent* event) {
  // Keypad Enter carries KeypadModifier, which is masked out; any other modifier sends the key on
  // to the base handling.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // animateClick shows the press and then emits clicked. Auto-repeats are ignored so that a held
    // key clicks once, and accepting the event keeps it from reaching the parent dialog.
    if (!event->isAutoRepeat()) animateClick();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace presentation
