// Cuts the byte stream from the other program into messages.
//
// The protocol has no separator, and TCP hands over whatever has arrived: a
// read may hold half a message or several. Most messages tell their own
// length by their first characters (the forms of codec.h); those are cut as
// soon as they are complete, however they were split. The handshake texts and
// chat lines have no fixed length: such a message ends where a well-formed
// deal message follows it, where a move the table awaits follows it (below),
// or where the stream goes quiet, which the owner reports by calling quiet()
// once no byte has come for a moment (about 120 ms) while waitingForQuiet()
// holds.
//
// Quiet alone is a timing rule: a sender pauses after a chat line, but a
// delayed segment or a busy reader can still deliver the line and the next
// move in one read, and the move would vanish into the line's text. So a
// variable message also ends at the first position where a complete, valid
// bid, card or collect begins that the owner's MoveFits says the table
// awaits from the peer now. Our own chat lines never hold such a move (Encode
// breaks it up), so for them the cut is exact; a peer that only pauses still
// works, since its moves come after the pause as before. Take messages with
// next() when the answer of MoveFits depends on the messages before.
//
// Bytes that cannot begin any message, and a variable message that grows past
// every limit, come out at once as one frame of junk, which Decode reports as
// malformed. The result depends only on the bytes and the quiet points, never
// on how the reads were split. Plain data; one thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>

namespace duo {

struct Message;

class MessageStream {
 public:
  // Whether a decoded move (bid, card or collect) is one the table awaits
  // from the peer now. Unset: only deals and quiet end a variable message.
  using MoveFits = std::function<bool(const Message&)>;
  void setMoveFits(MoveFits fits) { m_fits = std::move(fits); }

  // Appends the bytes of one read and moves every message they complete to
  // `frames`, in order.
  void feed(QByteArrayView bytes, QList<QByteArray>& frames);
  // The same one message at a time: append() a read, then next() until it
  // says no more, applying each message before taking the next.
  void append(QByteArrayView bytes) { m_buffer.append(bytes); }
  bool next(QByteArray& frame);
  // The stream has been quiet: a variable-length message being read ends.
  void quiet(QList<QByteArray>& frames);
  // A variable-length message is open and ends only at a quiet point.
  bool waitingForQuiet() const;
  // Bytes of an unfinished message.
  qsizetype pending() const { return m_buffer.size(); }
  void clear();

 private:
  enum class Head { NeedMore, Fixed, Variable, Junk };
  Head classify(qsizetype& length) const;
  // Where a variable message ends inside the buffer: 0 when not yet known.
  qsizetype variableEnd();
  QByteArray take(qsizetype length);

  QByteArray m_buffer;
  MoveFits m_fits;
};

}  // namespace duo
