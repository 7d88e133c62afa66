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

QByteArray MessageStream::take(qsizetype length) {
  QByteArray frame = m_buffer.left(length);
  m_buffer.remove(0, length);
  return frame;
}

qsizetype MessageStream::variableEnd() {
  const QByteArrayView b(m_buffer);
  // The earliest end wins, so the cut does not depend on how bytes arrived.
  const qsizetype last = std::min<qsizetype>(b.size() - 1, MaxVariableLength);
  for (qsizetype i = 1; i <= last; ++i) {
    const QByteArrayView rest = b.sliced(i);
    if (rest.size() >= DealLength && rest[0] == 'b' && IsDeal(rest.first(DealLength))) return i;
    if (!m_fits) continue;
    for (const WireForm& form : kWireForms) {
      if (!IsMove(form) || !Agrees(rest, form.head)) continue;
      // A move may be on its way here; what follows cannot end the message
      // before it is known.
      if (rest.size() < form.length) return 0;
      const Message m = Decode(rest.first(form.length));
      if (m.kind == form.kind && m_fits(m)) return i;
    }
  }
  return 0;
}

bool MessageStream::next(QByteArray& frame) {
  if (m_buffer.isEmpty()) return false;
  qsizetype length = 0;
  switch (classify(length)) {
    case Head::NeedMore:
      return false;
    case Head::Fixed:
      if (m_buffer.size() < length) return false;
      frame = take(length);
      return true;
    case Head::Junk:
      frame = take(m_buffer.size());
      return true;
    case Head::Variable:
      break;
  }
  if (const qsizetype end = variableEnd(); end > 0) {
    frame = take(end);
    return true;
  }
  // No message is this long: hand it over as junk rather than keep it.
  if (m_buffer.size() >= MaxVariableLength + DealLength) {
    frame = take(m_buffer.size());
    return true;
  }
  return false;
}

void MessageStream::feed(QByteArrayView bytes, QList<QByteArray>& frames) {
  append(bytes);
  QByteArray frame;
  while (next(frame)) frames.append(frame);
}

void MessageStream::quiet(QList<QByteArray>& frames) {
  if (waitingForQuiet()) frames.append(take(m_buffer.size()));
}

bool MessageStream::waitingForQuiet() const {
  if (m_buffer.isEmpty()) return false;
  qsizetype length = 0;
  return classify(length) == Head::Variable;
}

void MessageStream::clear() { m_buffer.clear(); }

}  // namespace duo
