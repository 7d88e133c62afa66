// Plays a match in the main window the way a person would: clicks on the
// table and in the dialogs, or key presses. One step per call, so a test can
// look at the table between steps. Shared by the GUI tests and the screenshot
// tool.
#pragma once

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/club_session.h"
#include "app/composition.h"
#include "app/deal_recorder.h"
#include "app/main_window.h"
#include "app/match_controller.h"
#include "app/settings_store.h"
#include "presentation/score_sheet_dialog.h"
#include "presentation/player_dialog.h"
#include "presentation/bid_dialog.h"
#include "presentation/joker_dialog.h"
#include "presentation/table_widget.h"

namespace testing_app {

// The settings of a test's window: silent, no salutes, and held in memory
// only (the settings file is neither read nor written).
inline records::ProgramSettings QuietSettings() {
  records::ProgramSettings s;
  s.SoundOn = false;
  s.SaluteButtons = false;
  s.SaluteCards = false;
  return s;
}

// The program's parts for a test: `settings` in a store that is not
// persistent, over `folder`.
inline std::unique_ptr<app::Composition> MakeParts(const QString& folder, const records::ProgramSettings& settings,
                                                    std::unique_ptr<game::RandomSource> random,
                                                    presentation::ThreadedCues::Factory makeCues = {}) {
  auto store = std::make_unique<app::SettingsStore>(folder);
  store->update([&](records::ProgramSettings& s) { s = settings; });
  return std::make_unique<app::Composition>(std::move(store), std::move(random), std::move(makeCues));
}

// A shown main window for a test, silent, its flights fast and its data
// folder new with a fresh club; the deals and the computer's samples come
// from `seed`, so a match repeats.
inline std::unique_ptr<app::Composition> MakeTestWindow(std::uint64_t seed, bool flights = true) {
  records::ProgramSettings settings = QuietSettings();
  settings.FlyCardsOn = flights;
  settings.FlySpeed = 6;
  static std::vector<std::unique_ptr<QTemporaryDir>> folders;
  folders.push_back(std::make_unique<QTemporaryDir>());
  app::PrepareClubFiles(folders.back()->path(), false);
  auto window = MakeParts(folders.back()->path(), settings, std::make_unique<game::SeededRandom>(seed));
  window->controller().setTimeFactor(0.02);
  window->controller().computer().setRandomSeed(seed);
  window->window().show();
  return window;
}

enum class Input { Mouse, Keys };

class AutoPlayer {
 public:
  explicit AutoPlayer(app::Composition& window) : m_window(window) {}

  // How the user bids: min(wanted, cards).
  int wantedBid = 1;
  // Which declaration the six gets.
  int sixMode = 1;

  // A point inside the visible part of a card of the user's hand: cards
  // overlap to the right, so the left edge is always uncovered.
  QPoint cardPoint(int slot) const {
    const QRect r = m_window.window().table().cardRect(2, slot);
    return {r.left() + 3, r.center().y()};
  }

  int firstLegalSlot() const {
    const auto& d = m_window.controller().driver();
    for (int slot = 1; slot <= d.state().hand[2].count; ++slot)
      if (d.userMayPlay(slot)) return slot;
    return 0;
  }

  // Does one thing the table waits for; false when it waits for nothing the
  // user can give (an effect runs, the computer thinks, or the match is over).
  bool step(Input input) {
    app::MatchController& c = m_window.controller();
    const game::MatchDriver& d = c.driver();
    presentation::TableWidget& table = m_window.window().table();

    if (m_window.club().passwordDialog() && m_window.club().passwordDialog()->isVisible()) {
      QTest::mouseClick(m_window.club().passwordDialog()->okButton(), Qt::LeftButton);
      return true;
    }
    if (c.scoreSheet()->isVisible()) {
      if (input == Input::Mouse)
        QTest::mouseClick(c.scoreSheet()->findChild<QAbstractButton*>(QStringLiteral("ok")), Qt::LeftButton);
      else
        QTest::keyClick(c.scoreSheet(), Qt::Key_Return);
      return true;
    }
    if (c.bidDialog()->isVisible()) {
      const int bid = std::min<int>(wantedBid, d.state().cards());
      if (input == Input::Mouse)
        QTest::mouseClick(c.bidDialog()->bidButton(bid), Qt::LeftButton);
      else
        QTest::keyClick(c.bidDialog(), Qt::Key(Qt::Key_0 + bid));
      return true;
    }
    if (c.sixDialog()->isVisible()) {
      QAbstractButton* b = sixMode == 1 ? c.sixDialog()->trumpButton() : c.sixDialog()->sixButton();
      if (input == Input::Mouse) {
        QTest::mouseClick(b, Qt::LeftButton);
      } else {
        QTest::keyClick(c.sixDialog(), sixMode == 1 ? Qt::Key_Left : Qt::Key_Right);
        QTest::keyClick(c.sixDialog(), Qt::Key_Return);
      }
      return true;
    }
    if (d.busy()) return false;
    if (d.userMayPlay()) {
      const int slot = firstLegalSlot();
      if (slot == 0) return false;
      if (input == Input::Mouse) {
        QTest::mouseClick(&table, Qt::LeftButton, {}, cardPoint(slot));
      } else {
        QTest::keyClick(&table, Qt::Key_Home);
        for (int i = 1; i < slot; ++i) QTest::keyClick(&table, Qt::Key_Right);
        QTest::keyClick(&table, slot % 2 ? Qt::Key_Space : Qt::Key_Return);
      }
      return true;
    }
    if (d.actionEnabled() || d.exitEnabled()) {
      QAbstractButton* b = d.actionEnabled() ? table.actionButton() : table.exitButton();
      if (input == Input::Mouse)
        QTest::mouseClick(b, Qt::LeftButton);
      else
        QTest::keyClick(&table, Qt::Key_Return);
      return true;
    }
    return false;
  }

 private:
  app::Composition& m_window;
};

}  // namespace testing_app
