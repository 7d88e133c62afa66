// SkinnedButton: the skinned push button used by nearly every window.
//
// It paints itself from small glossy red skin pictures (left cap, right cap,
// middle) of the program's resources, recoloured at paint time into one of
// eight colour schemes and optionally lightened towards white. The skin set
// follows the height (29, 44 or 59 pixel pictures); at the three standard
// heights 30, 45 and 60 the classic middle is drawn line by line from fixed
// gradient tables instead of being stretched. `newSkin` switches to the
// second skin family. The text may change colour under the mouse, a disabled button may
// grey its text, the focused button shows a focus mark, and the whole face
// moves one pixel right and down while pressed.
//
// It is an ordinary QAbstractButton: clicked() is raised by the mouse, by
// Space and by Enter/Return while it has the keyboard focus. A double click
// counts as a click. Painting goes to an off-screen image first and is copied
// in one step. Recoloured skins are cached per scheme and lightening for the
// whole program (GUI thread only).
#pragma once

#include "presentation/button/skin_colours.h"

#include <QAbstractButton>
#include <QColor>
#include <QFlags>
#include <QImage>
#include <QPainter>


namespace presentation {

class SkinnedButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class DrawFlag { Pressed = 1, Disabled = 2, Focused = 4 };
  Q_DECLARE_FLAGS(DrawState, DrawFlag)

  explicit SkinnedButton(QWidget* parent = nullptr);
  explicit SkinnedButton(const QString& text, QWidget* parent = nullptr);

  ButtonScheme scheme() const { return m_scheme; }
  void setScheme(ButtonScheme scheme);
  // Text colour while the mouse is over the button; used only with hoverHighlight.
  QColor hoverColour() const { return m_hoverColour; }
  void setHoverColour(const QColor& colour);
  bool hoverHighlight() const { return m_hoverHighlight; }
  void setHoverHighlight(bool on);
  // Silver text while disabled (on by default so a disabled button reads as
  // one); off keeps the text colour.
  bool greyWhenDisabled() const { return m_greyWhenDisabled; }
  void setGreyWhenDisabled(bool on);
  SkinHeight skinHeight() const { return m_skinHeight; }
  // Sets the standard height 30, 45 or 60 and repaints.
  void setSkinHeight(SkinHeight height);
  // Lightening of all skin colours towards white, percent 0..100.
  int lightening() const { return m_lightening; }
  void setLightening(int percent);
  // Whether the focus mark is drawn.
  bool focusMark() const { return m_focusMark; }
  void setFocusMark(bool on);
  // The new skin family.
  bool newSkin() const { return m_newSkin; }
  void setNewSkin(bool on);
  // Text colour (white by default, to read well on the skins).
  QColor plainTextColour() const { return m_plainTextColour; }
  void setPlainTextColour(const QColor& colour);

  bool isMouseInside() const { return m_mouseInside; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;


 signals:
  // Raised after the standard painting, on the button's own painter.
  void drawButton(QPainter* painter, const QRect& rect,
                  presentation::SkinnedButton::DrawState state);
  void mouseEntered();
  void mouseLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void init();
  void paintSkin(QPainter& p) const;
  QRect textRect(bool pressed) const;
  QColor textColour() const;

  ButtonScheme m_scheme = ButtonScheme::Red;
  QColor m_hoverColour = QColor(0xFF, 0xFF, 0x00);
  bool m_hoverHighlight = false;
  bool m_greyWhenDisabled = true;
  SkinHeight m_skinHeight = SkinHeight::Px30;
  int m_lightening = 0;
  bool m_focusMark = true;
  bool m_newSkin = false;
  QColor m_plainTextColour = QColor(0xFF, 0xFF, 0xFF);
  bool m_mouseInside = false;
};

// Switches every skinned button inside `window` (the window itself included
// when it is one) to the new or the classic skin family at once, as the
// "new buttons" setting does.
void SetNewSkinOfButtons(QWidget* window, bool newSkin);

// One skin picture recoloured for a scheme and lightening; cached. Null when
// the resource is missing.
QImage RecolouredSkin(const QString& resource, ButtonScheme scheme, int lightening, bool newSkin);

}  // namespace presentation

Q_DECLARE_OPERATORS_FOR_FLAGS(presentation::SkinnedButton::DrawState)
