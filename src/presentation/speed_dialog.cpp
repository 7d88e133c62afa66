/*
 * Lets the user pick the card flight speed on a slider from kSlowestSpeed to kFastestSpeed, with a
 * numbered mark under each step. Every change of the slider value is forwarded at once as
 * speedChanged, so the new speed applies while the dialog is still open, and Ok only closes it.
 * showSpeed sets the captions and the current value and opens the dialog window-modal.
 */
#include "presentation/speed_dialog.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "presentation/flight.h"
#include "words/word_table.h"

namespace presentation {

SpeedDialog::SpeedDialog(QWidget* parent, bool dark, double scale) : AuxDialog(parent, dark, scale) {
  setObjectName(QStringLiteral("SpeedDialog"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(px(24), headerHeight() + px(14), px(24), px(16));
  m_text = new QLabel(this);
  m_text->setAlignment(Qt::AlignCenter);
  QFont f = m_text->font();
  f.setPixelSize(px(17));
  f.setBold(true);
  m_text->setFont(f);
  outer->addWidget(m_text);
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setRange(kSlowestSpeed, kFastestSpeed);
  m_slider->setPageStep(1);
  m_slider->setTickPosition(QSlider::TicksBelow);
  m_slider->setTickInterval(1);
  m_slider->setCursor(Cursors::get(CursorKind::Hand));
  outer->addWidget(m_slider);
  auto* marks = new QGridLayout;
  for (int s = kSlowestSpeed; s <= kFastestSpeed; ++s) {
    auto* mark = new QLabel(QString::number(s), this);
    // The end marks align with the slider's ends; the marks between them are centred in their grid
    // columns.
    mark->setAlignment(s == kSlowestSpeed ? Qt::AlignLeft : s == kFastestSpeed ? Qt::AlignRight : Qt::AlignCenter);
    marks->addWidget(mark, 0, s - 1);
  }
  outer->addLayout(marks);
  m_ok = MakeButton(QStringLiteral("Ok"), DialogButtonLook(dark, px(32)), this);
  m_ok->setFixedWidth(px(120));
  m_ok->setCursor(Cursors::get(CursorKind::Hand));
  setDefaultButton(m_ok);
  outer->addSpacing(6);
  outer->addWidget(m_ok, 0, Qt::AlignHCenter);
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
  // This is a signal-to-signal connection: each value the slider takes, by drag, key or click, is
  // re-emitted unchanged.
  connect(m_slider, &QSlider::valueChanged, this, &SpeedDialog::speedChanged);
  setMinimumWidth(px(420));
}

void SpeedDialog::showSpeed(int speed) {
  setHeader(words::Text(words::SpeedCaption));
  m_text->setText(words::Text(words::SpeedText));
  m_ok->setText(words::Text(words::ButtonOk));
  // Blocking the slider's signals until this function returns keeps the initial setValue from
  // emitting speedChanged.
  const QSignalBlocker block(m_slider);
  m_slider->setValue(speed);
  setWindowModality(Qt::WindowModal);
  open();
  m_slider->setFocus();
}

}  // namespace presentation
