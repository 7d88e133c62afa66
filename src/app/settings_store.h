// The one owner of the program's preferences: the settings record, where it
// is stored ("Rivlet2.ini" in the data folder) and who hears of a change.
//
// Every change goes through set() or update(): the record is changed once,
// then one signal per concern that changed is emitted (after the record holds
// the new values, so a listener reads the owner). Readers keep no copies.
// A store that was loaded from the file (or adopted a record in its place) is
// persistent: save() writes it back, unless the club files were found
// damaged at start-up. A store that is not persistent (the tests' windows)
// holds defaults that are never written.
//
// Rules that tie preferences together live here: GIF recording is only for
// the small window, so any other window size turns it off. GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>

#include "computer/player.h"
#include "records/settings.h"

class QMessageBox;
class QWidget;

namespace app {

// The settings file inside the data folder.
std::filesystem::path SettingsPath(const QString& dataFolder);

class SettingsStore : public QObject {
  Q_OBJECT
 public:
  explicit SettingsStore(const QString& dataFolder = {}, QObject* parent = nullptr);

  const records::ProgramSettings& values() const { return m_values; }
  const QString& dataFolder() const { return m_dataFolder; }

  // Reads the settings file; the store becomes persistent.
  records::SettingsLoadResult load();
  // Takes `settings` as if read from the file; the store becomes persistent.
  void adopt(const records::ProgramSettings& settings);
  bool persistent() const { return m_persistent; }
  // Set when the club files were found damaged at start-up: the settings
  // file is then never written during this run.
  void setClubFilesDamaged(bool damaged) { m_clubFilesDamaged = damaged; }
  // Writes a persistent store: Saved, Skipped (not persistent, or the club
  // files were found damaged) or Failed.
  records::SettingsSave write();
  // Opens "Can`t save options!" over `parent` without waiting and returns the
  // box (it deletes itself when closed), so the caller can go on from its
  // finished() signal.
  QMessageBox* openSaveFailure(QWidget* parent) const;
  // write(), then the message when that failed. False unless written.
  bool save(QWidget* messageParent);

  // One field, or several at once (each concern is told once).
  template <class T, class V>
  void set(T records::ProgramSettings::*field, V&& value) {
    update([&](records::ProgramSettings& s) { s.*field = std::forward<V>(value); });
  }
  void update(const std::function<void(records::ProgramSettings&)>& edit);

  // The window size in force (the largest the screen allows of the one asked
  // for). Any size but the small one turns GIF recording off.
  void setWindowSize(int size);
  // The computer's level, as the record holds it.
  const computer::Level& computerLevel() const;
  void setComputerLevel(const computer::Level& level);
  // Records every deal for this run without storing the choice (the
  // --save-gif option); off again once the window leaves the small size.
  void setRecordAllDeals(bool on);
  // Whether deals are recorded as animated GIFs now.
  bool recordingOn() const { return (m_values.SaveGif || m_recordAllDeals) && m_values.WindowSize == 1; }

 signals:
  void flightsChanged();        // FlyCardsOn, FlySpeed
  void soundChanged();          // SoundOn, MusicOn
  void cursorChanged();         // OwnCursor
  void tableRulesChanged();     // DoubleInDark, ShowCardsAtEnd, AutoCollect
  void clubChanged();           // NetworkClub, ClubTableMode
  void recordingChanged();      // SaveGif, GifSource, GifDelay, the run's override
  void windowSizeChanged(int size);
  void languageChanged();       // the word table already speaks it
  void picturesChanged();       // faces, backs, background, menu and table designs
  void fontsChanged();
  void computerLevelChanged();
  void lookChanged();           // buttons, animations, salutes, caption colour, auxiliary windows

 private:
  void commit(const records::ProgramSettings& next);

  QString m_dataFolder;
  records::ProgramSettings m_values;
  bool m_persistent = false;
  bool m_clubFilesDamaged = false;
  bool m_recordAllDeals = false;
};

}  // namespace app
