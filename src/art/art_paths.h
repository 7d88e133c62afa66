// Resource paths of the program's own art and sounds, compiled into the
// library rivlet_art (the full list and sizes are in MANIFEST.md). Linking
// rivlet_art makes the resources available; these helpers only spell paths.
#pragma once

#include <QPoint>
#include <QString>

namespace art {

// A card face by deck number 1..25 (1 is the six of clubs), small 69x94 or
// large 146x198.
QString CardFace(int deckNumber, bool large);
// A card back 1..7 (Monday = 1 ... Sunday = 7).
QString CardBack(int number, bool large);
// The classic design's suit symbol, suit 0 hearts, 1 diamonds, 2 clubs,
// 3 spades; 20x20, or 40x40 when large.
QString SuitSymbol(int suit, bool large);
// The table background, 760x500 (small) or 1920x922.
QString Background(bool large);
// A picture of the table ("SPBlue", "RamkaERSm", "Medal01", ...).
QString TablePicture(const QString& name);
// A cursor picture ("CURHAND", ...) and its hotspot ((0, 0) for an unknown
// name).
QString CursorPicture(const QString& name);
QPoint CursorHotspot(const QString& name);
// The firework strip, 30 frames of 100x100.
QString FireworkStrip();
// A sound cue ("WDing_1", ...) as a qrc: URL for the multimedia classes and
// as a resource path.
QString SoundUrl(const QString& cue);
QString SoundPath(const QString& cue);

}  // namespace art
