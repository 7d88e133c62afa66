// The speed window: a track bar 1..6 that sets the card flight speed at
// once; "Ok" or closing ends it.
#pragma once

#include "presentation/aux_dialog.h"

class QSlider;
class QLabel;
class QAbstractButton;

namespace presentation {

class SpeedDialog : public AuxDialog {
  Q_OBJECT
 public:
  explicit SpeedDialog(QWidget* parent, bool dark = false, double scale = 1.0);
  void showSpeed(int speed);
  QSlider* slider() const { return m_slider; }

 signals:
  void speedChanged(int speed);

 private:
  QSlider* m_slider = nullptr;
  QLabel* m_text = nullptr;
  QAbstractButton* m_ok = nullptr;
};

}  // namespace presentation
