/*
 * Drives whole matches through the real window with simulated mouse and keyboard input, and checks
 * what the table, dialogs and cue log show against the game driver's state. Each test builds a
 * composition with MakeTestWindow, starts a match from the menu with StartFromMenu, then lets an
 * AutoPlayer step until a condition holds through PlayUntil before it pokes at particular widgets.
 * Tests that need a certain hand search over seeds, either by replaying the first shuffle offline
 * with FirstDeal or by playing each seed until a suitable position comes up. The controller's cue
 * log records what was heard, so its size or last entry shows whether an input was taken or
 * refused.
 */
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "app/club_session.h"
#include "app/menu_screen.h"
#include "presentation/player_dialog.h"
#include "auto_player.h"
#include "game/hand.h"
#include "words/word_table.h"

using testing_app::AutoPlayer;
using testing_app::Input;
using testing_app::MakeTestWindow;

namespace {

// Starts a match from the menu as a person would.
void StartFromMenu(app::Composition& w) {
  // The checks after Return do not wait, so accepting the name dialog has to bring up the table
  // and set the player name straight away.
  QTest::mouseClick(w.window().menu().newPlayerButton(), Qt::LeftButton);
  presentation::PlayerDialog* dialog = w.club().passwordDialog();
  QVERIFY(dialog && dialog->isVisible());
  dialog->nameEdit()->setText(QStringLiteral("Anna"));
  QTest::keyClick(dialog, Qt::Key_Return);
  QCOMPARE(w.controller().playerName(), QStringLiteral("Anna"));
  QVERIFY(w.window().table().isVisible());
}

// Steps the auto player until `done` holds; false on a stall.
bool PlayUntil(app::Composition& w, const std::function<bool()>& done,
               const std::function<Input()>& input = [] { return Input::Mouse; }) {
  // A fresh AutoPlayer for each call; step returns false when it has nothing to do, and the 1 ms
  // wait then lets the window's timers run. The input callback is asked before every step, so a
  // caller can switch between mouse and keys in mid-play.
  AutoPlayer player(w);
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 60000) return false;
    if (!player.step(input())) QTest::qWait(1);
  }
  return true;
}

// The deal's first shuffle with a seed: the hands the window will deal.
void FirstDeal(std::uint64_t seed, game::Hand& hand1, game::Hand& hand2) {
  // Mirrors the window's first deal: the same seed, a new deck, one shuffle and the deal. If the
  // window dealt differently, the seed search in sixIsDeclaredBeforeTheCardReachesTheTable would
  // pick a seed that gives the wrong hand.
  game::SeededRandom random(seed);
  game::Deck deck;
  game::ShuffleDeck(deck, random);
  game::DealCards(deck, 1, hand1, hand2);
}

}  // namespace

class MatchTest : public QObject {
  Q_OBJECT
 private slots:
  void wholeMatchByMouseAndKeys();
  void refusedClicksChangeNothing();
  void sixIsDeclaredBeforeTheCardReachesTheTable();
  void popupScoreSheetShowsUnknowns();
  void leavingAndClosingDuringAMatchAsk();
  void windowSizeFallsBackToTheScreen();
  void keysFollowTheMouse();
};

// Plays a complete match. Throughout these tests player 2 is the user and player 1 is the
// computer, as hand[2] and userMayPlay show.
void MatchTest::wholeMatchByMouseAndKeys() {
  auto w = MakeTestWindow(5);
  StartFromMenu(*w);
  app::MatchController& c = w->controller();
  const game::MatchDriver& d = c.driver();
  presentation::TableWidget& table = w->window().table();

  // Odd deals by mouse, even deals by keyboard; look at the table on the way.
  bool sawDarkBid = false, sawDarkOpen = false, sawSheetAtEnd = false, sawOtherBid = false;
  int deal = 0;
  AutoPlayer player(*w);
  QElapsedTimer clock;
  clock.start();
  // The score sheet opens at the end of the match, so the loop goes on until the auto player has
  // closed it; this is also how sawSheetAtEnd gets its chance to be set.
  while (!(d.phase() == game::Phase::MatchOver && !c.scoreSheet()->isVisible())) {
    QVERIFY2(clock.elapsed() < 60000, "the match stalled");
    const game::MatchState& s = d.state();
    // Runs once per deal, at the start of bidding: both hands hold CardsForDeal(deal) cards and
    // the computer's hand is still face down.
    if (s.dealNumber != deal && d.phase() == game::Phase::Bidding) {
      deal = s.dealNumber;
      QCOMPARE(table.hand(2).size(), std::size_t(game::CardsForDeal(deal)));
      QCOMPARE(table.hand(1).size(), std::size_t(game::CardsForDeal(deal)));
      QVERIFY(!table.handOpen(1));
    }
    if (deal == 9 && c.bidDialog()->isVisible()) {
      // The dark deal: bid blind, the hand face down, and both say so.
      QVERIFY(!table.handOpen(2));
      QCOMPARE(table.handCaption(2), words::Text(words::BlindBid));
      QVERIFY(c.bidDialog()->blindShown());
      sawDarkBid = true;
    }
    // With the computer bidding first, the dialog text ends with the SpeechITake words and the
    // number; for example, a computer bid of 2 must end the text with those words followed by "2".
    // Table rectangles are in widget coordinates, so each is mapped to global coordinates before
    // it is tested against the dialog's frame.
    if (c.bidDialog()->isVisible() && deal % 2 == 0) {
      // The computer bid first: its bid is in the dialog, and the dialog
      // leaves its strip and panel and both hands in view.
      QVERIFY(c.bidDialog()->otherBidShown().endsWith(words::Text(words::SpeechITake) + QString::number(s.bid[1])));
      QVERIFY(!c.bidDialog()->blindShown());
      const QRect dialog = c.bidDialog()->frameGeometry();
      for (const QRect& r : {table.elementRect(presentation::TableElement::Speech1), table.panelArea(1),
                             table.cardRect(1, 1), table.cardRect(2, 1)})
        QVERIFY2(!dialog.intersects(QRect(table.mapToGlobal(r.topLeft()), r.size())),
                 qPrintable(QStringLiteral("deal %1: dialog %2,%3 %4x%5 over %6,%7 %8x%9")
                                .arg(deal).arg(dialog.x()).arg(dialog.y()).arg(dialog.width()).arg(dialog.height())
                                .arg(table.mapToGlobal(r.topLeft()).x()).arg(table.mapToGlobal(r.topLeft()).y())
                                .arg(r.width()).arg(r.height())));
      sawOtherBid = true;
    }
    // Only while the driver is not busy do the turn and leader markers have to agree with its
    // state; the leader shows 0 until a card has been led.
    if (d.phase() == game::Phase::Play && !d.busy()) {
      QCOMPARE(table.turnShown(), d.playerToPlay());
      QCOMPARE(table.leaderShown(), s.leadCard.isEmpty() ? 0 : int(s.trickLeader));
    }
    if (deal == 9 && d.phase() == game::Phase::Play) {
      QVERIFY(table.handOpen(2));
      QCOMPARE(table.handCaption(2), QString());
      QCOMPARE(table.speechText(1).isEmpty(), false);
      // A computer bid of 3 in the dark deal holds for this test's seed.
      QCOMPARE(int(s.bid[1]), 3);
      sawDarkOpen = true;
    }
    if (d.phase() == game::Phase::MatchOver && c.scoreSheet()->isVisible()) sawSheetAtEnd = true;
    if (!player.step(deal % 2 ? Input::Mouse : Input::Keys)) QTest::qWait(1);
  }
  QVERIFY(sawDarkBid);
  QVERIFY(sawDarkOpen);
  QVERIFY(sawOtherBid);
  QVERIFY(sawSheetAtEnd);

  const game::MatchState& s = d.state();
  // After sixteen played deals the counter stands one past the last deal.
  QCOMPARE(int(s.dealNumber), 17);
  QVERIFY(s.matchOver);
  for (int dl = 1; dl <= 16; ++dl) QVERIFY(s.sheet.played(dl));
  // The scores are zero-sum, so each player's score is the negative of the other's.
  QCOMPARE(s.score[1], -s.score[2]);
  QCOMPARE(c.scoreSheet()->shownInfo(3) == QStringLiteral("?"), false);
  // Sixteen shuffles, and the result sound at the end.
  QCOMPARE(std::count(c.cueLog().begin(), c.cueLog().end(), std::string("WTasoKo")), 16L);
  // The expected result cue follows the sign of the user's score, with the third cue for a draw.
  const char* result = s.score[2] > 0 ? "WKoGood" : s.score[2] < 0 ? "WKoBads" : "WOpenFo";
  QVERIFY(std::find(c.cueLog().begin(), c.cueLog().end(), std::string(result)) != c.cueLog().end());
  QVERIFY(!table.actionButton()->isEnabled());
  QVERIFY(table.exitButton()->isEnabled());
  QCOMPARE(table.exitButton()->text(), words::Text(words::ExitToMenu));

  // Leaving through the exit button returns to Idle and the menu, and it disables the popup's
  // score and quit actions again.
  QTest::mouseClick(table.exitButton(), Qt::LeftButton);
  QCOMPARE(d.phase(), game::Phase::Idle);
  QVERIFY(w->window().menu().isVisible());
  QVERIFY(!w->window().popupActions().score->isEnabled());
  QVERIFY(!w->window().popupActions().quit->isEnabled());

  // The next match starts from the keyboard alone.
  QTest::keyClick(w->window().menu().newPlayerButton(), Qt::Key_Return);
  QTRY_VERIFY(w->club().passwordDialog() && w->club().passwordDialog()->isVisible());
  // Return accepts the dialog without a name typed, and the new match starts at deal 1.
  QTest::keyClick(w->club().passwordDialog(), Qt::Key_Return);
  QCOMPARE(d.state().dealNumber, std::uint8_t(1));
  QVERIFY(table.isVisible());
}

void MatchTest::refusedClicksChangeNothing() {
  // Deal 2: the computer leads. Look for a lead the user cannot answer with
  // every card.
  for (std::uint64_t seed = 1; seed < 60; ++seed) {
    // Each seed gets a fresh window; the loop ends at the first seed whose deal 2 offers an
    // illegal answer.
    auto w = MakeTestWindow(seed, false);
    StartFromMenu(*w);
    app::MatchController& c = w->controller();
    const game::MatchDriver& d = c.driver();
    QVERIFY(PlayUntil(*w, [&] { return d.phase() == game::Phase::AwaitingNextDeal; }));
    // Clicks on the cards of a finished deal do nothing.
    const std::size_t cuesBefore = c.cueLog().size();
    // In AwaitingNextDeal a click on slot 1 adds no cue, which shows the click was ignored.
    QTest::mouseClick(&w->window().table(), Qt::LeftButton, {}, AutoPlayer(*w).cardPoint(1));
    QCOMPARE(c.cueLog().size(), cuesBefore);
    QTest::mouseClick(w->window().table().actionButton(), Qt::LeftButton);
    QVERIFY(PlayUntil(*w, [&] { return d.playerToPlay() == 2 && !d.busy(); }));
    const game::MatchState& s = d.state();
    QVERIFY(!s.leadCard.isEmpty());
    int illegal = 0;
    // Keeps the last slot the user may not play; when every card is legal, the next seed is tried.
    for (int slot = 1; slot <= s.hand[2].count; ++slot)
      if (!d.userMayPlay(slot)) illegal = slot;
    if (illegal == 0) continue;

    // The copies are taken before the click. s is a reference to the live state, so the later
    // comparisons of s against these copies show that the refused card left hand, answer and table
    // unchanged.
    const game::Hand hand = s.hand[2];
    const auto shown = w->window().table().hand(2);
    // The answer code is read before the click and picks the expected hint; the default branch
    // accepts either of the two top-card rules.
    const game::AnswerCode why = d.answerCode(illegal);
    QTest::mouseClick(&w->window().table(), Qt::LeftButton, {}, AutoPlayer(*w).cardPoint(illegal));
    QCOMPARE(c.cueLog().back(), std::string("WWrongs"));
    // Seen as well as heard: the card shakes and the rule is named.
    QCOMPARE(w->window().table().refusedSlot(), illegal);
    const QString hint = w->window().table().refusalHint();
    switch (why) {
      case game::AnswerMustFollow: QCOMPARE(hint, words::Text(words::RefusedFollowSuit)); break;
      case game::AnswerMustTrump: QCOMPARE(hint, words::Text(words::RefusedTrump)); break;
      default:
        QVERIFY(hint == words::Text(words::RefusedTopTrump) || hint == words::Text(words::RefusedTopCard));
    }
    QCOMPARE(s.hand[2].card, hand.card);
    QCOMPARE(s.answerCard, game::kNoCard);
    QCOMPARE(w->window().table().hand(2), shown);
    QCOMPARE(w->window().table().tableCard(2), game::kNoCard);
    QVERIFY(d.userMayPlay());
    // The keyboard is refused the same way.
    QTest::keyClick(&w->window().table(), Qt::Key_Home);
    // Home focuses slot 1 and each Right moves one slot on; for example, with illegal 3 there are
    // two presses and the focus lands on slot 3.
    for (int i = 1; i < illegal; ++i) QTest::keyClick(&w->window().table(), Qt::Key_Right);
    QCOMPARE(w->window().table().focusedSlot(), illegal);
    QTest::keyClick(&w->window().table(), Qt::Key_Space);
    QCOMPARE(c.cueLog().back(), std::string("WWrongs"));
    QCOMPARE(s.answerCard, game::kNoCard);
    // Off the cards nothing happens at all.
    const std::size_t cues = c.cueLog().size();
    // The window corner and the middle of the table both lie off the cards, so neither click may
    // add a cue.
    QTest::mouseClick(&w->window().table(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(&w->window().table(), Qt::LeftButton, {}, w->window().table().elementRect(presentation::TableElement::Middle).center());
    QCOMPARE(c.cueLog().size(), cues);
    // A legal card is still taken afterwards.
    QTest::mouseClick(&w->window().table(), Qt::LeftButton, {}, AutoPlayer(*w).cardPoint(AutoPlayer(*w).firstLegalSlot()));
    QCOMPARE(s.answerCard.isEmpty(), false);
    // One suitable seed is enough; QFAIL is reached only when none of seeds 1 to 59 gives a
    // refusal.
    return;
  }
  QFAIL("no deal with a refused answer found");
}

void MatchTest::sixIsDeclaredBeforeTheCardReachesTheTable() {
  // Replays deal 1 offline until the user's first card is a six; the QVERIFY inside the loop ends
  // the test if no seed below 2000 gives one.
  std::uint64_t seed = 1;
  for (;; ++seed) {
    QVERIFY(seed < 2000);
    game::Hand h1, h2;
    FirstDeal(seed, h1, h2);
    if (h2.card[1].isSix()) break;
  }
  auto w = MakeTestWindow(seed);
  StartFromMenu(*w);
  app::MatchController& c = w->controller();
  const game::MatchDriver& d = c.driver();
  QVERIFY(PlayUntil(*w, [&] { return d.playerToPlay() == 2 && !d.busy(); }));
  QVERIFY(d.state().hand[2].card[1].isSix());
  // Playing the six opens the declaration dialog instead of putting the card on the table.
  QTest::mouseClick(&w->window().table(), Qt::LeftButton, {}, AutoPlayer(*w).cardPoint(1));
  QVERIFY(c.sixDialog()->isVisible());
  QCOMPARE(c.cueLog().back(), std::string("WOpenFo"));
  // Nothing reaches the table before the answer, and the table refuses
  // another card meanwhile.
  QCOMPARE(d.state().leadCard, game::kNoCard);
  QCOMPARE(w->window().table().tableCard(2), game::kNoCard);
  QCOMPARE(w->window().table().hand(2).size(), std::size_t(1));
  // Neither close() nor Escape dismisses the dialog; only a choice button ends it.
  QVERIFY(!c.sixDialog()->close());
  QTest::keyClick(c.sixDialog(), Qt::Key_Escape);
  QVERIFY(c.sixDialog()->isVisible());
  QTest::mouseClick(c.sixDialog()->trumpButton(), Qt::LeftButton);
  QVERIFY(!c.sixDialog()->isVisible());
  QCOMPARE(d.state().sixMode, std::uint8_t(game::SixAsGreatestTrump));
  QCOMPARE(w->window().table().speechText(2), words::Text(words::SpeechGreatestTrump));
  // The card moves to the table after the choice, so the check polls with QTRY instead of testing
  // once.
  QTRY_VERIFY(w->window().table().tableCard(2).isSix());
  QCOMPARE(w->window().table().hand(2).size(), std::size_t(0));
}

void MatchTest::popupScoreSheetShowsUnknowns() {
  auto w = MakeTestWindow(3);
  // Before any match the score action is disabled.
  QVERIFY(!w->window().popupActions().score->isEnabled());
  StartFromMenu(*w);
  app::MatchController& c = w->controller();
  const game::MatchDriver& d = c.driver();
  QVERIFY(PlayUntil(*w, [&] { return d.state().dealNumber == 3 && d.phase() == game::Phase::Bidding &&
                                     c.bidDialog()->isVisible(); }));
  QVERIFY(w->window().popupActions().score->isEnabled());
  QVERIFY(w->window().popupActions().quit->isEnabled());
  // The bid dialog is open; answer it, then ask for the sheet.
  QTest::mouseClick(c.bidDialog()->bidButton(0), Qt::LeftButton);
  w->window().popupActions().score->trigger();
  QVERIFY(c.scoreSheet()->isVisible());
  QCOMPARE(c.scoreSheet()->shownInfo(0), QStringLiteral("1"));
  // Deal 3 is not finished, so these info fields show a question mark, while deal 2 already counts
  // as played.
  QCOMPARE(c.scoreSheet()->shownInfo(3), QStringLiteral("?"));
  QCOMPARE(c.scoreSheet()->shownInfo(4), QStringLiteral("?"));
  QCOMPARE(c.scoreSheet()->shownInfo(6), QStringLiteral("?"));
  QVERIFY(d.state().sheet.played(2));
  QVERIFY(!d.state().sheet.played(3));
  QCOMPARE(presentation::ScoreSheetDialog::cellText(d.state(), 3, game::ColBid2), QString());
  QCOMPARE(presentation::ScoreSheetDialog::cellText(d.state(), 1, game::ColBid2), QStringLiteral("1"));
  // The game goes on behind it.
  QTest::keyClick(c.scoreSheet(), Qt::Key_Return);
  QVERIFY(!c.scoreSheet()->isVisible());
  QVERIFY(PlayUntil(*w, [&] { return d.state().dealNumber == 4; }));
}

void MatchTest::leavingAndClosingDuringAMatchAsk() {
  auto w = MakeTestWindow(8);
  StartFromMenu(*w);
  app::MatchController& c = w->controller();
  const game::MatchDriver& d = c.driver();
  QVERIFY(PlayUntil(*w, [&] { return d.state().dealNumber == 2 && d.phase() == game::Phase::Play; }));

  w->window().popupActions().quit->trigger();
  QMessageBox* box = w->window().openQuestion();
  QVERIFY(box);
  QVERIFY(box->text().contains(words::Text(words::AllDataLost)));
  // No keeps the match and the table as they were.
  QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  QVERIFY(c.matchInProgress());
  QVERIFY(w->window().table().isVisible());

  w->window().popupActions().quit->trigger();
  // Yes ends the match: the driver goes Idle and the menu comes back with quit disabled.
  QTest::mouseClick(w->window().openQuestion()->button(QMessageBox::Yes), Qt::LeftButton);
  QCOMPARE(d.phase(), game::Phase::Idle);
  QVERIFY(w->window().menu().isVisible());
  QVERIFY(!w->window().popupActions().quit->isEnabled());
  QVERIFY(!c.bidDialog()->isVisible());

  // Closing the window asks too, and only Yes closes it.
  StartFromMenu(*w);
  QVERIFY(PlayUntil(*w, [&] { return c.bidDialog()->isVisible(); }));
  // close() returns false because closing waits on the question; the window stays up until Yes is
  // clicked.
  QVERIFY(!w->window().close());
  QVERIFY(w->window().isVisible());
  QVERIFY(w->window().openQuestion());
  QVERIFY(w->window().openQuestion()->text().startsWith(words::Text(words::AskLeaveGame)));
  QTest::mouseClick(w->window().openQuestion()->button(QMessageBox::No), Qt::LeftButton);
  QVERIFY(w->window().isVisible());
  QVERIFY(!w->window().close());
  // Yes both closes the window and ends the match.
  QTest::mouseClick(w->window().openQuestion()->button(QMessageBox::Yes), Qt::LeftButton);
  QVERIFY(!w->window().isVisible());
  QVERIFY(!c.bidDialog()->isVisible());
  QCOMPARE(d.phase(), game::Phase::Idle);
}

void MatchTest::windowSizeFallsBackToTheScreen() {
  auto w = MakeTestWindow(2);
  // The available screen size is read once and used for every expected size.
  const QSize screen = w->window().screen()->availableSize();
  StartFromMenu(*w);
  // Each requested size is compared with FittingWindowSize for this screen, so a size too large
  // for the screen falls back and the test still holds; the table and card width must follow the
  // new scale.
  for (int size : {1, 3, 4, 5}) {
    w->window().applyWindowSize(size);
    QCOMPARE(w->window().windowSize(), presentation::FittingWindowSize(size, screen));
    // The settings hold the size in force, not the one asked for.
    QCOMPARE(w->settings().values().WindowSize, w->window().windowSize());
    QCOMPARE(w->window().table().size(), w->window().scale().client());
    QCOMPARE(w->window().table().cards().metrics().width, presentation::CardMetricsFor(w->window().scale().k).width);
  }
  // The match goes on at the new size.
  QVERIFY(PlayUntil(*w, [&] { return w->controller().driver().state().dealNumber == 2; }));
}

void MatchTest::keysFollowTheMouse() {
  auto w = MakeTestWindow(4);
  StartFromMenu(*w);
  app::MatchController& c = w->controller();
  const game::MatchDriver& d = c.driver();
  presentation::TableWidget& table = w->window().table();
  // Deal 3: the user leads, so any card may go.
  QVERIFY(PlayUntil(*w, [&] { return d.state().dealNumber == 3 && d.userMayPlay(); }));
  QTest::mouseClick(&table, Qt::LeftButton, {}, AutoPlayer(*w).cardPoint(3));
  QCOMPARE(d.state().hand[2].count, std::uint8_t(2));
  // A mouse play leaves no keyboard focus shown.
  QCOMPARE(table.focusedSlot(), 0);
  // Enter collects the trick as it did.
  QTRY_VERIFY(d.actionEnabled());
  QTest::keyClick(&table, Qt::Key_Return);
  QTRY_VERIFY(d.userMayPlay());
  // The first key shows the focus where the mouse played (the card that
  // now lies there); the next one plays it.
  QTest::keyClick(&table, Qt::Key_Space);
  QCOMPARE(table.focusedSlot(), 2);
  QCOMPARE(d.state().hand[2].count, std::uint8_t(2));
  // Legality is read before the key, because the new trick may make slot 2 illegal; the check then
  // expects either one card fewer or the refusal cue.
  const bool legal = d.userMayPlay(2);
  const std::size_t cues = c.cueLog().size();
  QTest::keyClick(&table, Qt::Key_Space);
  if (legal)
    QCOMPARE(d.state().hand[2].count, std::uint8_t(1));
  else
    QCOMPARE(c.cueLog().at(cues), std::string("WWrongs"));
}

// QTEST_MAIN creates the application and runs each private slot as a test.
QTEST_MAIN(MatchTest)
#include "match_test.moc"
