/*
 * Spells Qt resource paths and qrc: URLs from numbers and names; nothing is loaded or checked
 * here. Card faces pad the deck number to two digits with zeros, while backs use the number as it
 * is.
 */
#include "art/art_paths.h"

namespace art {

QString CardFace(int deckNumber, bool large) {
  return QStringLiteral(":/art/cards/%1/%2.png")
      .arg(large ? QLatin1String("large") : QLatin1String("small"))
      .arg(deckNumber, 2, 10, QLatin1Char('0'));
}

QString CardBack(int number, bool large) {
  return QStringLiteral(":/art/backs/%1/%2.png")
      .arg(large ? QLatin1String("large") : QLatin1String("small"))
      .arg(number);
}

QString SuitSymbol(int suit, bool large) {
  // Indexed directly by suit, so suit must be 0..3.
  static const char* const names[4] = {"Cher", "Bubi", "Kres", "Piki"};
  return QStringLiteral(":/art/suits/%1%2.png")
      .arg(QLatin1String(names[suit]), large ? QStringLiteral("B") : QString());
}

QString Background(bool large) {
  return large ? QStringLiteral(":/art/FonG_large.png") : QStringLiteral(":/art/FonG_small.png");
}

QString TablePicture(const QString& name) { return QStringLiteral(":/art/table/%1.png").arg(name); }

QString CursorPicture(const QString& name) {
  return QStringLiteral(":/art/cursors/%1.png").arg(name);
}

QPoint CursorHotspot(const QString& name) {
  // Hotspots of the known cursors; any other name falls through to (0, 0).
  if (name == QLatin1String("CURARROW")) return QPoint(1, 1);
  if (name == QLatin1String("CURHAND")) return QPoint(9, 1);
  if (name == QLatin1String("CURWAIT") || name == QLatin1String("CURWAIT_anim") ||
      name == QLatin1String("CUREDIT"))
    return QPoint(16, 16);
  return QPoint(0, 0);
}

QString FireworkStrip() { return QStringLiteral(":/art/firework.png"); }

// The qrc: form is for classes that take URLs; SoundPath names the same file as a ":" path.
QString SoundUrl(const QString& cue) { return QStringLiteral("qrc:/sounds/%1.wav").arg(cue); }

QString SoundPath(const QString& cue) { return QStringLiteral(":/sounds/%1.wav").arg(cue); }

}  // namespace art
