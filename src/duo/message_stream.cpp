#include "duo/message_stream.h"

#include "duo/codec.h"

namespace duo {

namespace {

// Whether what has come so far agrees with the start of `head`.
bool Agrees(QByteArrayView buffer, std::string_view head) {
  const qsizetype n = std::min(buffer.size(), qsizetype(head.size()));
  return buffer.first(n) == QByteArrayView(head.data(), n);
}

}  // namespace

MessageStream::Head MessageStream::classify(qsizetype& length) const {
  const QByteArrayView b(m_buffer);
  // Heads are never the beginning of one another, so once the bytes agree
  // with one form only, that form it is.
  const WireForm* form = nullptr;
  int agreeing = 0;
  for (const WireForm& f : kWireForms) {
    if (!Agrees(b, f.head)) continue;
    form = &f;
    ++agreeing;
  }
  if (agreeing == 0) return Head::Junk;
  if (agreeing > 1) return Head::NeedMore;
  if (form->length == 0) return Head::Variable;
  length = form->length;
  if (form->kind == Kind::Deal && !MayStartDeal(b.first(std::min<qsizetype>(b.size(), length))))
    return Head::Junk;
  return Head::Fixed;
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
