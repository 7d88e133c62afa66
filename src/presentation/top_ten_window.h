// The local top ten window: the ten best cycle scores of the club file of
// the current mode, drawn on a scroll, places 1..3 in red, and below it two
// animations (the top ten's cup and the club's emblem) that run while
// `GifAnimationOn` is on and otherwise stand still. "Ok" or Escape closes
// it. Opened with open(); it frees itself when closed.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QAbstractButton;

namespace presentation {

class FrameAnimation;

class TopTenWindow : public QDialog {
  Q_OBJECT
 public:
  // `lines`: lines 1..15 of the club file (Windows-1251); `networkClub`
  // chooses the title and the club's emblem; `animated`: `GifAnimationOn`.
  TopTenWindow(QWidget* parent, const std::vector<std::string>& lines, bool networkClub, bool animated = true);

  // Name and score of places 1..10 as shown (UTF-8, names without trailing
  // blanks).
  const QStringList& names() const { return m_names; }
  const QStringList& scores() const { return m_scores; }
  QString title() const;
  QAbstractButton* okButton() const { return m_ok; }
  // "GTopTen" and "GClubF" / "GClubG".
  FrameAnimation* cupAnimation() const { return m_cup; }
  FrameAnimation* clubAnimation() const { return m_club; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_network = false;
  QStringList m_names;
  QStringList m_scores;
  QAbstractButton* m_ok = nullptr;
  FrameAnimation* m_cup = nullptr;
  FrameAnimation* m_club = nullptr;
};

}  // namespace presentation
