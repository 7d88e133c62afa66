// Where the messages of the local side go: the TCP connection in the game,
// an in-process pipe in tests. send() never blocks and reports nothing; a
// connection that fails tells its owner by its own means. close() ends the
// exchange for good (what was sent is still delivered when possible).
#pragma once

#include "duo/codec.h"

namespace duo {

class Outbox {
 public:
  virtual ~Outbox() = default;
  virtual void send(const Message& m) = 0;
  virtual void close() = 0;
};

}  // namespace duo
