/*
 * Builds skinned buttons and applies a ButtonLook to them; the look presets give the table's red
 * buttons and the navy or dark dialog buttons.
 */
#include "presentation/buttons.h"

#include "presentation/button/skinned_button.h"

#include <algorithm>

namespace presentation {

QAbstractButton* MakeButton(const QString& text, const ButtonLook& look, QWidget* parent) {
  auto* button = new SkinnedButton(text, parent);
  QFont font = button->font();
  font.setBold(true);
  // Half the button height, at least 12 pixels: a height of 30 gives 15, and 20 gives 12.
  font.setPixelSize(std::max(12, look.height / 2));
  button->setFont(font);
  StyleButton(button, look);
  return button;
}

void StyleButton(QAbstractButton* button, const ButtonLook& look) {
  auto* skinned = qobject_cast<SkinnedButton*>(button);
  // Buttons of any other type are left as they are.
  if (!skinned) return;
  skinned->setScheme(look.scheme);
  skinned->setPlainTextColour(look.text);
  skinned->setHoverColour(look.hover);
  skinned->setHoverHighlight(true);
  // Only 30, 45 and 60 map to a skin height. Any other height keeps the button's current skin
  // height but still sets its minimum height.
  if (look.height == 30 || look.height == 45 || look.height == 60)
    skinned->setSkinHeight(look.height == 30 ? SkinHeight::Px30 : look.height == 45 ? SkinHeight::Px45 : SkinHeight::Px60);
  skinned->setMinimumHeight(look.height);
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
