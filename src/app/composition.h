// The program put together: the settings store, the picture store, the main
// window, the match controller, the network and club sessions and the deal
// recorder, each given what it needs when it is made, and every menu button
// and popup menu item wired to the session that answers it. A new window or
// session is made and wired here.
//
// The composition owns all of it; the settings store it is given decides
// whether the settings file is read at start and written at exit (see
// SettingsStore). Tests reach the parts through the accessors below.
// GUI thread only.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "game/cards.h"
#include "presentation/packs/card_image_store.h"
#include "presentation/cue_player.h"

namespace app {

class ClubSession;
class DealRecorder;
class DuoSession;
class MainWindow;
class MatchController;
class OptionsWindow;
class SettingsStore;

class Composition {
 public:
  // `random` and `makeCues` default to the clock-seeded shuffle and the
  // program's sound cues; tests pass their own. The cue player is made and
  // run on an audio thread (ThreadedCues), never on the GUI thread.
  // `sharedPackFolders` are searched for resource packs after the user's
  // folders (presentation::SharedPackFolders() for the program); tests leave
  // it empty so that nothing installed on the machine changes what they see.
  explicit Composition(std::unique_ptr<SettingsStore> settings,
                       std::unique_ptr<game::RandomSource> random = nullptr,
                       presentation::ThreadedCues::Factory makeCues = {},
                       const QStringList& sharedPackFolders = {});
  ~Composition();
  Composition(const Composition&) = delete;
  Composition& operator=(const Composition&) = delete;

  SettingsStore& settings() { return *m_settings; }
  presentation::CardImageStore& pictures() { return m_pictures; }
  MainWindow& window() { return *m_window; }
  MatchController& controller() { return *m_controller; }
  DuoSession& duo() { return *m_duo; }
  ClubSession& club() { return *m_club; }
  DealRecorder& recorder() { return *m_recorder; }

  // The Options window (the menu's button and the popup menu's item open
  // it); null until first opened.
  void openOptions();
  OptionsWindow* optionsWindow() const;
  // The server missing resource packs are downloaded from.
  void setPackServer(const QString& url) { m_packServer = url; }
  // Shows the window with its start screen. Everything the menu shows is
  // loaded by the time the composition exists, so the start screen gives
  // way to the menu as soon as it has been painted.
  void start();

 private:
  void wireMenus();
  void wireMatch();

  std::unique_ptr<SettingsStore> m_settings;
  presentation::CardImageStore m_pictures;
  std::unique_ptr<MainWindow> m_window;
  std::unique_ptr<MatchController> m_controller;
  std::unique_ptr<DuoSession> m_duo;
  std::unique_ptr<ClubSession> m_club;
  std::unique_ptr<DealRecorder> m_recorder;
  QPointer<OptionsWindow> m_options;
  QString m_packServer;
  game::ClockRandom m_backRandom;  // the back of a deal in the random families
};

}  // namespace app
