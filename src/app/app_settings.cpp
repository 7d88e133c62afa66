/*
 * Turns the stored settings record into what other parts read: the settings file's path inside the
 * data folder, the table's display options, and the computer level picked by a single flag.
 */
#include "app/app_settings.h"

#include <QDir>

namespace app {

std::filesystem::path SettingsPath(const QString& dataFolder) {
  return std::filesystem::path(QDir(dataFolder).filePath(QString::fromUtf8(records::kSettingsFileName)).toStdU16String());
}

presentation::TableOptions TableOptionsFrom(const records::ProgramSettings& s) {
  // Only these eleven fields are copied; any other TableOptions member keeps its default value.
  presentation::TableOptions o;
  o.WindowSize = s.WindowSize;
  o.FlyCardsOn = s.FlyCardsOn;
  o.FlySpeed = s.FlySpeed;
  o.SoundOn = s.SoundOn;
  o.OwnCursor = s.OwnCursor;
  o.SaluteButtons = s.SaluteButtons;
  o.SaluteCards = s.SaluteCards;
  o.AuxDesignDark = s.AuxDesignDark;
  o.BackFixed = s.BackFixed;
  o.ShowCardsAtEnd = s.ShowCardsAtEnd;
  o.DoubleInDark = s.DoubleInDark;
  return o;
}

computer::ComputerLevel ComputerLevelFrom(const records::ProgramSettings& s) {
  return s.StrongComputer ? computer::ComputerLevel::Strong : computer::ComputerLevel::Classic;
}

}  // namespace app
