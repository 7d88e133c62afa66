/*
 * Implements the base dialog of the auxiliary windows, which paints a gradient header band with
 * the caption and presses its default button on Enter. AnswerDialog builds on it and stays open
 * until takeAnswer records an answer. Colours follow the dark flag, and sizes follow the scale
 * given at construction.
 */
#include "presentation/aux_dialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "presentation/cursors.h"
#include "presentation/drawing.h"
#include "presentation/layout.h"

namespace presentation {

AuxDialog::AuxDialog(QWidget* parent, bool dark, double scale)
    : QDialog(parent), m_dark(dark), m_scale(scale), m_headerHeight(RoundEven(56 * scale)) {
  setCursor(Cursors::get(CursorKind::Arrow));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, dark ? Qt::black : QColor(0xF4, 0xEC, 0xD8));
  pal.setColor(QPalette::WindowText, textColour());
  setPalette(pal);
  // Without auto-fill, the palette's Window colour would not be painted behind the children.
  setAutoFillBackground(true);
}

int AuxDialog::px(double v) const { return RoundEven(v * m_scale); }

QColor AuxDialog::textColour() const { return m_dark ? QColor(0xC8, 0xAF, 0x32) : QColor(0x40, 0x10, 0x10); }

void AuxDialog::setHeader(const QString& caption) {
  m_caption = caption;
  setWindowTitle(caption);
  update();
}

void AuxDialog::paintEvent(QPaintEvent* event) {
  // The base paint runs first, so the band and caption are drawn over the filled background.
  QDialog::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRect band(0, 0, width(), m_headerHeight);
  QLinearGradient g(band.topLeft(), band.bottomLeft());
  if (m_dark) {
    g.setColorAt(0, QColor(0x50, 0x00, 0x80));
    g.setColorAt(1, QColor(0x18, 0x00, 0x28));
  } else {
    g.setColorAt(0, QColor(0xB0, 0x10, 0x10));
    g.setColorAt(1, QColor(0x60, 0x00, 0x00));
  }
  p.fillRect(band, g);
  p.setPen(QPen(QColor(0xC8, 0xAF, 0x32), 2));
  p.drawLine(0, m_headerHeight - 1, width(), m_headerHeight - 1);
  QFont font;
  font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Serif")});
  font.setBold(true);
  font.setPixelSize(px(30));
  // The upper-cased caption shrinks one pixel at a time from 30 scaled pixels, no lower than 12,
  // until it fits the width less 20 px.
  while (font.pixelSize() > 12 &&
         QFontMetrics(font).horizontalAdvance(m_caption.toUpper()) > width() - 20)
    font.setPixelSize(font.pixelSize() - 1);
  p.setFont(font);
  const int y = (m_headerHeight - QFontMetrics(font).height()) / 2;
  ShadowText(p, m_caption.toUpper(), 0, width(), Align::Centre, QColor(0xFF, 0xFF, 0x00), y);
}

}  // namespace presentation

namespace presentation {

void AuxDialog::keyPressEvent(QKeyEvent* event) {
  // Return and Enter click the default button only when one is set and enabled; otherwise
  // QDialog's own handling runs, including Escape calling reject.
  if (m_default && m_default->isEnabled() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    m_default->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

AnswerDialog::AnswerDialog(QWidget* parent, bool dark, double scale) : AuxDialog(parent, dark, scale) {
  // No close box: only an answer ends the dialog.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QLabel* AnswerDialog::makeQuestionLabel() {
  auto* label = new QLabel(this);
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setPixelSize(px(20));
  font.setBold(true);
  label->setFont(font);
  return label;
}

void AnswerDialog::reject() {
  // Escape and every other reject path do nothing until an answer has been taken.
  if (m_answered) QDialog::reject();
}

bool AnswerDialog::takeAnswer() {
  // Returns false on a second answer, so only the first one is acted on.
  if (m_answered) return false;
  m_answered = true;
  accept();
  return true;
}

void AnswerDialog::closeEvent(QCloseEvent* event) {
  if (!m_answered) {
    // Closing the window is refused until an answer exists.
    event->ignore();
    return;
  }
  AuxDialog::closeEvent(event);
}

}  // namespace presentation
