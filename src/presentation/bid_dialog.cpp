/*
 * Runs the bid question of a deal as a window-modal dialog. The constructor lays out the question,
 * two optional note lines and a row of nine digit buttons between two BidArrow widgets. ask() sets
 * the card limit, the arrow direction and the notes, starts one timer that steps both arrows, and
 * opens the dialog. Clicks, digit keys and Enter all go through choose(), which passes only an
 * enabled value and only once per question; the bid leaves by bidChosen, and finishing stops the
 * arrows.
 */
#include "presentation/bid_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "words/word_table.h"

namespace presentation {

// An arrow that moves in its direction: the eight frames of the program's
// arrow strip, or a gold arrow drawn bobbing when the strip is missing.
class BidArrow : public QWidget {
 public:
  // A strip that fails to load stays a null pixmap, and paintEvent then draws the gold arrow
  // instead.
  BidArrow(QWidget* parent, QSize size) : QWidget(parent) {
    setFixedSize(size);
    m_up.load(QStringLiteral(":/art/table/ZakazUp.png"));
    m_down.load(QStringLiteral(":/art/table/ZakazDown.png"));
  }
  void setRising(bool rising) {
    m_rising = rising;
    update();
  }
  void step() {
    // The phase runs 0..15 and wraps; at the dialog's 60 ms interval one lap takes 16 × 60 = 960
    // ms.
    m_phase = (m_phase + 1) % 16;
    update();
  }
  void rest() {
    m_phase = 0;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& strip = m_rising ? m_up : m_down;
    if (!strip.isNull()) {
      const int frames = 8;
      const int fw = strip.width() / frames;
      // Each frame is shown for two steps: phase 5 gives frame 5 / 2 = 2, cut from x = 2 × fw,
      // where fw is an eighth of the strip width.
      const QRect source((m_phase / 2 % frames) * fw, 0, fw, strip.height());
      const QSize size = QSize(fw, strip.height()).scaled(this->size(), Qt::KeepAspectRatio);
      p.drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), strip, source);
      return;
    }
    // Over the 16 phases the sine makes one full cycle. The offset is applied before scale(), so
    // it is up to 5 widget pixels, and it is negated when rising so that the arrow bobs upwards
    // first.
    const double bob = 5 * std::sin(m_phase * 3.14159265 / 8);
    p.translate(width() / 2.0, height() / 2.0 + (m_rising ? -bob : bob));
    // The path is designed in a 40 × 64 box centred on the origin; the falling arrow is the same
    // path turned 180°.
    p.scale(width() / 40.0, height() / 64.0);
    if (!m_rising) p.rotate(180);
    QPainterPath arrow;
    arrow.moveTo(0, -26);
    arrow.lineTo(16, -6);
    arrow.lineTo(6, -6);
    arrow.lineTo(6, 24);
    arrow.lineTo(-6, 24);
    arrow.lineTo(-6, -6);
    arrow.lineTo(-16, -6);
    arrow.closeSubpath();
    QLinearGradient g(-16, 0, 16, 0);
    g.setColorAt(0, QColor(0xFF, 0xE0, 0x60));
    g.setColorAt(1, QColor(0xB0, 0x80, 0x10));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x60, 0x40, 0x00), 1.5));
    p.drawPath(arrow);
  }

 private:
  bool m_rising = true;
  int m_phase = 0;
  QPixmap m_up;
  QPixmap m_down;
};

BidDialog::BidDialog(QWidget* parent, bool dark, double scale) : AnswerDialog(parent, dark, scale) {
  setObjectName(QStringLiteral("BidDialog"));
  auto* outer = new QVBoxLayout(this);
  // The top margin adds the header band's height, so the content starts below the painted header.
  outer->setContentsMargins(px(16), headerHeight() + px(12), px(16), px(16));
  outer->setSpacing(px(12));
  // The question and its notes stay close together: the dialog must fit
  // between the opponent's strip and the user's hand in the small window.
  auto* lines = new QVBoxLayout;
  lines->setSpacing(px(2));
  outer->addLayout(lines);
  m_label = makeQuestionLabel();
  lines->addWidget(m_label);
  m_otherBid = makeQuestionLabel();
  m_otherBid->setObjectName(QStringLiteral("otherBid"));
  m_otherBid->setStyleSheet(dark ? QStringLiteral("color: #7FB2FF;") : QStringLiteral("color: #1030B0;"));
  lines->addWidget(m_otherBid);
  m_blindNote = makeQuestionLabel();
  m_blindNote->setObjectName(QStringLiteral("blindNote"));
  m_blindNote->setWordWrap(true);
  QFont noteFont = m_blindNote->font();
  noteFont.setPixelSize(px(16));
  m_blindNote->setFont(noteFont);
  m_blindNote->setStyleSheet(dark ? QStringLiteral("color: #FF7060;") : QStringLiteral("color: #B00000;"));
  lines->addWidget(m_blindNote);

  auto* row = new QHBoxLayout;
  row->setSpacing(px(6));
  m_arrows[0] = new BidArrow(this, QSize(px(40), px(64)));
  row->addWidget(m_arrows[0]);
  // All nine buttons start disabled; ask() enables the ones up to the card count.
  for (int k = 0; k <= 8; ++k) {
    QAbstractButton* b = MakeButton(QString::number(k), DialogButtonLook(dark, px(44)), this);
    b->setObjectName(QStringLiteral("bid%1").arg(k));
    b->setFixedSize(px(44), px(44));
    QFont bf = b->font();
    bf.setPixelSize(px(22));
    bf.setBold(true);
    b->setFont(bf);
    b->setCursor(Cursors::get(CursorKind::Hand));
    b->setEnabled(false);
    connect(b, &QAbstractButton::clicked, this, [this, k] { choose(k); });
    // Following focus across the application keeps m_selected on whichever bid button gains focus,
    // by Tab, mouse or arrow key, so Enter bids what is focused.
    connect(qApp, &QApplication::focusChanged, this, [this, b, k](QWidget*, QWidget* now) {
      if (now == b) m_selected = k;
    });
    m_buttons[k] = b;
    row->addWidget(b);
  }
  m_arrows[1] = new BidArrow(this, QSize(px(40), px(64)));
  row->addWidget(m_arrows[1]);
  outer->addLayout(row);

  m_animation.setInterval(60);
  connect(&m_animation, &QTimer::timeout, this, [this] {
    for (BidArrow* a : m_arrows) a->step();
  });
  // However the dialog closes, the timer stops and both arrows return to phase 0, so the next
  // ask() starts from the same frame.
  connect(this, &QDialog::finished, this, [this] {
    m_animation.stop();
    for (BidArrow* a : m_arrows) a->rest();
  });
  retranslate();
}

void BidDialog::retranslate() {
  setHeader(words::Text(words::BidCaption));
  m_label->setText(words::Text(words::BidLabel));
  m_blindNote->setText(words::Text(words::BlindBidNote));
}

QString BidDialog::otherBidShown() const { return m_otherBid->isHidden() ? QString() : m_otherBid->text(); }

bool BidDialog::blindShown() const { return !m_blindNote->isHidden(); }

void BidDialog::ask(int cards, int deal, const QString& otherBid, bool blind) {
  // The texts are re-read on each call so that a change of language shows; adjustSize() follows
  // the visibility changes so the dialog fits the optional lines.
  retranslate();
  m_otherBid->setText(otherBid);
  m_otherBid->setVisible(!otherBid.isEmpty());
  m_blindNote->setVisible(blind);
  adjustSize();
  m_cards = cards;
  awaitAnswer();
  // A deal of 8 or less points the arrows up; deal 9 points them down.
  m_rising = deal <= 8;
  // With cards = 3, buttons 0..3 are enabled and 4..8 stay disabled.
  for (int k = 0; k <= 8; ++k) m_buttons[k]->setEnabled(k <= cards);
  for (BidArrow* a : m_arrows) a->setRising(m_rising);
  m_animation.start();
  m_selected = 0;
  setWindowModality(Qt::WindowModal);
  open();
  m_buttons[0]->setFocus();
}

void BidDialog::choose(int k) {
  // A value above the card count is dropped without using up the answer; takeAnswer() turns a
  // second click or key after the answer into a no-op.
  if (k < 0 || k > m_cards || !takeAnswer()) return;
  emit bidChosen(k);
}

void BidDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Only keys 0..8 bid; any other key falls through to the base handling.
  if (key >= Qt::Key_0 && key <= Qt::Key_8) {
    choose(key - Qt::Key_0);
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    choose(m_selected);
    return;
  }
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    // The clamp keeps the selection on enabled buttons: with m_cards = 3, Right from 3 stays on 3.
    m_selected = std::clamp(m_selected + (key == Qt::Key_Left ? -1 : 1), 0, m_cards);
    m_buttons[m_selected]->setFocus();
    return;
  }
  AuxDialog::keyPressEvent(event);
}

}  // namespace presentation
