/*
 * Keeps one ProgramSettings record, reads and writes it through the records library, and turns
 * each change into signals. Every editing path (adopt, update, set, setWindowSize,
 * setComputerLevel) ends in commit. commit compares the old and new records field by field through
 * kFields, stores the new record, then emits one signal per concern that changed. load and adopt
 * make the store persistent, and write touches the file only then. The run-only record-all-deals
 * flag lives outside the record and is announced through recordingChanged.
 */
#include "app/settings_store.h"

#include <QDir>
#include <QMessageBox>

#include "words/word_table.h"

namespace app {

namespace {

using records::ProgramSettings;

// One bit per signal, so several changed fields of one concern collapse into a single emission.
enum Concern : unsigned {
  Flights = 1u << 0,
  Sound = 1u << 1,
  Cursor = 1u << 2,
  TableRules = 1u << 3,
  Club = 1u << 4,
  Recording = 1u << 5,
  WindowSize = 1u << 6,
  Language = 1u << 7,
  Pictures = 1u << 8,
  Fonts = 1u << 9,
  ComputerLevel = 1u << 10,
  Look = 1u << 11,
};

// The member is fixed at compile time by the pointer-to-member, so each table row holds a plain
// function pointer.
template <auto Field>
bool Differs(const ProgramSettings& a, const ProgramSettings& b) {
  return a.*Field != b.*Field;
}

// One row of the table: the comparison for a field and the concern bit it sets when that field
// differs.
struct FieldConcern {
  bool (*differs)(const ProgramSettings&, const ProgramSettings&);
  Concern concern;
};

// Fields missing here are only stored: nothing follows them during a run.
constexpr FieldConcern kFields[] = {
    {Differs<&ProgramSettings::FlyCardsOn>, Flights},
    {Differs<&ProgramSettings::FlySpeed>, Flights},
    {Differs<&ProgramSettings::SoundOn>, Sound},
    {Differs<&ProgramSettings::MusicOn>, Sound},
    {Differs<&ProgramSettings::OwnCursor>, Cursor},
    {Differs<&ProgramSettings::DoubleInDark>, TableRules},
    {Differs<&ProgramSettings::ShowCardsAtEnd>, TableRules},
    {Differs<&ProgramSettings::AutoCollect>, TableRules},
    {Differs<&ProgramSettings::NetworkClub>, Club},
    {Differs<&ProgramSettings::ClubTableMode>, Club},
    {Differs<&ProgramSettings::SaveGif>, Recording},
    {Differs<&ProgramSettings::GifSource>, Recording},
    {Differs<&ProgramSettings::GifDelay>, Recording},
    {Differs<&ProgramSettings::WindowSize>, WindowSize},
    {Differs<&ProgramSettings::Language>, Language},
    {Differs<&ProgramSettings::FaceDesign>, Pictures},
    {Differs<&ProgramSettings::BackFamily>, Pictures},
    {Differs<&ProgramSettings::BackFixed>, Pictures},
    {Differs<&ProgramSettings::BackgroundPattern>, Pictures},
    {Differs<&ProgramSettings::BackgroundColour>, Pictures},
    {Differs<&ProgramSettings::MenuDesign>, Pictures},
    {Differs<&ProgramSettings::TableDesign>, Pictures},
    {Differs<&ProgramSettings::FontLarge>, Fonts},
    {Differs<&ProgramSettings::FontSmall>, Fonts},
    {Differs<&ProgramSettings::FontSpecial1>, Fonts},
    {Differs<&ProgramSettings::FontSpecial2>, Fonts},
    {Differs<&ProgramSettings::ScaleLarge>, Fonts},
    {Differs<&ProgramSettings::ScaleSmall>, Fonts},
    {Differs<&ProgramSettings::ScaleSpecial1>, Fonts},
    {Differs<&ProgramSettings::ScaleSpecial2>, Fonts},
    {Differs<&ProgramSettings::ComputerLevel>, ComputerLevel},
    {Differs<&ProgramSettings::NewButtons>, Look},
    {Differs<&ProgramSettings::GifAnimationOn>, Look},
    {Differs<&ProgramSettings::SaluteButtons>, Look},
    {Differs<&ProgramSettings::SaluteCards>, Look},
    {Differs<&ProgramSettings::CaptionColour>, Look},
    {Differs<&ProgramSettings::AuxDesign>, Look},
    {Differs<&ProgramSettings::AuxDesignDark>, Look},
};

}  // namespace

std::filesystem::path SettingsPath(const QString& dataFolder) {
  // Built from the UTF-16 form of the Qt string, so folder names outside ASCII are kept.
  return std::filesystem::path(QDir(dataFolder).filePath(QString::fromUtf8(records::kSettingsFileName)).toStdU16String());
}

SettingsStore::SettingsStore(const QString& dataFolder, QObject* parent) : QObject(parent), m_dataFolder(dataFolder) {}

records::SettingsLoadResult SettingsStore::load() {
  records::ProgramSettings loaded;
  // adopt runs whatever the result, so the store becomes persistent with whatever LoadSettings
  // left in `loaded`, even when reading failed.
  const records::SettingsLoadResult result = records::LoadSettings(SettingsPath(m_dataFolder), loaded);
  adopt(loaded);
  return result;
}

void SettingsStore::adopt(const records::ProgramSettings& settings) {
  m_persistent = true;
  records::ProgramSettings next = settings;
  // Any ClubTableMode but 2 becomes 1, e.g. 0 or 7 read from the file are stored as 1.
  next.ClubTableMode = next.ClubTableMode == 2 ? 2 : 1;
  commit(next);
}

records::SettingsSave SettingsStore::write() {
  // A store never loaded or adopted leaves the file alone.
  if (!m_persistent) return records::SettingsSave::Skipped;
  return records::SaveSettings(SettingsPath(m_dataFolder), m_values, m_clubFilesDamaged).status;
}

QMessageBox* SettingsStore::openSaveFailure(QWidget* parent) const {
  auto* box = new QMessageBox(QMessageBox::Critical, words::Text(words::ProgramTitle),
                              words::Text(words::CantSaveOptions), QMessageBox::Ok, parent);
  // The box frees itself when closed and open() returns at once, so the returned pointer is only
  // good until then.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return box;
}

bool SettingsStore::save(QWidget* messageParent) {
  const records::SettingsSave status = write();
  // Only Failed shows the message; Skipped returns false without a word.
  if (status == records::SettingsSave::Failed) openSaveFailure(messageParent);
  return status == records::SettingsSave::Saved;
}

void SettingsStore::update(const std::function<void(records::ProgramSettings&)>& edit) {
  // The edit works on a copy, so commit can compare it with the values still in force.
  records::ProgramSettings next = m_values;
  edit(next);
  commit(next);
}

void SettingsStore::setWindowSize(int size) {
  // Pictures of the larger windows make files too big to be of use.
  const bool overrideDropped = size != 1 && m_recordAllDeals;
  if (overrideDropped) m_recordAllDeals = false;
  update([size](records::ProgramSettings& s) {
    s.WindowSize = size;
    // E.g. size 2 clears SaveGif, while size 1 leaves it as it was.
    if (size != 1) s.SaveGif = false;
  });
  if (overrideDropped) emit recordingChanged();
}

const computer::Level& SettingsStore::computerLevel() const {
  return computer::LevelForSettingsCode(static_cast<char>(m_values.ComputerLevel));
}

void SettingsStore::setComputerLevel(const computer::Level& level) {
  // Only a level the game offers has a stored form.
  if (level.settingsCode == 0) return;
  set(&records::ProgramSettings::ComputerLevel, static_cast<records::ComputerLevelCode>(level.settingsCode));
}

void SettingsStore::setRecordAllDeals(bool on) {
  // Setting the value it already has emits nothing.
  if (on == m_recordAllDeals) return;
  m_recordAllDeals = on;
  emit recordingChanged();
}

void SettingsStore::commit(const records::ProgramSettings& next) {
  unsigned changed = 0;
  // Each differing field ORs in its bit, e.g. SoundOn and MusicOn both changing give one
  // soundChanged.
  for (const FieldConcern& f : kFields)
    if (f.differs(m_values, next)) changed |= f.concern;
  // Stored before any signal, so listeners read the new values through values().
  m_values = next;
  // The word table follows first: every other listener may show texts.
  if (changed & Language) {
    words::SetLanguage(m_values.Language);
    emit languageChanged();
  }
  if (changed & WindowSize) emit windowSizeChanged(m_values.WindowSize);
  if (changed & Flights) emit flightsChanged();
  if (changed & Sound) emit soundChanged();
  if (changed & Cursor) emit cursorChanged();
  if (changed & TableRules) emit tableRulesChanged();
  if (changed & Club) emit clubChanged();
  if (changed & Recording) emit recordingChanged();
  if (changed & Pictures) emit picturesChanged();
  if (changed & Fonts) emit fontsChanged();
  if (changed & ComputerLevel) emit computerLevelChanged();
  if (changed & Look) emit lookChanged();
}

}  // namespace app
