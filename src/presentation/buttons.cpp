#include "presentation/buttons.h"

#include <QPushButton>

#include <algorithm>

namespace presentation {

namespace {

// The main colour of a scheme: the red skin recoloured as the skinned button
// would do it.
QColor SchemeColour(ButtonScheme scheme, int r, int g, int b) {
  switch (scheme) {
    case ButtonScheme::Red: return QColor(r, g, b);
    case ButtonScheme::Green: return QColor(g, r, b);
    case ButtonScheme::Blue: return QColor(b, r, r);
    case ButtonScheme::Navy: return QColor(b, g, r);
    case ButtonScheme::Yellow: return QColor(r, r, b);
    case ButtonScheme::Violet: return QColor(r, g, r);
    case ButtonScheme::Orange: {
      if (g < r && b < r) {
        const int nb = int(0.7 * b + 0.5);
        return QColor(r, nb + int(0.4 * (r - nb) + 0.5), nb);
      }
      return QColor(r, g, b);
    }
    case ButtonScheme::Cards: return QColor(int(0.7 * r + 0.5), 0, r);
  }
  return QColor(r, g, b);
}

QString StyleSheet(const ButtonLook& look) {
  const QColor top = SchemeColour(look.scheme, 0xE8, 0xAD, 0xAD);
  const QColor mid = SchemeColour(look.scheme, 0xB0, 0x50, 0x50);
  const QColor low = SchemeColour(look.scheme, 0x88, 0x00, 0x00);
  const QColor bottom = SchemeColour(look.scheme, 0xEE, 0x00, 0x00);
  const QColor edge = SchemeColour(look.scheme, 0x80, 0x00, 0x00);
  const int radius = std::max(4, look.height / 4);
  return QStringLiteral(
             "QPushButton { color: %1; border: 1px solid %2; border-radius: %3px;"
             " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %4, stop:0.45 %5,"
             " stop:0.5 %6, stop:1 %7); padding: 0 6px; }"
             "QPushButton:hover { color: %8; }"
             "QPushButton:pressed { padding: 2px 4px 0 8px; }"
             "QPushButton:disabled { color: #C0C0C0; }"
             "QPushButton:focus { border: 2px solid %8; }")
      .arg(look.text.name(), edge.name())
      .arg(radius)
      .arg(top.name(), mid.name(), low.name(), bottom.name(), look.hover.name());
}

}  // namespace

QAbstractButton* MakeButton(const QString& text, const ButtonLook& look, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setAutoDefault(false);
  QFont font = button->font();
  font.setBold(true);
  font.setPixelSize(std::max(12, look.height / 2));
  button->setFont(font);
  StyleButton(button, look);
  return button;
}

void StyleButton(QAbstractButton* button, const ButtonLook& look) {
  button->setStyleSheet(StyleSheet(look));
  button->setMinimumHeight(look.height);
}

ButtonLook TableButtonLook(int height) {
  ButtonLook look;
  look.scheme = ButtonScheme::Red;
  look.text = Qt::white;
  look.height = height;
  return look;
}

ButtonLook DialogButtonLook(bool dark, int height) {
  ButtonLook look;
  look.height = height;
  if (dark) {
    look.scheme = ButtonScheme::Cards;
    look.text = QColor(0xC8, 0xAF, 0x32);
  } else {
    look.scheme = ButtonScheme::Navy;
    look.text = QColor(0x00, 0xFF, 0xFF);
  }
  return look;
}

}  // namespace presentation
