// The bridge between the settings record and the window side: where the
// settings file lives, and the table preferences and the computer's level
// taken from the record.
#pragma once

#include <QString>

#include <filesystem>

#include "computer/player.h"
#include "presentation/table_options.h"
#include "records/settings.h"

namespace app {

// The settings file inside the data folder.
std::filesystem::path SettingsPath(const QString& dataFolder);

// The preferences the table reads, as the record holds them.
presentation::TableOptions TableOptionsFrom(const records::ProgramSettings& s);

// The level the computer plays at, as the record holds it.
const computer::Level& ComputerLevelFrom(const records::ProgramSettings& s);

}  // namespace app
