// The preferences the game table reads while it draws and plays. They mirror
// fields of the settings record; the window applies changes at once.
#pragma once

namespace presentation {

struct TableOptions {
  int WindowSize = 1;         // 1..5
  bool FlyCardsOn = true;     // cards fly to their places
  int FlySpeed = 4;           // 1..6
  bool SoundOn = true;        // sound cues
  bool OwnCursor = true;      // the program's own cursors
  // Firework bursts over the clicked button and over the played card; off
  // until the settings say otherwise.
  bool SaluteButtons = false;
  bool SaluteCards = false;
  bool AuxDesignDark = false;  // dialogs on a black window with card-style buttons
  bool BackFixed = false;      // one back always instead of one per weekday
  bool ShowCardsAtEnd = true;
  bool DoubleInDark = false;
};

}  // namespace presentation
