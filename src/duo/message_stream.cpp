#include "duo/message_stream.h"

#include "duo/codec.h"

namespace duo {

namespace {

// Whether what has come so far agrees with the start of `word`.
bool Agrees(QByteArrayView buffer, QByteArrayView word) {
  const qsizetype n = std::min(buffer.size(), word.size());
  return buffer.first(n) == word.first(n);
}

}  // namespace

MessageStream::Head MessageStream::classify(qsizetype& length) const {
  const QByteArrayView b(m_buffer);
  switch (b[0]) {
    case 'b':
      length = DealLength;
      return MayStartDeal(b.first(std::min<qsizetype>(b.size(), DealLength))) ? Head::Fixed
                                                                               : Head::Junk;
    case 'h':
      length = 4;
      return Head::Fixed;
    case 'z':
      if (b.size() < 2) return Head::NeedMore;
      if (b[1] == '1' || b[1] == '2') {
        length = 3;
        return Head::Fixed;
      }
      return Agrees(b, HelloPrefix) ? Head::Variable : Head::Junk;
    case 'x':
      length = 5;
      return Agrees(b, "xslit") ? Head::Fixed : Head::Junk;
    case 'a':
      length = 5;
      return Agrees(b, "abort") ? Head::Fixed : Head::Junk;
    case 'c':
      return Agrees(b, WelcomePrefix) ? Head::Variable : Head::Junk;
    case 's':
      return Head::Variable;
    default:
      return Head::Junk;
  }
}

void MessageStream::take(qsizetype length, QList<QByteArray>& frames) {
  frames.append(m_buffer.left(length));
  m_buffer.remove(0, length);
  m_scanned = 1;
}

void MessageStream::extract(QList<QByteArray>& frames) {
  while (!m_buffer.isEmpty()) {
    qsizetype length = 0;
    switch (classify(length)) {
      case Head::NeedMore:
        return;
      case Head::Fixed:
        if (m_buffer.size() < length) return;
        take(length, frames);
        continue;
      case Head::Junk:
        take(m_buffer.size(), frames);
        return;
      case Head::Variable:
        break;
    }
    // A variable message ends where a complete deal begins. The earliest
    // such start wins, so the cut does not depend on how bytes arrived.
    const QByteArrayView b(m_buffer);
    const qsizetype lastStart = std::min<qsizetype>(b.size() - DealLength, MaxVariableLength);
    qsizetype cut = 0;
    for (qsizetype i = m_scanned; i <= lastStart; ++i) {
      if (b[i] == 'b' && IsDeal(b.sliced(i, DealLength))) {
        cut = i;
        break;
      }
    }
    if (cut > 0) {
      take(cut, frames);
      continue;
    }
    m_scanned = std::max<qsizetype>(m_scanned, lastStart + 1);
    // No message is this long: hand it over as junk rather than keep it.
    if (b.size() >= MaxVariableLength + DealLength) take(m_buffer.size(), frames);
    return;
  }
}

void MessageStream::feed(QByteArrayView bytes, QList<QByteArray>& frames) {
  m_buffer.append(bytes);
  extract(frames);
}

void MessageStream::quiet(QList<QByteArray>& frames) {
  if (waitingForQuiet()) take(m_buffer.size(), frames);
}

bool MessageStream::waitingForQuiet() const {
  if (m_buffer.isEmpty()) return false;
  qsizetype length = 0;
  return classify(length) == Head::Variable;
}

void MessageStream::clear() {
  m_buffer.clear();
  m_scanned = 1;
}

}  // namespace duo
