// The network part of the player dialog: the role (host or guest), the host's
// address, the port, and "get own IP addresses" with up to six read-only
// boxes. It is a plain widget so that any player dialog can embed it; the
// dialog calls check() on its OK and shows the returned text in its message
// line.
//
// Typing follows the stored values: an address with anything but digits and
// dots, or a port with anything but digits, is replaced by the last stored
// one; a good text becomes the stored one (the address only as guest). The
// owner reads the stored values back to keep them in its settings.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace presentation {

class DuoFields : public QWidget {
  Q_OBJECT
 public:
  explicit DuoFields(QWidget* parent = nullptr);

  // The last address and port typed, as kept in the settings. Sets the
  // fields as on opening: the host item selected, the address empty.
  void setStored(const QString& address, const QString& port);
  const QString& storedAddress() const { return m_storedAddress; }
  const QString& storedPort() const { return m_storedPort; }

  // 1 host, 2 guest.
  int role() const { return m_role; }
  void setRole(int role);
  QString address() const;
  QString port() const;

  // The checks on OK: empty when the fields may be used, else the text for
  // the message line (the field in error then has the focus).
  QString check();

  // Fills the address boxes: `addresses` in order (at most five), then the
  // loopback address with the hint "Loop".
  void showOwnAddresses(const QStringList& addresses);

  void retranslate();

  QRadioButton* hostItem() const { return m_host; }
  QRadioButton* guestItem() const { return m_guest; }
  QLineEdit* addressEdit() const { return m_address; }
  QLineEdit* portEdit() const { return m_port; }
  QPushButton* ownAddressesButton() const { return m_ownButton; }
  // The read-only boxes that are shown, in order.
  QList<QLineEdit*> addressBoxes() const;

 signals:
  // The user changed a field (the dialog hides its message line).
  void edited();

 private:
  void onAddressEdited(const QString& text);
  void onPortEdited(const QString& text);

  int m_role = 1;
  QString m_storedAddress;
  QString m_storedPort;
  QGroupBox* m_group = nullptr;
  QRadioButton* m_host = nullptr;
  QRadioButton* m_guest = nullptr;
  QLabel* m_addressLabel = nullptr;
  QLineEdit* m_address = nullptr;
  QLabel* m_portLabel = nullptr;
  QLineEdit* m_port = nullptr;
  QPushButton* m_ownButton = nullptr;
  QLineEdit* m_boxes[6] = {};
};

}  // namespace presentation
