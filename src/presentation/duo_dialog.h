// The player dialog of the menu's "Network game", for a network game without
// the club (the club's dialog carries the same fields while the network club
// is in use): the player's name (at most nine
// characters in a network game), the network fields, a message line and
// OK / Cancel. OK runs the field checks and, when they pass, reports
// `confirmed`; the owner then starts connecting and may put a message in the
// line (a port that cannot be used). Opened with open().
#pragma once

#include <QDialog>

#include "presentation/duo_fields.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace presentation {

class DuoDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DuoDialog(QWidget* parent = nullptr);

  // Prepares the dialog for opening.
  void prepare(const QString& name, const QString& storedAddress, const QString& storedPort);
  QString playerName() const;
  DuoFields& fields() { return *m_fields; }
  QLineEdit* nameEdit() const { return m_name; }
  QPushButton* okButton() const { return m_ok; }
  void showMessage(const QString& text);
  QString message() const;

 signals:
  void confirmed();

 private:
  void onOk();

  QLineEdit* m_name = nullptr;
  QLabel* m_nameLabel = nullptr;
  DuoFields* m_fields = nullptr;
  QLabel* m_message = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace presentation
