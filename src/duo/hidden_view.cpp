#include "duo/hidden_view.h"

namespace duo {

bool HiddenViewCode::keyTyped(const QString& text) {
  // Nobody types a code this long; keep the buffer small.
  if (m_buffer.size() > 64) m_buffer.clear();
  m_buffer += text;
  bool number = false;
  const int value = m_buffer.toInt(&number);
  if (!number || value != kCode) return false;
  m_on = !m_on;
  m_buffer.clear();
  return true;
}

}  // namespace duo
