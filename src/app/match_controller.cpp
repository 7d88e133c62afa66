/*
 * Connects the match driver to the game table. The controller is handed to the driver twice,
 * serving both as the view the driver draws through and as the sides it asks for bids, cards and
 * six declarations; user clicks, keys and dialog answers are turned back into driver calls.
 * Computer moves and hints come from two background computers, and their late answers are dropped
 * unless the driver's generation still matches, and for hints, the packed position as well. The
 * bid, joker and score dialogs are made again when the window scale changes and none of them is
 * waiting for an answer. Settings changes are followed through store signals.
 */
#include "app/match_controller.h"

#include <QAbstractButton>

#include <algorithm>
#include <QCursor>
#include <QDate>
#include <QTimer>

#include "computer/bidding.h"
#include "app/settings_store.h"
#include "computer/card_memory.h"
#include "game/rules.h"
#include "presentation/firework.h"
#include "presentation/score_sheet_dialog.h"
#include "presentation/cycle_result_dialog.h"
#include "presentation/speed_dialog.h"
#include "presentation/bid_dialog.h"
#include "presentation/joker_dialog.h"
#include "presentation/table_widget.h"
#include "words/word_table.h"

namespace app {

using game::Verdict;

MatchController::MatchController(SettingsStore& settings, presentation::TableWidget& table, QWidget& window,
                                 std::unique_ptr<game::RandomSource> random,
                                 std::unique_ptr<presentation::CuePlayer> cues, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_table(table),
      m_window(window),
      m_random(std::move(random)),
      m_cues(std::move(cues)),
      m_driver(*this, *this, *m_random) {
  m_driver.setMode(game::GameMode::Computer);
  connect(&m_table, &presentation::TableWidget::cardClicked, this, &MatchController::onCardClicked);
  connect(&m_table, &presentation::TableWidget::keyActivated, this, &MatchController::onKey);
  connect(m_table.actionButton(), &QAbstractButton::clicked, this, [this] {
    // A firework, when enabled, comes before the driver handles the press.
    salute();
    m_driver.actionButton();
  });
  connect(m_table.exitButton(), &QAbstractButton::clicked, this, [this] {
    salute();
    m_driver.exitButton();
  });
  // The table asks the driver, slot by slot, which cards the user may play now.
  m_table.setPlayableTest([this](int slot) { return m_driver.userMayPlay(slot); });

  connect(&m_computer, &Computer::bidChosen, this, &MatchController::onComputerBid);
  connect(&m_computer, &Computer::cardChosen, this, &MatchController::onComputerCard);
  connect(&m_computer, &Computer::progress, this, &MatchController::onComputerProgress);
  // The hint computer always plays at the "strong" level, whatever level the opponent was given.
  m_hintComputer.setLevel(*computer::FindLevel("strong"));
  connect(&m_hintComputer, &Computer::cardChosen, this, &MatchController::onHintCard);
  connect(&m_hintComputer, &Computer::progress, this, [this](int percent, int seconds) {
    // Hint progress is drawn only while the opponent is not thinking, so the two computers never
    // share the progress display.
    if (m_hintPending && !m_thinking) m_table.setProgress(percent, seconds);
  });

  createDialogs();
  // createDialogs runs first and reads the current dialog scale. followSettings then applies the
  // present settings before any change can arrive.
  followSettings();
}

void MatchController::followSettings() {
  // Each lambda runs once now and again on every matching store signal, so the table, sound,
  // driver rules and computer level follow the store.
  auto flights = [this] { m_table.setFlights(m_settings.values().FlyCardsOn, m_settings.values().FlySpeed); };
  auto sound = [this] { m_cues->setSoundOn(m_settings.values().SoundOn); };
  auto rules = [this] {
    m_driver.setRules({m_settings.values().DoubleInDark, m_settings.values().ShowCardsAtEnd});
    m_driver.setAutoCollect(m_settings.values().AutoCollect);
  };
  auto level = [this] { m_computer.setLevel(m_settings.computerLevel()); };
  flights();
  sound();
  rules();
  level();
  connect(&m_settings, &SettingsStore::flightsChanged, this, flights);
  connect(&m_settings, &SettingsStore::soundChanged, this, sound);
  connect(&m_settings, &SettingsStore::tableRulesChanged, this, rules);
  connect(&m_settings, &SettingsStore::computerLevelChanged, this, level);
}

MatchController::~MatchController() {
  // Both computers are cancelled so that no request is left running for a controller being
  // destroyed.
  m_computer.cancel();
  m_hintComputer.cancel();
}

void MatchController::createDialogs() {
  // Deleting the old dialogs also drops their connections before the new ones are made with the
  // current dark setting and m_dialogScale.
  delete m_bidDialog;
  delete m_sixDialog;
  delete m_scoreSheet;
  m_bidDialog = new presentation::BidDialog(&m_window, m_settings.values().AuxDesignDark, m_dialogScale);
  m_sixDialog = new presentation::JokerDialog(&m_window, m_settings.values().AuxDesignDark, m_dialogScale);
  m_scoreSheet = new presentation::ScoreSheetDialog(&m_window, m_settings.values().AuxDesignDark, m_dialogScale);
  // User bids go to the driver as player 2, the user's seat; player 1 is the opponent throughout.
  connect(m_bidDialog, &presentation::BidDialog::bidChosen, this, [this](int bid) { m_driver.bid(2, bid); });
  connect(m_sixDialog, &presentation::JokerDialog::sixChosen, this,
          [this](int mode) { m_driver.declareSix(mode); });
  connect(m_scoreSheet, &presentation::ScoreSheetDialog::playAgainChosen, this, [this] {
    // The match is handed over as "Exit to menu" does, then the next one
    // is asked for.
    if (m_driver.exitButton() == Verdict::Accepted) emit playAgainRequested();
  });
}

void MatchController::setWindowScale(double k) {
  // The dialogs grow with the window, but less: at the largest windows they
  // would otherwise hide the table.
  const double scale = std::clamp(k, 1.0, 1.5);
  if (scale == m_dialogScale) return;
  // Stored before the busy check, so the speed and end-game windows made later use it even when
  // this call rebuilds nothing.
  m_dialogScale = scale;
  // A dialog that waits for an answer stays as it is; the new size comes
  // with the next window change.
  const bool busy = (m_bidDialog && m_bidDialog->isVisible()) || (m_sixDialog && m_sixDialog->isVisible()) ||
                    (m_scoreSheet && m_scoreSheet->isVisible());
  if (busy) return;
  createDialogs();
  // The windows made on demand are made again at the new size.
  if (m_speedWindow && !m_speedWindow->isVisible()) delete m_speedWindow;
  if (m_endGame && !m_endGame->isVisible()) delete m_endGame;
}

bool MatchController::matchInProgress() const {
  return m_driver.phase() != game::Phase::Idle;
}

void MatchController::setTimeFactor(double factor) {
  m_timeFactor = factor;
  m_table.setTimeFactor(factor);
}

QString MatchController::name(int player) const {
  // Player 1 is the opponent: the computer's name unless a peer name is set. Any other player
  // number gives the user's name.
  if (player == 1) return m_peerName.isEmpty() ? words::Text(words::ComputerName) : m_peerName;
  return m_playerName;
}

void MatchController::startMatch(const QString& playerName) {
  // A player chosen without a club record starts from nothing.
  startMatch(playerName, game::PlayerRecord{});
}

void MatchController::startMatch(const QString& playerName, const game::PlayerRecord& record) {
  // Surrounding spaces are cut, and an empty or blank name becomes the default player name.
  m_playerName = playerName.trimmed().isEmpty() ? words::Text(words::DefaultPlayerName) : playerName.trimmed();
  // A bid or card still being searched for belongs to the previous match and is cancelled.
  m_computer.cancel();
  m_peerName.clear();
  m_peerHandOpen = false;
  m_driver.setMode(game::GameMode::Computer);
  m_driver.startMatch(record);
}

void MatchController::setPlayerName(const QString& name) {
  // Unlike startMatch, an empty name is kept as it is.
  m_playerName = name.trimmed();
  m_table.setNames(this->name(1), m_playerName);
  m_table.setSpeechStrip(2, m_playerName, 'y');
}

// Only names and state are prepared here; the driver's mode and the match start are left to the
// caller.
void MatchController::prepareDuoMatch(const QString& playerName, const QString& peerName) {
  m_playerName = playerName.trimmed().isEmpty() ? words::Text(words::DefaultPlayerName) : playerName.trimmed();
  m_peerName = peerName;
  m_peerHandOpen = false;
  m_computer.cancel();
  m_thinking = false;
}

void MatchController::setPeerHandOpen(bool open) {
  m_peerHandOpen = open;
  // Redrawn with the state last asked for, which drawHand keeps in m_hand1Open. Opening the peer's
  // hand therefore does not close a hand that was already face up.
  if (m_table.tableShown()) drawHand(1, m_hand1Open);
}

void MatchController::openScoreSheet() {
  if (m_driver.phase() == game::Phase::Idle) return;
  m_scoreSheet->showMatch(m_driver.state(), m_playerName);
}

void MatchController::openSpeedWindow() {
  if (!m_speedWindow) {
    m_speedWindow = new presentation::SpeedDialog(&m_window, m_settings.values().AuxDesignDark, m_dialogScale);
    connect(m_speedWindow, &presentation::SpeedDialog::speedChanged, this,
            [this](int speed) { m_settings.set(&records::ProgramSettings::FlySpeed, speed); });
  }
  playCue("WOpenFo", false, {});
  m_speedWindow->showSpeed(m_settings.values().FlySpeed);
}

void MatchController::abandonMatch() {
  dropHint();
  m_computer.cancel();
  m_thinking = false;
  for (QDialog* d : std::initializer_list<QDialog*>{m_bidDialog, m_sixDialog, m_scoreSheet}) {
    // The dialogs refuse to close without an answer; hide them directly.
    if (d && d->isVisible()) d->hide();
  }
  if (m_scoreSheet) m_scoreSheet->setPlayAgainOffered(false);
  if (m_driver.abandon()) emit matchAbandoned();
}

// ---------------------------------------------------------------- TableView

void MatchController::showTable() {
  m_table.cards().setBackIndex(
      m_backChooser ? m_backChooser()
                    : presentation::CardImages::chooseBackForDeal(QDate::currentDate(),
                                                                   m_settings.values().BackFixed));
  m_table.setNames(name(1), name(2));
  m_table.layoutTable();
  m_table.setFocus();
  emit tableShown();
}

void MatchController::drawHand(int player, bool open) {
  const game::Hand& hand = m_driver.state().hand[player];
  std::vector<game::CardCode> cards;
  for (int slot = 1; slot <= hand.count; ++slot) cards.push_back(hand.card[slot]);
  if (player == 1) m_hand1Open = open;
  // The opponent's hand is also shown face up while m_peerHandOpen is set.
  m_table.setHand(player, cards, open || (player == 1 && m_peerHandOpen));
  // The dark deal's hand lies face down on purpose: say so on it.
  if (player == 2)
    m_table.setHandCaption(2, !open && m_driver.state().darkHidden ? words::Text(words::BlindBid) : QString());
}

void MatchController::drawPanels() {
  const game::MatchState& s = m_driver.state();
  for (int p = 1; p <= 2; ++p) m_table.setPanel(p, s.bid[p], s.tricks[p], s.score[p]);
  // Capped, so a deal number past the last deal still shows kDealsPerMatch on the badge.
  const int deal = std::min<int>(s.dealNumber, game::kDealsPerMatch);
  // The badge's hint reads as the match number over the cycle length, for example "…: 3 / "
  // followed by kCycleLength.
  const QString hint = words::Text(words::BadgeGame) + QStringLiteral(": ") + QString::number(s.matchNumber) +
                       QStringLiteral(" / ") + QString::number(game::kCycleLength);
  m_table.setDealBadge(deal, game::CardsForDeal(deal), hint);
}

void MatchController::speech(int player, game::Speech what, int value) {
  switch (what) {
    case game::Speech::Clear: m_table.setSpeechStrip(player, {}, 'b'); break;
    case game::Speech::Name: m_table.setSpeechStrip(player, name(player), 'y'); break;
    case game::Speech::Bid:
      m_table.setSpeechStrip(player, words::Text(words::SpeechITake) + QString::number(value), 'b');
      break;
    case game::Speech::Thinking: m_table.setSpeechStrip(player, words::Text(words::SpeechThinking), 'b'); break;
    case game::Speech::GreatestTrump:
      m_table.setSpeechStrip(player, words::Text(words::SpeechGreatestTrump), 'b');
      break;
    case game::Speech::SixOfClubs:
      m_table.setSpeechStrip(player, words::Text(words::SpeechSixOfClubs), 'b');
      break;
  }
}

void MatchController::setActionButton(game::ActionCaption caption, bool visible, bool enabled) {
  QAbstractButton* b = m_table.actionButton();
  // Only two captions exist: Ok, and next round for any other value.
  m_table.setButtonText(b, words::Text(caption == game::ActionCaption::Ok ? words::ButtonOk : words::ButtonNextRound));
  b->setVisible(visible);
  b->setEnabled(enabled);
}

void MatchController::setExitButton(bool visible, bool enabled) {
  QAbstractButton* b = m_table.exitButton();
  m_table.setButtonText(b, words::Text(words::ExitToMenu));
  b->setVisible(visible);
  b->setEnabled(enabled);
  // Greyed for the whole match, the button says why and where the way out is.
  b->setToolTip(enabled ? QString() : words::Text(words::ExitWhenOverHint).arg(words::Text(words::ExitToMenu)));
}

void MatchController::playCue(game::Cue cue, bool wait, game::Done done) {
  playCue(presentation::CueSound(cue), wait, std::move(done));
}

void MatchController::playCue(std::string_view cue, bool wait, game::Done done) {
  // Every cue's name is appended to m_cueLog before it plays.
  m_cueLog.emplace_back(cue);
  m_cues->play(cue, wait, std::move(done));
}

void MatchController::putCard(int player, game::CardCode card, int fromSlot, game::Done done) {
  // A card on its way changes the position: an open or awaited hint is stale.
  dropHint();
  m_table.putCard(player, card, fromSlot, std::move(done));
}

void MatchController::collectTrick(int winner, game::Done done) { m_table.collectTrick(winner, std::move(done)); }

void MatchController::clearTable() {
  m_table.clearTableCards();
  m_table.clearResult();
}

void MatchController::pause(int ms, game::Done done) {
  // Every pause is scaled by the time factor: with 0.5, an 800 ms pause waits 400 ms. The product
  // is truncated to whole milliseconds.
  QTimer::singleShot(int(ms * m_timeFactor), this, std::move(done));
}

void MatchController::showDealResult(const game::DealResult& result) {
  m_table.showResult(result.p1, result.p2);
  emit dealResultShown();
}

void MatchController::matchOver() {
  // Against the computer the same player may go on at once; a closed cycle
  // has its own window first, and a network match needs both players.
  m_scoreSheet->setPlayAgainOffered(m_driver.mode() == game::GameMode::Computer && !m_driver.state().closesCycle());
  m_scoreSheet->showMatch(m_driver.state(), m_playerName);
}

void MatchController::waitForHostDeal() { emit waitingForHost(); }

void MatchController::showTurn(int toAct, int leader) { m_table.setTurn(toAct, leader); }

void MatchController::leaveTable() {
  // Everything that could still answer or draw is stopped before the table hides; tableLeft then
  // lets the window show the menu.
  dropHint();
  m_computer.cancel();
  m_thinking = false;
  m_table.setBusy(false);
  m_table.hideTable();
  emit tableLeft();
}

// ---------------------------------------------------------------- MatchSides

void MatchController::askUserBid(int cards, bool dark) {
  const game::MatchState& s = m_driver.state();
  // The opponent's bid is quoted only once it has bid; kNoBid leaves the line empty.
  const QString otherBid = s.bid[1] == game::kNoBid
                               ? QString()
                               : name(1) + QStringLiteral(": ") + words::Text(words::SpeechITake) +
                                     QString::number(s.bid[1]);
  m_bidDialog->ask(cards, s.dealNumber, otherBid, dark);
  // Placed after ask, once the dialog has its content and size.
  placeBidDialog();
}

void MatchController::placeBidDialog() {
  using presentation::TableElement;
  // Without a visible table there is nothing to keep clear of, and the dialog stays where it is.
  if (!m_table.isVisible()) return;
  // Table rectangles are mapped to screen coordinates, since the dialog is a top-level window
  // moved in global positions.
  auto global = [this](const QRect& r) { return QRect(m_table.mapToGlobal(r.topLeft()), r.size()); };
  // The rows of cards as they lie while bidding (no card is lifted then).
  auto cardRow = [this](TableElement e) {
    QRect r = m_table.elementRect(e);
    // Stretched to a full card height when the row rectangle is shorter.
    r.setHeight(std::max(r.height(), m_table.cards().metrics().height));
    return r;
  };
  // The dialog must not cover the opponent's cards, speech strip and panel, or the user's cards.
  const std::vector<QRect> keepClear{global(cardRow(TableElement::Cards1)),
                                     global(m_table.elementRect(TableElement::Speech1)),
                                     global(m_table.panelArea(1)), global(cardRow(TableElement::Cards2))};
  const int gap = m_table.scale().scaled(6);
  // The dialog stays inside the table, less a scaled gap on every side.
  const QRect bounds = global(m_table.rect()).adjusted(gap, gap, -gap, -gap);
  // The frame, title bar included where the window system adds one.
  const QSize outer = m_bidDialog->frameGeometry().size().expandedTo(m_bidDialog->size());
  m_bidDialog->move(presentation::PlaceClearOf(outer, bounds, keepClear, gap));
}

void MatchController::askOpponentBid(const game::MatchState& state, bool bidsSecond) {
  // The generation at the time of asking; an answer arriving under a later generation is ignored.
  m_computerGeneration = m_driver.generation();
  // The dark deal is bid blind: the computer takes its dark-deal bid without
  // looking.
  if (state.dealNumber == game::kDarkDeal) {
    const unsigned generation = m_computerGeneration;
    // Deferred to the event loop so the driver's call into askOpponentBid returns before the bid
    // comes back into it. The captured generation drops the bid if the deal changed in the
    // meantime.
    QTimer::singleShot(0, this, [this, generation] {
      if (generation == m_driver.generation()) m_driver.bid(1, computer::kDarkDealBid);
    });
    return;
  }
  m_computer.requestBid(state, bidsSecond);
}

void MatchController::askUserSixMode() { m_sixDialog->ask(); }

void MatchController::askOpponentCard(const game::MatchState& state) {
  m_computerGeneration = m_driver.generation();
  // m_thinking marks that a card is expected; onComputerCard accepts a card only while it is set.
  m_thinking = true;
  m_table.setSpeechStrip(1, words::Text(words::SpeechSearching), 'b');
  m_table.setProgress(0, 0);
  m_table.setBusy(true);
  m_computer.requestCard(state);
}

void MatchController::dealStarted(game::MatchState& state) {
  // Both the computer's memory in the state and the user's knowledge for hints start over with
  // each deal.
  computer::ResetCardMemory(state);
  m_userKnowledge.dealStarted(state);
  // A hint from the previous deal no longer applies.
  dropHint();
  emit dealBegan();
}

void MatchController::trickDown(game::MatchState& state, int sixMode) {
  computer::RecordTrick(state, sixMode);
  // m_userKnowledge sees each finished trick too, so it stays in step for the hint view built in
  // requestHint.
  m_userKnowledge.trickDown(state, sixMode);
}

void MatchController::matchFinished(const game::MatchState& state) {
  // The records hook returns a place; without a hook the place is 0.
  const int place = m_recordsHook ? m_recordsHook(state) : 0;
  if (state.closesCycle()) {
    // Made on first use at the current dialog scale, and kept until setWindowScale deletes it
    // while hidden.
    if (!m_endGame) m_endGame = new presentation::CycleResultDialog(&m_window, m_settings.values().AuxDesignDark, m_dialogScale);
    playCue(presentation::CycleResultDialog::cue(place), false, {});
    // The total shown is the player's initial score plus this match's score for player 2; 120 plus
    // 35 gives 155.
    m_endGame->showResult(place, state.initialScore + state.score[2], presentation::EndTitle::Master);
  }
}

// ---------------------------------------------------------------- input

void MatchController::salute() {
  if (!m_settings.values().SaluteButtons) return;
  // The firework bursts at the cursor, mapped into window coordinates.
  presentation::Firework::burst(&m_window, m_window.mapFromGlobal(QCursor::pos()));
}

void MatchController::onCardClicked(int slot) {
  // Cards have their own firework setting, separate from the buttons'.
  if (m_settings.values().SaluteCards)
    presentation::Firework::burst(&m_window, m_window.mapFromGlobal(QCursor::pos()));
  playUserCard(slot);
}

void MatchController::playUserCard(int slot) {
  // Worded from the position the click is judged in.
  const QString hint = refusalHint(slot);
  // Only an illegal click gets the refusal; any other verdict draws nothing here.
  if (m_driver.clickCard(slot) == Verdict::Illegal) m_table.refuseCard(slot, hint);
}

QString MatchController::refusalHint(int slot) const {
  const game::MatchState& s = m_driver.state();
  switch (m_driver.answerCode(slot)) {
    case game::AnswerMustFollow: return words::Text(words::RefusedFollowSuit);
    case game::AnswerMustTrump: return words::Text(words::RefusedTrump);
    case game::AnswerMustPlayDemanded: {
      // The led greatest trump asks for the highest trump, or without one
      // for the highest card.
      bool trumps = false;
      // Any trump in the user's hand selects the top-trump wording.
      for (int i = 1; i <= s.hand[2].count; ++i) trumps = trumps || s.hand[2].card[i].isTrump();
      return words::Text(trumps ? words::RefusedTopTrump : words::RefusedTopCard);
    }
    // Other answer codes give no wording.
    default: return {};
  }
}

void MatchController::onKey(int slot, bool enter) {
  if (m_driver.userMayPlay()) {
    // After the mouse the focus is not drawn: the first key shows where it
    // is, so that no card is played unseen.
    if (slot > 0)
      playUserCard(slot);
    else
      m_table.showFocus();
    return;
  }
  if (!enter) return;
  // When the user may not play, Enter presses the action button if it is enabled, or else the exit
  // button if that one is.
  if (m_driver.actionEnabled()) {
    m_driver.actionButton();
  } else if (m_driver.exitEnabled()) {
    m_driver.exitButton();
  }
}

void MatchController::onComputerBid(int bid) {
  // A bid meant for an earlier generation is dropped.
  if (m_computerGeneration != m_driver.generation()) return;
  const Verdict verdict = m_driver.bid(1, bid);
  // Never leave the bidding hanging on a bid out of range.
  if (verdict == Verdict::BadValue) m_driver.bid(1, 0);
}

void MatchController::onComputerCard(game::CardCode card, int sixMode) {
  // A card is dropped when none is expected, or when it was searched for under an earlier
  // generation.
  if (!m_thinking || m_computerGeneration != m_driver.generation()) return;
  m_thinking = false;
  m_table.setProgress(-1, 0);
  m_table.setBusy(false);
  m_table.setSpeechStrip(1, name(1), 'y');
  const Verdict verdict = m_driver.playCard(1, card, sixMode);
  // A queued card counts as taken, just like an accepted one.
  if (verdict == Verdict::Accepted || verdict == Verdict::Queued) return;
  // A card the table refuses would leave the match waiting for ever: play
  // the first card the rules allow instead.
  qWarning("computer card %s refused; playing the first legal card", card.utf8().c_str());
  const game::MatchState& s = m_driver.state();
  for (int slot = 1; slot <= s.hand[1].count; ++slot) {
    const game::CardCode c = s.hand[1].card[slot];
    // With no lead card every card passes, so slot 1 is played; otherwise the first slot that
    // CheckAnswer finds legal is played.
    if (s.leadCard.isEmpty() || game::CheckAnswer(s.hand[1], s.leadCard, s.sixMode, c) == game::AnswerLegal) {
      // The fallback always plays a six as the greatest trump.
      m_driver.playCard(1, c, game::SixAsGreatestTrump);
      return;
    }
  }
}

void MatchController::onComputerProgress(int percent, int seconds) {
  if (m_thinking) m_table.setProgress(percent, seconds);
}

// ---------------------------------------------------------------- hint

std::uint64_t MatchController::hintPosition() const {
  const game::MatchState& s = m_driver.state();
  // Packs the position into one number: the generation in the top 32 bits, the deal number from
  // bit 16, the hand count from bit 8, and bit 0 set when a card is led. Generation 3, deal 5,
  // seven cards and a lead give 0x300050701. The fields stay apart while the deal number is below
  // 65536 and the count below 256.
  return (std::uint64_t(m_driver.generation()) << 32) | (std::uint64_t(s.dealNumber) << 16) |
         (std::uint64_t(s.hand[2].count) << 8) | (s.leadCard.isEmpty() ? 0u : 1u);
}

MatchController::HintRequest MatchController::requestHint() {
  // Hints exist only against the computer.
  if (m_driver.mode() != game::GameMode::Computer) return HintRequest::NotInNetworkGame;
  // Only in the play phase, and only while it is the user's turn.
  if (!m_driver.userMayPlay() || m_driver.phase() != game::Phase::Play) return HintRequest::NotNow;
  const std::uint64_t position = hintPosition();
  // Asked again for the same position: the answer is on its way or shown.
  if (m_hintPosition == position && (m_hintPending || !m_table.hintCard().isEmpty())) return HintRequest::Asked;
  // Remembered so that onHintCard can tell whether its answer still fits the position.
  m_hintPosition = position;
  m_hintPending = true;
  m_table.setProgress(0, 0);
  // The hint computer gets the user's view from m_userKnowledge, not the full state.
  m_hintComputer.requestCard(m_userKnowledge.hintView(m_driver.state()));
  return HintRequest::Asked;
}

void MatchController::onHintCard(game::CardCode card) {
  // An answer that arrives after dropHint, or a second answer, is ignored.
  if (!m_hintPending) return;
  m_hintPending = false;
  // The progress display is cleared unless the opponent is using it.
  if (!m_thinking) m_table.setProgress(-1, 0);
  // The answer is discarded when a card has moved or the turn has passed since the request.
  if (m_hintPosition != hintPosition() || !m_driver.userMayPlay()) return;
  const game::Hand& hand = m_driver.state().hand[2];
  const int slot = game::FindSlot(hand, card);
  // A card that is not in the user's hand is not shown.
  if (slot == 0) return;
  m_table.setHintCard(card);
  // Enter then plays the suggested card.
  m_table.setFocusedSlot(slot);
  // Listeners learn of the card only once it is marked on the table.
  emit hintShown(card);
}

void MatchController::dropHint() {
  if (m_hintPending) {
    // Runs whenever a card is put, a deal starts, the match is abandoned or the table is left; a
    // request still pending is cancelled.
    m_hintComputer.cancel();
    m_hintPending = false;
    if (!m_thinking) m_table.setProgress(-1, 0);
  }
  // Zero marks that no position is remembered, so the next request always asks anew.
  m_hintPosition = 0;
  if (!m_table.hintCard().isEmpty()) m_table.setHintCard({});
}

}  // namespace app
