// Every push button of the table and its dialogs is made here, so that the
// whole program changes its buttons in one place: the skinned button in one
// of its colour schemes, with a hover colour for the text.
#pragma once

#include <QColor>
#include <QString>

#include "presentation/button/skin_colours.h"

class QAbstractButton;
class QWidget;

namespace presentation {

struct ButtonLook {
  ButtonScheme scheme = ButtonScheme::Red;
  QColor text = Qt::white;
  QColor hover = QColor(0xFF, 0xFF, 0x00);  // text colour under the mouse
  int height = 30;
};

QAbstractButton* MakeButton(const QString& text, const ButtonLook& look, QWidget* parent);
// Re-applies a look (after a window size or design change).
void StyleButton(QAbstractButton* button, const ButtonLook& look);

// The look of the table's two buttons and of dialog buttons in the light and
// dark designs.
ButtonLook TableButtonLook(int height);
ButtonLook DialogButtonLook(bool dark, int height = 30);

}  // namespace presentation
