// Cuts the byte stream from the other program into messages.
//
// The protocol has no separator, and TCP hands over whatever has arrived: a
// read may hold half a message or several. Most messages tell their own
// length by their first characters (the forms of codec.h); those are cut as
// soon as they are complete, however they were split. The handshake texts and chat lines have no fixed length:
// such a message ends where a well-formed deal message follows it or where
// the stream goes quiet, which the owner reports by calling quiet() once no
// byte has come for a moment (about 120 ms) while waitingForQuiet() holds.
//
// Bytes that cannot begin any message, and a variable message that grows past
// every limit, come out at once as one frame of junk, which Decode reports as
// malformed. The result depends only on the bytes and the quiet points, never
// on how the reads were split. Plain data; one thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace duo {

class MessageStream {
 public:
  // Appends the bytes of one read and moves every message they complete to
  // `frames`, in order.
  void feed(QByteArrayView bytes, QList<QByteArray>& frames);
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
  void extract(QList<QByteArray>& frames);
  void take(qsizetype length, QList<QByteArray>& frames);

  QByteArray m_buffer;
  // Start positions below this were already found not to begin a deal.
  qsizetype m_scanned = 1;
};

}  // namespace duo
