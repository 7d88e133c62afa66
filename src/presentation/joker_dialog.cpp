/*
 * Asks whether the six of clubs plays as the greatest trump or as the plain six. The constructor
 * builds a question label and two bold buttons, and ask() fills in their captions and opens the
 * dialog window-modally. A click, Enter or a key matching a caption's first letter all end in
 * choose(), which emits sixChosen only when takeAnswer() returns true. An application-wide focus
 * watcher keeps m_selected equal to the mode of whichever button holds the focus, so Enter answers
 * for that button.
 */
#include "presentation/joker_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "words/word_table.h"

namespace presentation {

JokerDialog::JokerDialog(QWidget* parent, bool dark, double scale) : AnswerDialog(parent, dark, scale) {
  setObjectName(QStringLiteral("JokerDialog"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(px(20), headerHeight() + px(12), px(20), px(18));
  outer->setSpacing(px(14));
  m_label = makeQuestionLabel();
  outer->addWidget(m_label);
  auto* row = new QHBoxLayout;
  row->setSpacing(px(12));
  m_trump = MakeButton(QString(), DialogButtonLook(dark, px(36)), this);
  m_six = MakeButton(QString(), DialogButtonLook(dark, px(36)), this);
  m_trump->setObjectName(QStringLiteral("sixTrump"));
  m_six->setObjectName(QStringLiteral("sixPlain"));
  for (QAbstractButton* b : {m_trump, m_six}) {
    QFont bf = b->font();
    bf.setPixelSize(px(18));
    bf.setBold(true);
    b->setFont(bf);
    b->setMinimumWidth(px(250));
    b->setCursor(Cursors::get(CursorKind::Hand));
    row->addWidget(b);
  }
  outer->addLayout(row);
  connect(m_trump, &QAbstractButton::clicked, this, [this] { choose(1); });
  // The watcher hears every focus change in the application, so its connection is kept to be cut
  // in the destructor; focus moving to any other widget leaves m_selected unchanged.
  m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == m_trump) m_selected = 1;
    if (now == m_six) m_selected = 0;
  });
  connect(m_six, &QAbstractButton::clicked, this, [this] { choose(0); });
}

JokerDialog::~JokerDialog() { disconnect(m_focusWatch); }

void JokerDialog::ask() {
  setHeader(words::Text(words::SixCaption));
  m_label->setText(words::Text(words::SixLabel));
  m_trump->setText(words::Text(words::SixAsTrumpButton));
  m_six->setText(words::Text(words::SixAsSixButton));
  awaitAnswer();
  // Each ask() resets Enter's default to the trump button, matching the focus it gets once the
  // dialog is open.
  m_selected = 1;
  setWindowModality(Qt::WindowModal);
  open();
  m_trump->setFocus();
}

void JokerDialog::choose(int mode) {
  // When takeAnswer() returns false, the choice is dropped and nothing is emitted.
  if (!takeAnswer()) return;
  emit sixChosen(mode);
}

void JokerDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      // Left always means trump and Right the six, wherever the focus was; the focus move also
      // fires the watcher, which writes the same value.
      m_selected = event->key() == Qt::Key_Left ? 1 : 0;
      (m_selected == 1 ? m_trump : m_six)->setFocus();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      choose(m_selected);
      return;
    default:
      break;
  }
  // Typed text is lower-cased and captions are trimmed and lower-cased, so Shift+S matches a
  // caption " Six" and gives choose(0).
  const QString typed = event->text().toLower();
  if (!typed.isEmpty()) {
    const QChar c = typed.at(0);
    const QString trump = m_trump->text().trimmed().toLower();
    const QString six = m_six->text().trimmed().toLower();
    // When both captions share a first letter, the first button wins.
    if (!trump.isEmpty() && trump.at(0) == c) {
      choose(1);
      return;
    }
    if (!six.isEmpty() && six.at(0) == c) {
      choose(0);
      return;
    }
  }
  // Any other key, or a letter matching neither caption, goes to AuxDialog's handler.
  AuxDialog::keyPressEvent(event);
}

}  // namespace presentation
