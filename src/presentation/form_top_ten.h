// The local top ten window: the ten best cycle scores of the club file of
// the current mode, drawn on a scroll, places 1..3 in red. "Ok" or Escape
// closes it. Opened with open(); it frees itself when closed.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QAbstractButton;

namespace presentation {

class TFormTopTen : public QDialog {
  Q_OBJECT
 public:
  // `lines`: lines 1..15 of the club file (Windows-1251); `networkClub`
  // chooses the title.
  TFormTopTen(QWidget* parent, const std::vector<std::string>& lines, bool networkClub);

  // Name and score of places 1..10 as shown (UTF-8, names without trailing
  // blanks).
  const QStringList& names() const { return m_names; }
  const QStringList& scores() const { return m_scores; }
  QString title() const;
  QAbstractButton* okButton() const { return m_ok; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_network = false;
  QStringList m_names;
  QStringList m_scores;
  QAbstractButton* m_ok = nullptr;
};

}  // namespace presentation
