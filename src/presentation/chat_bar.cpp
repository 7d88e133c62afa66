/*
 * Lays out a line edit and a square send button under the message box. It emits lineSent for a
 * non-empty line while chat is enabled. An event filter on the send button reports that button's
 * focus changes and the printable text typed on it.
 */
#include "presentation/chat_bar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "duo/codec.h"
#include "presentation/layout.h"
#include "words/word_table.h"

namespace presentation {

ChatBar::ChatBar(QWidget* parent) : QWidget(parent) {
  m_field = new QLineEdit(this);
  m_field->setObjectName(QStringLiteral("chatField"));
  m_field->setMaxLength(duo::MaxChatBytes);
  m_send = new QPushButton(QStringLiteral("\u00BB"), this);
  m_send->setObjectName(QStringLiteral("chatSend"));
  m_send->setToolTip(words::Text(words::ChatSend));
  m_send->setFocusPolicy(Qt::StrongFocus);
  m_send->installEventFilter(this);
  connect(m_field, &QLineEdit::returnPressed, this, &ChatBar::send);
  connect(m_send, &QPushButton::clicked, this, &ChatBar::send);
  // Starts disabled until the owner enables it.
  setChatEnabled(false);
}

void ChatBar::place(const QRect& memo, double k) {
  const int side = RoundEven(35 * k);
  const int gap = RoundEven(3 * k);
  setGeometry(memo.left(), memo.bottom() + 1 + gap, memo.width(), side);
  // The field is centred vertically in the bar and leaves room on its right for the gap and the
  // square button.
  m_field->setGeometry(0, (side - m_field->sizeHint().height()) / 2, memo.width() - side - gap,
                       m_field->sizeHint().height());
  m_send->setGeometry(memo.width() - side, 0, side, side);
}

void ChatBar::setChatEnabled(bool on) {
  m_field->setEnabled(on);
  m_send->setEnabled(on);
}

bool ChatBar::chatEnabled() const { return m_field->isEnabled(); }

void ChatBar::clearField() { m_field->clear(); }

void ChatBar::send() {
  const QString line = m_field->text();
  // Nothing is sent from an empty field or while chat is disabled, and the field is cleared before
  // the signal goes out.
  if (line.isEmpty() || !chatEnabled()) return;
  m_field->clear();
  emit lineSent(line);
}

bool ChatBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_send) {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut: emit sendFocusChanged(); break;
      case QEvent::KeyPress: {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only text whose first character is printable is reported, so keys such as the arrows or
        // Tab are not.
        if (!text.isEmpty() && text.at(0).isPrint()) emit keyTypedOnSend(text);
        break;
      }
      default: break;
    }
  }
  // The filter never consumes the event, so the button still gets its focus and key events.
  return QWidget::eventFilter(watched, event);
}

}  // namespace presentation
