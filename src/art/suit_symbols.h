// The plain suit shapes of the standard SVG deck, shared by the art generator
// (the classic design's suit symbols compiled into the program) and the pack
// builder (the symbols of designs whose own pips cannot be cut out). Pure
// painting on QImage: no files, deterministic, callable from any thread that
// owns its renderer.
#pragma once

#include <QImage>

class QSvgRenderer;

namespace artgen {

// The standard deck's shape of `suit` (0 hearts, 1 diamonds, 2 clubs,
// 3 spades), 200 px high on a transparent picture; null when the deck has no
// such element.
QImage StandardSuitSymbol(QSvgRenderer& standard, int suit);

// `symbol` fitted, aspect kept, into a transparent square of `side` pixels
// with a margin of 1 px (2 px from 40 px up).
QImage SquareSymbol(const QImage& symbol, int side);

}  // namespace artgen
