/*
 * Holds the role radio pair, the address and port fields, and the own-address button with six
 * read-only boxes. The role drives the address field: as host it is disabled and empty, as guest
 * it is enabled and refilled from the stored address. Every edit is filtered against the stored
 * value, may update it, and emits edited. check() is run by the dialog on OK. The stored values
 * start from the duo defaults until setStored replaces them.
 */
#include "presentation/duo_fields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "duo/address.h"
#include "words/word_table.h"

namespace presentation {

DuoFields::DuoFields(QWidget* parent)
    : QWidget(parent), m_storedAddress(duo::DefaultPeerAddress), m_storedPort(duo::DefaultPeerPort) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  m_group = new QGroupBox(this);
  auto* roles = new QVBoxLayout(m_group);
  m_host = new QRadioButton(m_group);
  m_guest = new QRadioButton(m_group);
  m_host->setObjectName(QStringLiteral("hostItem"));
  m_guest->setObjectName(QStringLiteral("guestItem"));
  roles->addWidget(m_host);
  roles->addWidget(m_guest);
  layout->addWidget(m_group);

  auto* grid = new QGridLayout;
  m_addressLabel = new QLabel(this);
  m_address = new QLineEdit(this);
  m_address->setObjectName(QStringLiteral("address"));
  m_address->setMaxLength(duo::MaxAddressLength);
  m_portLabel = new QLabel(this);
  m_port = new QLineEdit(this);
  m_port->setObjectName(QStringLiteral("port"));
  m_port->setMaxLength(duo::MaxPortLength);
  grid->addWidget(m_addressLabel, 0, 0);
  grid->addWidget(m_address, 0, 1);
  grid->addWidget(m_portLabel, 1, 0);
  grid->addWidget(m_port, 1, 1);
  layout->addLayout(grid);

  m_ownButton = new QPushButton(this);
  m_ownButton->setObjectName(QStringLiteral("ownAddresses"));
  layout->addWidget(m_ownButton);
  auto* boxes = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    m_boxes[i] = new QLineEdit(this);
    m_boxes[i]->setReadOnly(true);
    m_boxes[i]->hide();
    // Six boxes laid out in two rows of three.
    boxes->addWidget(m_boxes[i], i / 3, i % 3);
  }
  layout->addLayout(boxes);

  // Only the host button is connected. In a radio pair, picking guest also toggles host off, so
  // this one signal covers both roles.
  connect(m_host, &QRadioButton::toggled, this, [this](bool on) { setRole(on ? 1 : 2); });
  connect(m_address, &QLineEdit::textEdited, this, &DuoFields::onAddressEdited);
  connect(m_port, &QLineEdit::textEdited, this, &DuoFields::onPortEdited);
  // Asks for at most five addresses, leaving the sixth box for the loopback address.
  connect(m_ownButton, &QPushButton::clicked, this, [this] { showOwnAddresses(duo::LocalAddresses(5)); });
  retranslate();
  // Lays out the opening state: host selected and the address empty.
  setStored(m_storedAddress, m_storedPort);
}

void DuoFields::retranslate() {
  m_group->setTitle(words::Text(words::DuoRoleGroup));
  m_host->setText(words::Text(words::DuoRoleHost));
  m_guest->setText(words::Text(words::DuoRoleGuest));
  m_addressLabel->setText(words::Text(words::DuoEnterAddress));
  m_portLabel->setText(words::Text(words::DuoEnterPort));
  m_ownButton->setText(words::Text(words::DuoOwnAddresses));
}

void DuoFields::setStored(const QString& address, const QString& port) {
  m_storedAddress = address;
  m_storedPort = port;
  m_port->setText(port);
  // Resetting is needed because setRole returns early when the role is unchanged. Without it, a
  // second setStored on a host dialog would leave the fields as they were.
  m_role = 0;  // so that setRole(1) lays the fields out
  setRole(1);
}

void DuoFields::setRole(int role) {
  if (role == m_role) return;
  m_role = role;
  {
    // Blocked so that setting the checks from code does not call setRole again through the toggled
    // handler.
    const QSignalBlocker a(m_host), b(m_guest);
    m_host->setChecked(role == 1);
    m_guest->setChecked(role == 2);
  }
  const bool guest = role == 2;
  m_addressLabel->setEnabled(guest);
  m_address->setEnabled(guest);
  // Filled with setText, which does not emit textEdited, so the stored address is not touched.
  m_address->setText(guest ? m_storedAddress : QString());
  // Also emitted on changes made from code, so a role switch or setStored hides the dialog's
  // message.
  emit edited();
}

QString DuoFields::address() const { return m_address->text(); }
QString DuoFields::port() const { return m_port->text(); }

void DuoFields::onAddressEdited(const QString& text) {
  const QString kept = duo::FilterAddressEdit(text, m_storedAddress);
  // setText does not emit textEdited, so replacing the text does not call this handler again.
  if (kept != text) m_address->setText(kept);
  // Only a non-empty guest entry is stored, so clearing the field keeps the last address.
  if (m_role == 2 && !kept.isEmpty()) m_storedAddress = kept;
  emit edited();
}

void DuoFields::onPortEdited(const QString& text) {
  const QString kept = duo::FilterPortEdit(text, m_storedPort);
  if (kept != text) m_port->setText(kept);
  // The port is stored on every edit, even when empty.
  m_storedPort = kept;
  emit edited();
}

QString DuoFields::check() {
  // The address is checked only for a guest. It is checked first, so when both fields are wrong
  // the address message and focus win.
  if (m_role == 2 && !duo::CheckPeerAddress(m_address->text())) {
    m_address->setFocus();
    return words::Text(words::DuoBadAddress);
  }
  if (!duo::CheckPeerPort(m_port->text())) {
    m_port->setFocus();
    return words::Text(words::DuoBadPort);
  }
  return {};
}

void DuoFields::showOwnAddresses(const QStringList& addresses) {
  int i = 0;
  for (const QString& a : addresses) {
    // Shows at most five entries; i ends as the count shown.
    if (i >= 5) break;
    m_boxes[i]->setText(a);
    m_boxes[i]->setToolTip({});
    m_boxes[i]->show();
    ++i;
  }
  // The loopback goes in the box right after the given addresses. With three addresses it lands in
  // box 3 and boxes 4 and 5 are hidden; with an empty list it lands in box 0.
  m_boxes[i]->setText(QString::fromLatin1(duo::LoopbackAddress));
  m_boxes[i]->setToolTip(words::Text(words::DuoLoopHint));
  m_boxes[i]->show();
  // Hides boxes left over from an earlier, longer call.
  for (++i; i < 6; ++i) m_boxes[i]->hide();
}

QList<QLineEdit*> DuoFields::addressBoxes() const {
  QList<QLineEdit*> shown;
  for (QLineEdit* b : m_boxes)
    if (!b->isHidden()) shown.append(b);
  return shown;
}

}  // namespace presentation
