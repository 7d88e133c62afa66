/*
 * Plays no sound, but a waiting caller's done callback still runs on the next event-loop pass.
 */
#include "presentation/sound_cues.h"

#include <QTimer>

namespace presentation {

void SilentCues::play(std::string_view, bool wait, std::function<void()> done) {
  if (wait && done) QTimer::singleShot(0, std::move(done));
}

}  // namespace presentation
