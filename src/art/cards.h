// Card faces and the classic suit symbols (rendered from the SVG deck) and
// the seven card backs.
#pragma once

#include <QString>

namespace artgen {

// Writes art/cards/{small,large}/NN.png for the 25 deck numbers. Returns
// false with a message on stderr when the deck cannot be read.
bool GenerateFaces(const QString& deckPath);
// Writes art/suits/{Cher,Bubi,Kres,Piki}.png (20x20) and the same names
// with "B" (40x40): the classic design's suit symbols, the standard deck's
// plain shapes. Returns false with a message on stderr when the deck cannot
// be read.
bool GenerateClassicSuits(const QString& deckPath);
// Writes art/backs/{small,large}/N.png, N = 1..7.
void GenerateBacks();

}  // namespace artgen
