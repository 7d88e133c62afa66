/*
 * Builds a modal wait window with four text lines, a busy bar and Ok/Cancel buttons. begin()
 * resets it for a new wait and starts a one-second timer that polls the owner's failed callback;
 * secondJoined() switches the buttons over. Ok, Cancel, the title bar's close and Escape all go
 * through stop(), which halts the timer and the bar, then hide the window and emit a signal;
 * finish() does the same silently.
 */
#include "presentation/peer_wait_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "words/word_table.h"

namespace presentation {

PeerWaitDialog::PeerWaitDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PeerWaitDialog"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  // The four labels fill m_lines in order, so index 0 is the first line and 1 the second player's
  // line.
  for (QLabel*& line : m_lines) {
    line = new QLabel(this);
    layout->addWidget(line);
  }
  m_lines[0]->setObjectName(QStringLiteral("firstLine"));
  m_lines[1]->setObjectName(QStringLiteral("secondLine"));
  QFont bold = m_lines[0]->font();
  bold.setBold(true);
  m_lines[0]->setFont(bold);
  m_animation = new QProgressBar(this);
  m_animation->setTextVisible(false);
  m_animation->setMaximumHeight(12);
  layout->addWidget(m_animation);
  auto* buttons = new QHBoxLayout;
  m_ok = new QPushButton(this);
  m_cancel = new QPushButton(this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_cancel->setObjectName(QStringLiteral("cancel"));
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  setMinimumWidth(380);

  m_timer.setInterval(1000);
  connect(&m_timer, &QTimer::timeout, this, &PeerWaitDialog::tick);
  // Stops the timer first so tick() cannot change the text after the window is gone.
  connect(m_ok, &QPushButton::clicked, this, [this] {
    stop();
    hide();
    emit okPressed();
  });
  connect(m_cancel, &QPushButton::clicked, this, &PeerWaitDialog::reject);
}

void PeerWaitDialog::begin(const QString& firstLine, std::function<bool()> failed) {
  setWindowTitle(words::Text(words::WaitCaption));
  m_ok->setText(words::Text(words::ButtonOk));
  m_cancel->setText(words::Text(words::ButtonCancel));
  m_lines[0]->setText(firstLine);
  m_lines[1]->setText(words::Text(words::WaitSecondJoined));
  m_lines[2]->setText(words::Text(words::WaitThirdJoined));
  m_lines[3]->setText(words::Text(words::WaitFourthJoined));
  for (int i = 1; i < 4; ++i) m_lines[i]->hide();
  m_ok->setEnabled(false);
  m_cancel->setEnabled(true);
  m_failed = std::move(failed);
  // A range of 0..0 makes QProgressBar show its busy animation; stop() sets a real range to end
  // it.
  m_animation->setRange(0, 0);  // runs while busy
  m_timer.start();
}

void PeerWaitDialog::secondJoined() {
  m_lines[1]->show();
  m_ok->setEnabled(true);
  m_cancel->setEnabled(false);
  m_ok->setFocus();
}

void PeerWaitDialog::tick() {
  // The timer keeps running after a failure, so the first line is set again each second while the
  // callback stays true.
  if (m_failed && m_failed()) m_lines[0]->setText(words::Text(words::WaitNoGames));
}

void PeerWaitDialog::stop() {
  m_timer.stop();
  // A range of 0..1 at value 0 shows an empty, still bar.
  m_animation->setRange(0, 1);
  m_animation->setValue(0);
}

void PeerWaitDialog::finish() {
  stop();
  hide();
}

void PeerWaitDialog::reject() {
  // The title bar's close and Escape count as "Cancel", but not once the
  // peer is in and only "Ok" is offered.
  if (!m_cancel->isEnabled()) return;
  stop();
  hide();
  emit cancelPressed();
}

QString PeerWaitDialog::firstLine() const { return m_lines[0]->text(); }
// isHidden() reports only an explicit hide, so the answer holds even while the dialog itself is
// not shown.
bool PeerWaitDialog::secondLineShown() const { return !m_lines[1]->isHidden(); }

}  // namespace presentation
