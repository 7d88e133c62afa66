// Everything of the table that is not a card: the cloth, the panels, bars and
// frames, the deal-badge arrows, medals, turn-clock badges, the bid dialog's
// arrows, the logo, the cursors and the firework strip.
#pragma once

namespace artgen {

void GenerateBackground();
void GenerateTablePictures();
void GenerateCursors();
void GenerateFirework();

}  // namespace artgen
