#include "app/app_settings.h"

#include <QDir>

namespace app {

std::filesystem::path SettingsPath(const QString& dataFolder) {
  return std::filesystem::path(QDir(dataFolder).filePath(QString::fromUtf8(records::SettingsFileName)).toStdU16String());
}

presentation::TableOptions TableOptionsFrom(const records::ProgramSettings& s) {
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

const computer::Level& ComputerLevelFrom(const records::ProgramSettings& s) {
  return computer::LevelForSettingsCode(static_cast<char>(s.ComputerLevel));
}

}  // namespace app
