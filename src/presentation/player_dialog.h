// The player dialog: the name and the password of the player who is about to
// play. Opened for a club member (name fixed, password asked and checked
// against the member's line) or for a new player (name and password typed
// twice). Passwords show "#" for every character. Wrong input is reported in
// the dialog's own message line and the dialog stays open; a good answer is
// reported by `chosen` and the dialog closes. The dialog's layout ends with
// a section that holds the network game's fields while the network club is
// in use.
#pragma once

#include <string>

#include "presentation/aux_dialog.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace presentation {

class DuoFields;

// What the dialog hands back. Text fields are Windows-1251 bytes as the club
// files keep them.
struct PlayerChoice {
  int memberIndex = 6;         // 1..5 a member row, 6 a new player
  std::string memberLine;      // the member's line (empty for a new player)
  std::string nameField;       // 20 bytes, padded with blanks
  QString name;                // the name without outer blanks
  std::string encodedPassword; // 15 digits
  int matches = 0;
  int generalScore = 0;
  double rating = 0;
};

class PlayerDialog : public AuxDialog {
  Q_OBJECT
 public:
  static constexpr int kNameLength = 20;
  static constexpr int kPasswordLength = 5;

  explicit PlayerDialog(QWidget* parent, bool dark = false);

  // Member row `index` (1..5) with its 59-byte line.
  void openForMember(int index, const std::string& memberLine);
  // A new player; the name field starts with `name`.
  void openForNewPlayer(const QString& name);

  QLineEdit* nameEdit() const { return m_name; }
  QLineEdit* passwordEdit() const { return m_password; }
  QLineEdit* repeatEdit() const { return m_repeat; }
  QLabel* messageLine() const { return m_message; }
  // "used/limit" beside the name field.
  QLabel* nameCounter() const { return m_nameCount; }
  QAbstractButton* okButton() const { return m_ok; }
  QAbstractButton* cancelButton() const { return m_cancel; }
  // The network fields of a network game, placed below the password fields;
  // shown while `on`, when the name is limited to nine characters and OK also
  // runs the fields' checks.
  void setNetworkFields(DuoFields* fields);
  void setNetworkGame(bool on);
  bool networkGame() const { return m_network; }
  DuoFields* networkFields() const { return m_duo; }

  // Checks the typed fields; on success fills `choice`, otherwise returns the
  // word-table row of the message (and the field that takes the focus).
  int check(PlayerChoice& choice, QLineEdit** focus) const;

 signals:
  void chosen(const presentation::PlayerChoice& choice);

 private:
  void retranslate();
  void tryAccept();
  void showNameRoom();
  void showNameLimit();

  int m_index = 6;
  bool m_network = false;
  DuoFields* m_duo = nullptr;
  std::string m_memberLine;
  QLabel* m_nameLabel = nullptr;
  QLabel* m_passwordLabel = nullptr;
  QLabel* m_repeatLabel = nullptr;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_password = nullptr;
  QLineEdit* m_repeat = nullptr;
  QLabel* m_message = nullptr;
  QLabel* m_nameCount = nullptr;
  QVBoxLayout* m_extra = nullptr;
  QAbstractButton* m_ok = nullptr;
  QAbstractButton* m_cancel = nullptr;
};

}  // namespace presentation
