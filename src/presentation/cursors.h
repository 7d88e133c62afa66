// The four cursors of the program (arrow, hand, wait, text input) in two
// sets: the program's own red cursors and the standard ones. Windows take
// their cursors from here when they open and when the option changes:
// clickable controls the hand, input fields the text cursor, the rest the
// arrow. The own set is the program's cursor pictures (art_paths.h), which
// the build always compiles in.
#pragma once

#include <QCursor>

namespace presentation {

enum class CursorKind { Arrow, Hand, Wait, Edit };

class Cursors {
 public:
  static void setOwn(bool own);
  static bool own();
  static QCursor get(CursorKind kind);
};

}  // namespace presentation
