// AttentionBox: the small "Attention" message window of the pack and online
// features. Up to three lines in bold
// "Comic Sans MS" of height 20; empty lines are hidden; the third line is a
// link, underlined, and opens its address in the browser when clicked if it
// is a web address (a plain file name, as in the missing-pack notice, is
// shown as it is and does nothing). The width is 400 pixels, or the widest
// line plus the left margin plus 50 when that comes to 350 or more. An "Ok"
// button spans the bottom; Esc closes the window too.
//
// The window is modal to its parent but opened with open(), never exec(): the
// caller goes on at once and may watch finished(). With WA_DeleteOnClose it
// frees itself. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace presentation {

class SkinnedButton;

class AttentionBox : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kLeftMargin = 20;

  AttentionBox(const QString& line1, const QString& line2, const QString& linkLine,
            QWidget* parent = nullptr);

  QLabel* line(int n) const;  // 1..3
  SkinnedButton* okButton() const { return m_ok; }
  // Whether the third line opens an address when clicked.
  bool linkActive() const { return m_linkActive; }

  // The window width for the widest line's pixel width.
  static int widthFor(int widestLine);

 signals:
  // The address the third line asked to open (also for tests).
  void linkOpened(const QString& address);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* m_lines[3] = {nullptr, nullptr, nullptr};
  SkinnedButton* m_ok = nullptr;
  bool m_linkActive = false;
};

// Opens the Attention window (window-modal, non-blocking, deletes itself).
AttentionBox* ShowAttention(QWidget* parent, const QString& line1, const QString& line2,
                         const QString& linkLine);

// The missing-pack notice: `cantFindText` is the word table's "Can`t find the
// file" in the current language, then a blank line and the pack's name.
AttentionBox* ShowMissingPack(QWidget* parent, const QString& cantFindText, const QString& fileName);

}  // namespace presentation
