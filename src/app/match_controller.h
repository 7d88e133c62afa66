// Wires the match driver to the window: it is the driver's TableView (what
// the table shows and plays) and its MatchSides (the user's answers through
// the bid and six dialogs, the computer's through its asynchronous player).
// User input from the table and its buttons goes straight to the driver's
// operations; the driver alone decides what is allowed. Nothing here blocks:
// dialogs are opened with open() and answer through signals, sounds and
// flights call back when they end. Flights, sounds, the rule options, the
// computer's level and the dialogs' look follow the settings store.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "computer/async_computer.h"
#include "computer/hint.h"
#include "game/match_driver.h"
#include "presentation/score_sheet_dialog.h"
#include "presentation/cycle_result_dialog.h"
#include "presentation/speed_dialog.h"
#include "presentation/bid_dialog.h"
#include "presentation/joker_dialog.h"
#include "presentation/cue_player.h"

namespace presentation {
class TableWidget;
}  // namespace presentation

namespace app {

class SettingsStore;

using Computer = computer::AsyncComputer;

class MatchController : public QObject, public game::TableView, public game::MatchSides {
  Q_OBJECT
 public:
  // The dialogs and salutes belong to `window`; the store, the table and the
  // window outlive the controller.
  MatchController(SettingsStore& settings, presentation::TableWidget& table, QWidget& window,
                  std::unique_ptr<game::RandomSource> random,
                  std::unique_ptr<presentation::CuePlayer> cues, QObject* parent = nullptr);
  ~MatchController() override;

  game::MatchDriver& driver() { return m_driver; }
  const game::MatchDriver& driver() const { return m_driver; }
  presentation::TableWidget& table() { return m_table; }
  Computer& computer() { return m_computer; }
  const QString& playerName() const { return m_playerName; }
  // The peer's name in a duo match; empty against the computer.
  const QString& peerName() const { return m_peerName; }
  bool matchInProgress() const;

  // The computer's level for its next decisions (a change during a match
  // holds from the next bid or card it is asked for).
  const computer::Level& computerLevel() const { return m_computer.level(); }
  // The window's scale k: the dialogs follow it.
  void setWindowScale(double k);
  // Stretches every flight and pause (tests use a small factor).
  void setTimeFactor(double factor);

  // Starts a match against the computer for a player without a club record.
  void startMatch(const QString& playerName);
  // A duo match is about to start (the duo session starts the driver): the
  // names of both sides; player 1's hand is face down.
  void prepareDuoMatch(const QString& playerName, const QString& peerName);
  // The hidden view of player 1's cards: hand 1 is drawn open while it is on.
  void setPeerHandOpen(bool open);
  // Starts a match for a club member or a newcomer with his record.
  void startMatch(const QString& playerName, const game::PlayerRecord& record);
  // The player's new name after "Change name" (shown in his speech strip).
  void setPlayerName(const QString& name);
  // Called at "Exit to menu" after deal 16 with the final state; returns the
  // place of a closed cycle in the top ten (0 none) for the end-game window.
  void setRecordsHook(std::function<int(const game::MatchState&)> hook) { m_recordsHook = std::move(hook); }
  // Chooses the back of each deal (1..10); by default today's weekday, or
  // back 7 when one back is always used.
  void setBackChooser(std::function<int()> chooser) { m_backChooser = std::move(chooser); }
  // The popup menu's items. The speed window writes the settings store.
  void openScoreSheet();
  void openSpeedWindow();
  // The user confirmed leaving the table during a match.
  void abandonMatch();

  // A hint for the user's card: the strong level's choice from the user's
  // seat, worked out off the GUI thread from what the user has seen (never
  // from the opponent's hand) and shown by framing the card in the hand.
  // Given only against the computer: in a network game the other player
  // could not know that one side is being advised.
  enum class HintRequest { Asked, NotNow, NotInNetworkGame };
  HintRequest requestHint();
  // A hint is being worked out for the position on the table.
  bool hintPending() const { return m_hintPending; }
  computer::AsyncComputer& hintComputer() { return m_hintComputer; }

  presentation::BidDialog* bidDialog() const { return m_bidDialog; }
  presentation::JokerDialog* sixDialog() const { return m_sixDialog; }
  presentation::ScoreSheetDialog* scoreSheet() const { return m_scoreSheet; }
  presentation::CycleResultDialog* endGameWindow() const { return m_endGame; }
  // Cues asked for, in order (for tests and diagnostics).
  const std::vector<std::string>& cueLog() const { return m_cueLog; }

 signals:
  void tableShown();
  void tableLeft();
  // A duo guest's table waits for the host's first deal.
  void waitingForHost();
  // A deal's hands are dealt; its result is shown; a match was abandoned.
  void dealBegan();
  void dealResultShown();
  void matchAbandoned();
  // The finished match was handed over from the score sheet's "Play again":
  // the same player wants the next match at once.
  void playAgainRequested();
  // The hint asked for is framed in the hand.
  void hintShown(game::CardCode card);

  // game::TableView
 public:
  void showTable() override;
  void drawHand(int player, bool open) override;
  void drawPanels() override;
  void speech(int player, game::Speech what, int value) override;
  void setActionButton(game::ActionCaption caption, bool visible, bool enabled) override;
  void setExitButton(bool visible, bool enabled) override;
  void playCue(game::Cue cue, bool wait, game::Done done) override;
  // A sound of the windows around the table, by resource name.
  void playCue(std::string_view cue, bool wait, game::Done done);
  void putCard(int player, game::CardCode card, int fromSlot, game::Done done) override;
  void collectTrick(int winner, game::Done done) override;
  void clearTable() override;
  void pause(int ms, game::Done done) override;
  void showDealResult(const game::DealResult& result) override;
  void matchOver() override;
  void leaveTable() override;
  void waitForHostDeal() override;
  void showTurn(int toAct, int leader) override;

  // game::MatchSides
  void askUserBid(int cards, bool dark) override;
  void askOpponentBid(const game::MatchState& state, bool bidsSecond) override;
  void askUserSixMode() override;
  void askOpponentCard(const game::MatchState& state) override;
  void dealStarted(game::MatchState& state) override;
  void trickDown(game::MatchState& state, int sixMode) override;
  void matchFinished(const game::MatchState& state) override;

 private:
  void onCardClicked(int slot);
  void onKey(int slot, bool enter);
  // The user plays slot 1..n (by mouse or key); a refused card is shown so.
  void playUserCard(int slot);
  // Why the card in a slot may not answer the lead, in words.
  QString refusalHint(int slot) const;
  // The bid dialog lies where it hides neither hand nor the opponent's
  // strip and panel, as far as the window allows.
  void placeBidDialog();
  void onComputerBid(int bid);
  void onComputerCard(game::CardCode card, int sixMode);
  void onComputerProgress(int percent, int seconds);
  void onHintCard(game::CardCode card);
  void dropHint();
  // Identifies the position a hint was asked for.
  std::uint64_t hintPosition() const;
  void salute();
  void createDialogs();
  void followSettings();
  QString name(int player) const;

  SettingsStore& m_settings;
  presentation::TableWidget& m_table;
  QWidget& m_window;
  std::unique_ptr<game::RandomSource> m_random;
  std::unique_ptr<presentation::CuePlayer> m_cues;
  Computer m_computer;
  Computer m_hintComputer;
  computer::UserKnowledge m_userKnowledge;
  bool m_hintPending = false;
  std::uint64_t m_hintPosition = 0;
  game::MatchDriver m_driver;
  double m_timeFactor = 1.0;
  double m_dialogScale = 1.0;
  QString m_playerName;
  QString m_peerName;  // player 1 in a duo match; empty against the computer
  bool m_peerHandOpen = false;
  bool m_hand1Open = false;  // as the driver last drew it
  unsigned m_computerGeneration = 0;
  bool m_thinking = false;
  std::vector<std::string> m_cueLog;
  std::function<int(const game::MatchState&)> m_recordsHook;
  std::function<int()> m_backChooser;

  QPointer<presentation::BidDialog> m_bidDialog;
  QPointer<presentation::JokerDialog> m_sixDialog;
  QPointer<presentation::ScoreSheetDialog> m_scoreSheet;
  QPointer<presentation::SpeedDialog> m_speedWindow;
  QPointer<presentation::CycleResultDialog> m_endGame;
};

}  // namespace app
