/*
 * Assembles a name row, the embedded DuoFields, a hidden red message line and OK / Cancel.
 * prepare() resets the texts and values before each opening. OK asks the fields to check
 * themselves and either shows the error or emits confirmed without closing, so the owner decides
 * what follows. Any edit of the name or of the fields hides the message.
 */
#include "presentation/duo_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "duo/address.h"
#include "words/word_table.h"

namespace presentation {

DuoDialog::DuoDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DuoDialog"));
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  m_nameLabel = new QLabel(this);
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("name"));
  // Typing is capped here, and prepare() applies the same cap to a preset name.
  m_name->setMaxLength(duo::MaxNetworkNameLength);
  nameRow->addWidget(m_nameLabel);
  nameRow->addWidget(m_name);
  layout->addLayout(nameRow);
  m_fields = new DuoFields(this);
  layout->addWidget(m_fields);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("message"));
  m_message->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
  m_message->hide();
  layout->addWidget(m_message);
  auto* buttons = new QHBoxLayout;
  m_ok = new QPushButton(this);
  m_cancel = new QPushButton(this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  connect(m_ok, &QPushButton::clicked, this, &DuoDialog::onOk);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A shown message goes away as soon as the user changes any field or the name.
  connect(m_fields, &DuoFields::edited, m_message, &QLabel::hide);
  connect(m_name, &QLineEdit::textEdited, m_message, &QLabel::hide);
}

void DuoDialog::prepare(const QString& name, const QString& storedAddress, const QString& storedPort) {
  // Its own title: the player dialog is the one that says "Welcome!".
  setWindowTitle(words::Text(words::NetworkGame));
  m_nameLabel->setText(words::Text(words::DuoNamePrompt));
  m_ok->setText(words::Text(words::ButtonOk));
  m_cancel->setText(words::Text(words::ButtonCancel));
  m_fields->retranslate();
  // Trimmed before the cut, so leading or trailing spaces do not use up the length limit.
  m_name->setText(name.trimmed().left(duo::MaxNetworkNameLength));
  m_fields->setStored(storedAddress, storedPort);
  m_message->hide();
}

QString DuoDialog::playerName() const { return m_name->text().trimmed(); }

void DuoDialog::showMessage(const QString& text) {
  m_message->setText(text);
  m_message->show();
}

// Empty while the line is hidden, even though the label may still hold an earlier text.
QString DuoDialog::message() const { return m_message->isHidden() ? QString() : m_message->text(); }

// Never calls accept(): the dialog stays open after confirmed so the owner can still show a
// connection message.
void DuoDialog::onOk() {
  const QString error = m_fields->check();
  if (!error.isEmpty()) {
    showMessage(error);
    return;
  }
  emit confirmed();
}

}  // namespace presentation
