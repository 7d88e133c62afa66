// The code typed on the chat send button that shows player 1's cards open.
// Every key typed while the button has the focus is appended; when the whole
// buffer reads as the decimal number 70815 the view flips and the buffer is
// emptied. The buffer is emptied when the button gains or loses the focus;
// the view is switched off at the start of every match.
#pragma once

#include <QString>

namespace duo {

class HiddenViewCode {
 public:
  // Returns true when this key flipped the view.
  bool keyTyped(const QString& text);
  void focusChanged() { m_buffer.clear(); }
  void newMatch() {
    m_buffer.clear();
    m_on = false;
  }
  bool on() const { return m_on; }

 private:
  static constexpr int kCode = 70815;
  QString m_buffer;
  bool m_on = false;
};

}  // namespace duo
