// The rules window (F1): a short page on the rules of the game in the
// current language, in the table's dialog frame, with an Ok button. It is
// not modal, so the table stays usable behind it; showRules() brings the
// one window back with the page of the language in force.
#pragma once

#include "presentation/aux_dialog.h"

class QAbstractButton;
class QTextBrowser;

namespace presentation {

class RulesDialog : public AuxDialog {
  Q_OBJECT
 public:
  explicit RulesDialog(QWidget* parent, bool dark = false, double scale = 1.0);
  // Fills the page in the current language and shows the window.
  void showRules();
  QTextBrowser* page() const { return m_page; }

 private:
  QTextBrowser* m_page = nullptr;
  QAbstractButton* m_ok = nullptr;
};

}  // namespace presentation
