/*
 * Drives the game's dialogs and its table widget through synthesized keys, mouse clicks and
 * context-menu events, and checks what they emit and show. Each test builds its widgets on the
 * stack, usually under a throwaway parent, and records signals with QSignalSpy. Tests that switch
 * the interface language restore it through LanguageGuard. Timed behaviour (flights, refusals,
 * fireworks) is sped up with setTimeFactor where the test needs it, and is awaited with the QTRY
 * macros instead of fixed sleeps. Pixel checks grab the table before and after a step, so they
 * need the offscreen platform's rendering.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include "game/match_state.h"
#include "presentation/cursors.h"
#include "presentation/drawing.h"
#include "presentation/duo_dialog.h"
#include "presentation/player_dialog.h"
#include "presentation/firework.h"
#include "presentation/score_sheet_dialog.h"
#include "presentation/cycle_result_dialog.h"
#include "presentation/speed_dialog.h"
#include "presentation/bid_dialog.h"
#include "presentation/joker_dialog.h"
#include "presentation/table_widget.h"
#include "words/word_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <QSlider>

using namespace presentation;

namespace {

struct LanguageGuard {
  // Saved at construction; the destructor restores it even when a failing QCOMPARE returns early
  // from the test.
  int saved = words::CurrentLanguage();
  ~LanguageGuard() { words::SetLanguage(saved); }
};

// Only for strings known to parse: fromUtf8's result is dereferenced as is.
game::CardCode Card(const char* utf8) { return *game::CardCode::fromUtf8(utf8); }

// Types a text as a keyboard of the user's language would: QTest only knows
// Latin letters.
void Type(QWidget* w, const QString& text) {
  // Each character is sent as a key press whose key code is the upper-case code point and whose
  // text is the character itself, e.g. "н" goes as the code of "Н" with text "н"; no release
  // events are sent.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void bidButtonsFollowTheDeal_data();
  void bidButtonsFollowTheDeal();
  void bidDialogHasNoWayOutButABid();
  void sixDialogAnswersKeys_data();
  void sixDialogAnswersKeys();
  void scoreSheetShowsUnknownsUntilTheEnd();
  void scoreSheetSaysTheResult_data();
  void scoreSheetSaysTheResult();
  void scoreSheetOffersToPlayAgain();
  void fitLineNeverCutsTheTail();
  void resultBoxKeepsTheDealScore();
  void playerDialogTellsWhenANameIsShortened();
  void networkDialogHasItsOwnTitle();
  void endGameLines();
  void speedWindowSetsTheSpeedAtOnce();
  void tableHitsTheTopmostCard();
  void tableKeysMoveAVisibleFocus();
  void tablePutsCardsWithAndWithoutFlights();
  void tableRepaintsEverythingItChanges_data();
  void tableRepaintsEverythingItChanges();
  void tableRightButtonIsTheCardsOrTheMenus();
  void tableShowsARefusal();
  void bidDialogShowsTheOtherBidAndTheBlindNote();
  void cursorShowsWhichCardsMayBePlayed();
  void fireworkBurnsOutByItself();
};

// The rows expect game::CardsForDeal to rise with the deal up to 8 and then fall: deal n for n ≤
// 8, 17 − n after, e.g. deal 13 gives 4.
void DialogsTest::bidButtonsFollowTheDeal_data() {
  QTest::addColumn<int>("deal");
  QTest::addColumn<int>("highest");
  QTest::addColumn<bool>("rising");
  QTest::newRow("deal 1") << 1 << 1 << true;
  QTest::newRow("deal 5") << 5 << 5 << true;
  QTest::newRow("deal 8") << 8 << 8 << true;
  QTest::newRow("deal 9") << 9 << 8 << false;
  QTest::newRow("deal 13") << 13 << 4 << false;
  QTest::newRow("deal 16") << 16 << 1 << false;
}

void DialogsTest::bidButtonsFollowTheDeal() {
  QFETCH(int, deal);
  QFETCH(int, highest);
  QFETCH(bool, rising);
  QWidget parent;
  BidDialog dialog(&parent);
  dialog.ask(game::CardsForDeal(deal), deal);
  QVERIFY(dialog.isVisible());
  // Buttons 0 to 8 exist in every deal; exactly those up to the highest are enabled.
  for (int k = 0; k <= 8; ++k) QCOMPARE(dialog.bidButton(k)->isEnabled(), k <= highest);
  QCOMPARE(dialog.arrowsRising(), rising);
  QVERIFY(dialog.arrowsRunning());
  QSignalSpy chosen(&dialog, &BidDialog::bidChosen);
  // A digit above the cards is ignored, like the disabled button.
  if (highest < 8) {
    QTest::keyClick(&dialog, Qt::Key(Qt::Key_0 + highest + 1));
    QCOMPARE(chosen.count(), 0);
  }
  // Qt's digit key codes are consecutive, so Key_0 + n is the digit n.
  QTest::keyClick(&dialog, Qt::Key(Qt::Key_0 + highest));
  QCOMPARE(chosen.count(), 1);
  QCOMPARE(chosen.at(0).at(0).toInt(), highest);
  QVERIFY(!dialog.isVisible());
  QVERIFY(!dialog.arrowsRunning());
}

void DialogsTest::bidDialogHasNoWayOutButABid() {
  QWidget parent;
  BidDialog dialog(&parent);
  QSignalSpy chosen(&dialog, &BidDialog::bidChosen);
  dialog.ask(3, 3);
  // Escape, close() and reject() each leave the dialog open: a bid is the only way to answer.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  QVERIFY(dialog.isVisible());
  QVERIFY(!dialog.close());
  QVERIFY(dialog.isVisible());
  dialog.reject();
  QVERIFY(dialog.isVisible());
  // The arrows choose among the enabled buttons and Enter bids.
  QTest::keyClick(&dialog, Qt::Key_Right);
  QTest::keyClick(&dialog, Qt::Key_Right);
  QTest::keyClick(&dialog, Qt::Key_Right);
  QTest::keyClick(&dialog, Qt::Key_Right);
  QTest::keyClick(&dialog, Qt::Key_Left);
  QTest::keyClick(&dialog, Qt::Key_Return);
  QCOMPARE(chosen.count(), 1);
  QCOMPARE(chosen.at(0).at(0).toInt(), 2);
  QVERIFY(!dialog.isVisible());
  // A digit typed while a bid button has the focus reaches the dialog.
  dialog.ask(3, 3);
  // Sent to the button, not the dialog: the digit still has to produce the bid.
  QTest::keyClick(dialog.bidButton(0), Qt::Key_3);
  QCOMPARE(chosen.count(), 2);
  QCOMPARE(chosen.at(1).at(0).toInt(), 3);
  dialog.ask(3, 3);
  QTest::mouseClick(dialog.bidButton(2), Qt::LeftButton);
  QCOMPARE(chosen.count(), 3);
  QCOMPARE(chosen.at(2).at(0).toInt(), 2);
  QVERIFY(!dialog.isVisible());
  // A second click after the answer changes nothing.
  QTest::mouseClick(dialog.bidButton(1), Qt::LeftButton);
  QCOMPARE(chosen.count(), 3);
}

// Each row gives a language, keys to press, text to type and the mode expected; upper- and
// lower-case letters both appear, and Right, Left and Enter choose without letters.
void DialogsTest::sixDialogAnswersKeys_data() {
  QTest::addColumn<int>("language");
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("mode");
  QTest::newRow("English T") << int(words::English) << QList<int>{} << QStringLiteral("t") << 1;
  QTest::newRow("English S") << int(words::English) << QList<int>{} << QStringLiteral("s") << 0;
  QTest::newRow("Russian Н") << int(words::Russian) << QList<int>{} << QStringLiteral("н") << 1;
  QTest::newRow("Russian Ш") << int(words::Russian) << QList<int>{} << QStringLiteral("Ш") << 0;
  QTest::newRow("right, Enter") << int(words::English) << QList<int>{Qt::Key_Right, Qt::Key_Return} << QString() << 0;
  QTest::newRow("right, left, Enter") << int(words::English)
                                      << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Return} << QString() << 1;
}

void DialogsTest::sixDialogAnswersKeys() {
  QFETCH(int, language);
  QFETCH(QList<int>, keys);
  QFETCH(QString, text);
  QFETCH(int, mode);
  LanguageGuard guard;
  words::SetLanguage(language);
  QWidget parent;
  parent.show();
  JokerDialog dialog(&parent);
  QSignalSpy chosen(&dialog, &JokerDialog::sixChosen);
  dialog.ask();
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.windowTitle(), words::Text(words::SixCaption));
  // Unrelated keys and Escape do nothing.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  Type(&dialog, QStringLiteral("x"));
  QVERIFY(dialog.isVisible());
  QCOMPARE(chosen.count(), 0);
  for (int key : keys) QTest::keyClick(&dialog, Qt::Key(key));
  if (!text.isEmpty()) Type(&dialog, text);
  QCOMPARE(chosen.count(), 1);
  QCOMPARE(chosen.at(0).at(0).toInt(), mode);
  QVERIFY(!dialog.isVisible());
}

void DialogsTest::scoreSheetShowsUnknownsUntilTheEnd() {
  game::MatchState s;
  s.matchNumber = 31;
  s.initialScore = 120;
  s.rating = 1.5;
  s.sheet.cell[1] = {0, 1, 1, 10, 5, 0, 0, 5, -5};
  s.score = {0, -5, 5};
  QWidget parent;
  ScoreSheetDialog sheet(&parent);
  sheet.showMatch(s, QStringLiteral("Anna"));
  QVERIFY(sheet.windowTitle().endsWith(QStringLiteral(":  Anna")));
  // Only deal 1 has a row; cells of deals not yet filled, such as 2 and 16, come back empty.
  QCOMPARE(ScoreSheetDialog::cellText(s, 1, game::ColDeal2), QStringLiteral("10"));
  QCOMPARE(ScoreSheetDialog::cellText(s, 1, game::ColScore1), QStringLiteral("-5"));
  QCOMPARE(ScoreSheetDialog::cellText(s, 2, game::ColBid2), QString());
  QCOMPARE(ScoreSheetDialog::cellText(s, 16, game::ColScore1), QString());
  // While the match runs, the result fields show "?"; the rating shows with a decimal comma and
  // two places, 1.5 as "1,50".
  const QStringList before{"31", "1", "120", "?", "?", "1,50", "?"};
  for (int i = 0; i < 7; ++i) QCOMPARE(sheet.shownInfo(i), before[i]);

  for (int deal = 1; deal <= 16; ++deal) s.sheet.cell[deal] = {0, 1, 1, 10, 7, 0, 0, 5, -7};
  s.score = {0, -7, 7};
  s.matchOver = true;
  s.matchNumber = 30;
  s.newRating = 1.46;
  sheet.fill(s, QStringLiteral("Anna"));
  // After the match the total is initialScore plus the last score entry, 120 + 7 = 127, shown
  // beside "+7"; the new rating 1.46 appears as "1,46".
  const QStringList after{"30", "30", "120", "+7", "127", "1,50", "1,46"};
  for (int i = 0; i < 7; ++i) QCOMPARE(sheet.shownInfo(i), after[i]);
  QCOMPARE(ScoreSheetDialog::cellText(s, 16, game::ColScore2), QStringLiteral("7"));
  // Return closes the sheet.
  QTest::keyClick(&sheet, Qt::Key_Return);
  QVERIFY(!sheet.isVisible());
}

void DialogsTest::scoreSheetSaysTheResult_data() {
  QTest::addColumn<int>("score");
  QTest::addColumn<double>("newRating");
  QTest::addColumn<QString>("words");
  // Even in English the rating uses a decimal comma and two places: 6.0 shows as "6,00".
  QTest::newRow("won") << 120 << 6.0 << "You won the match: +120\nYour new rating: 6,00";
  QTest::newRow("lost") << -137 << -6.85 << "You lost the match: -137\nYour new rating: -6,85";
  QTest::newRow("drawn") << 0 << 0.07 << "The match ended in a draw.\nYour new rating: 0,07";
}

void DialogsTest::scoreSheetSaysTheResult() {
  QFETCH(int, score);
  QFETCH(double, newRating);
  QFETCH(QString, words);
  LanguageGuard guard;
  words::SetLanguage(words::English);
  game::MatchState s;
  s.matchNumber = 1;
  // The last entry gets the row's score and the middle one its negation.
  s.score = {0, -score, score};
  s.newRating = newRating;
  QWidget parent;
  ScoreSheetDialog sheet(&parent);
  // Nothing is said while the match runs.
  sheet.showMatch(s, QStringLiteral("Anna"));
  QCOMPARE(sheet.resultShown(), QString());
  s.matchOver = true;
  sheet.fill(s, QStringLiteral("Anna"));
  QCOMPARE(sheet.resultShown(), words);
  // The rating in words is the rating of the figures beside it.
  QVERIFY(sheet.resultShown().endsWith(sheet.shownInfo(6)));
}

// The button shows only when the sheet both offers play again and shows a finished match; the
// first two openings miss one condition each.
void DialogsTest::scoreSheetOffersToPlayAgain() {
  game::MatchState s;
  s.matchNumber = 2;
  QWidget parent;
  ScoreSheetDialog sheet(&parent);
  QSignalSpy again(&sheet, &ScoreSheetDialog::playAgainChosen);
  sheet.setPlayAgainOffered(true);
  // Opened from the popup menu during a match: no "Play again" yet.
  sheet.showMatch(s, QStringLiteral("Anna"));
  QVERIFY(!sheet.playAgainButton()->isVisible());
  sheet.close();
  s.matchOver = true;
  sheet.setPlayAgainOffered(false);
  sheet.showMatch(s, QStringLiteral("Anna"));
  QVERIFY(!sheet.playAgainButton()->isVisible());
  sheet.close();
  sheet.setPlayAgainOffered(true);
  sheet.showMatch(s, QStringLiteral("Anna"));
  QVERIFY(sheet.playAgainButton()->isVisible());
  // Clicking it hides the sheet and emits playAgainChosen once.
  QTest::mouseClick(sheet.playAgainButton(), Qt::LeftButton);
  QVERIFY(!sheet.isVisible());
  QCOMPARE(again.count(), 1);
}

// FitLine shrinks the font it is given from 20 down to no less than 13 pixels and shortens the
// name, keeping the tail whole.
void DialogsTest::fitLineNeverCutsTheTail() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(20);
  font.setBold(true);
  const QString tail = QStringLiteral(":  -120");
  struct Case {
    QString name;
    int width;
  };
  // The W row is too wide even for the ellipsis at 13 pixels, so its line may overflow as long as
  // it is just the ellipsis and the tail.
  for (const Case& c : {Case{QStringLiteral("Anna"), 170}, Case{QStringLiteral("Maximilian Wolfgang-"), 154},
                        Case{QStringLiteral("Maximilian Wolfgang-"), 308}, Case{QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), 60}}) {
    // A fresh copy for each case, because FitLine writes its chosen size into the font.
    QFont f = font;
    const QString line = FitLine(f, c.name, c.width, 13, tail);
    QVERIFY2(line.endsWith(tail), qPrintable(line));
    QVERIFY2(f.pixelSize() >= 13 && f.pixelSize() <= 20, qPrintable(line));
    // Whatever the width, the line fits it, or is as short as it gets.
    const bool fits = QFontMetrics(f).horizontalAdvance(line) <= c.width;
    QVERIFY2(fits || line == QStringLiteral("\u2026") + tail, qPrintable(line));
    // The name shows whole whenever it can, at the largest size that fits.
    if (QFontMetrics(font).horizontalAdvance(c.name + tail) <= c.width) {
      QCOMPARE(line, c.name + tail);
      QCOMPARE(f.pixelSize(), 20);
    }
    // A cut name means the font has already shrunk to its 13-pixel floor.
    if (!line.startsWith(c.name)) QCOMPARE(f.pixelSize(), 13);
  }
}

void DialogsTest::resultBoxKeepsTheDealScore() {
  // The longest name the club keeps, at the smallest and the largest window.
  for (const int size : {1, 5}) {
    TableWidget table;
    table.setScale(ScaleForWindowSize(size, QSize(1920, 1200)));
    table.setNames(QStringLiteral("PC"), QStringLiteral("Maximilian Wolfgang-"));
    table.showResult(30, -120);
    const QRect box = table.resultBox();
    for (int player = 1; player <= 2; ++player) {
      // resultLine writes the font it draws with into this variable, so the width below is
      // measured with that font.
      QFont font;
      const QString line = table.resultLine(player, font);
      QVERIFY2(line.endsWith(player == 1 ? QStringLiteral(":  +30") : QStringLiteral(":  -120")), qPrintable(line));
      QVERIFY2(QFontMetrics(font).horizontalAdvance(line) <= box.width(), qPrintable(line));
    }
    QFont font;
    QCOMPARE(table.resultLine(1, font), QStringLiteral("PC:  +30"));
    // The name plate: the end of a long name goes, never its start.
    table.setSpeechStrip(2, QStringLiteral("Maximilian Wolfgang-"), 'y');
    const QString plate = table.stripLine(2, font);
    QVERIFY2(plate.startsWith(QStringLiteral("Max")), qPrintable(plate));
  }
}

// The name limit is 20 characters: "Maximilian" (10), a space and "Wolfgang-" (9) fill it exactly.
void DialogsTest::playerDialogTellsWhenANameIsShortened() {
  LanguageGuard guard;
  words::SetLanguage(words::English);
  QWidget parent;
  PlayerDialog dialog(&parent);
  const QString note = QStringLiteral("A name has at most 20 characters.");
  // A name handed in longer than the club keeps.
  dialog.openForNewPlayer(QStringLiteral("Maximilian Wolfgang-Amadeus Ott"));
  QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Maximilian Wolfgang-"));
  QCOMPARE(dialog.messageLine()->text(), note);
  QCOMPARE(dialog.nameCounter()->text(), QStringLiteral("20/20"));
  // A short one: the counter, no message.
  dialog.reject();
  dialog.openForNewPlayer(QStringLiteral("Anna"));
  QCOMPARE(dialog.messageLine()->text(), QString());
  QCOMPARE(dialog.nameCounter()->text(), QStringLiteral("4/20"));
  // Typing on past the limit: the field refuses and says why.
  dialog.nameEdit()->clear();
  // Of 26 typed letters the field keeps 20, and the note returns.
  QTest::keyClicks(dialog.nameEdit(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  QCOMPARE(dialog.nameEdit()->text().size(), 20);
  QCOMPARE(dialog.messageLine()->text(), note);
  dialog.reject();
}

// In both languages the title is the NetworkGame text, which must differ from the ClubWelcome
// text.
void DialogsTest::networkDialogHasItsOwnTitle() {
  LanguageGuard guard;
  for (const int language : {int(words::English), int(words::Russian)}) {
    words::SetLanguage(language);
    QWidget parent;
    DuoDialog dialog(&parent);
    dialog.prepare(QStringLiteral("Anna"), QStringLiteral("127.0.0.1"), QStringLiteral("25666"));
    QCOMPARE(dialog.windowTitle(), words::Text(words::NetworkGame));
    QVERIFY(dialog.windowTitle() != words::Text(words::ClubWelcome));
  }
}

void DialogsTest::endGameLines() {
  LanguageGuard guard;
  words::SetLanguage(words::Russian);
  // lines takes a place, a result and a title: the third line carries the result, and the last
  // line is the title's text.
  QCOMPARE(CycleResultDialog::lines(1, 420, EndTitle::Master),
           (QStringList{"ПОЗДРАВЛЯЕМ!!!", "Ваш результат лучший!", "Результат: 420",
                        "Вы становитесь Магистром ордена!"}));
  // With no title the last line is empty, and showResult below then shows only three lines.
  QCOMPARE(CycleResultDialog::lines(1, 420, EndTitle::None).last(), QString());
  QCOMPARE(CycleResultDialog::lines(4, 90, EndTitle::Bachelor),
           (QStringList{"ПОЗДРАВЛЯЕМ!!!", "Хороший результат!", "Результат: 90",
                        "Вы попали в десятку лучших игроков!"}));
  // The place is added to the result line at place 12 but not at places 0, 1 or 4.
  QCOMPARE(CycleResultDialog::lines(0, -30, EndTitle::Master).at(2), QStringLiteral("Результат: -30"));
  QCOMPARE(CycleResultDialog::lines(12, -30, EndTitle::VicePresident).at(2),
           QStringLiteral("Результат: -30 ; Место: 12"));
  // cue gives one sound name for place 1, another for 10, and a third for 11 and for 0.
  QCOMPARE(QString(CycleResultDialog::cue(1)), QStringLiteral("WFiBest"));
  QCOMPARE(QString(CycleResultDialog::cue(10)), QStringLiteral("WFiGood"));
  QCOMPARE(QString(CycleResultDialog::cue(11)), QStringLiteral("WFiBads"));
  QCOMPARE(QString(CycleResultDialog::cue(0)), QStringLiteral("WFiBads"));
  QWidget parent;
  CycleResultDialog window(&parent);
  window.showResult(1, 420, EndTitle::None);
  QCOMPARE(window.shownLines().size(), 3);
}

void DialogsTest::speedWindowSetsTheSpeedAtOnce() {
  QWidget parent;
  SpeedDialog window(&parent);
  QSignalSpy changed(&window, &SpeedDialog::speedChanged);
  // Setting the speed from outside moves the slider without emitting speedChanged.
  window.showSpeed(4);
  QCOMPARE(window.slider()->value(), 4);
  QCOMPARE(changed.count(), 0);
  // Each slider step is reported at once, not only when the window closes; End reaches 6, the
  // highest speed.
  QTest::keyClick(window.slider(), Qt::Key_Right);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).toInt(), 5);
  QTest::keyClick(window.slider(), Qt::Key_End);
  QCOMPARE(changed.last().at(0).toInt(), 6);
}

void DialogsTest::tableHitsTheTopmostCard() {
  TableWidget table;
  table.layoutTable();
  std::vector<game::CardCode> hand;
  for (const char* c : {"9ч", "1ч", "Вч", "Дч", "Кч", "Тч", "9б", "6к"}) hand.push_back(Card(c));
  table.setHand(2, hand, true);
  // Eight small cards overlap with a step of 69 from x 100.
  QCOMPARE(table.cardRect(2, 1), QRect(100, 385, 71, 96));
  QCOMPARE(table.cardRect(2, 2).left(), 169);
  // Slot 1 spans x 100 to 170 and slot 2 starts at 169: x 168 is slot 1's alone.
  QCOMPARE(table.slotAt(QPoint(168, 420)), 1);
  QCOMPARE(table.slotAt(QPoint(170, 420)), 2);  // slot 2 lies over slot 1's right edge
  // Slot 8 starts at 100 + 7 × 69 = 583; x 653 is its rightmost pixel.
  QCOMPARE(table.slotAt(QPoint(100 + 7 * 69 + 70, 420)), 8);
  // Left of the first card, or one pixel above the row at y 385, no slot is hit and slotAt gives
  // 0.
  QCOMPARE(table.slotAt(QPoint(99, 420)), 0);
  QCOMPARE(table.slotAt(QPoint(120, 384)), 0);
  QSignalSpy clicked(&table, &TableWidget::cardClicked);
  // x 200 lies in slot 2 (169 to 239) and left of slot 3, which starts at 238 + 0 = 238 only at
  // its own edge.
  QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(200, 400));
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(clicked.at(0).at(0).toInt(), 2);
  QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(380, 250));  // the middle of the table
  QCOMPARE(clicked.count(), 1);
  // Bigger windows scale the hand with the cards.
  table.setScale(ScaleForWindowSize(4, {}));
  QCOMPARE(table.cardRect(2, 1).size(), QSize(121, 163));
  QCOMPARE(table.cardRect(2, 1).topLeft(), QPoint(170, 654));  // round(654.5) ties to even
}

void DialogsTest::tableKeysMoveAVisibleFocus() {
  TableWidget table;
  table.layoutTable();
  table.setHand(2, {Card("9ч"), Card("1ч"), Card("Вч")}, true);
  QSignalSpy keys(&table, &TableWidget::keyActivated);
  // Before any arrow press, Return reports slot 0; its second argument is true for Return and
  // false for Space below.
  QTest::keyClick(&table, Qt::Key_Return);
  QCOMPARE(keys.count(), 1);
  QCOMPARE(keys.at(0).at(0).toInt(), 0);  // no card has the focus yet
  QCOMPARE(keys.at(0).at(1).toBool(), true);
  QTest::keyClick(&table, Qt::Key_Right);
  QCOMPARE(table.focusedSlot(), 1);  // the first press shows the focus
  QTest::keyClick(&table, Qt::Key_Right);
  QTest::keyClick(&table, Qt::Key_Right);
  QCOMPARE(table.focusedSlot(), 3);
  QTest::keyClick(&table, Qt::Key_Right);
  // Right past the last card wraps to the first, Left before the first wraps to the last.
  QCOMPARE(table.focusedSlot(), 1);  // round to the first card
  QTest::keyClick(&table, Qt::Key_Left);
  QCOMPARE(table.focusedSlot(), 3);  // and back to the last
  QTest::keyClick(&table, Qt::Key_Left);
  // From 3, Left moves to 2, and Space activates that slot.
  QTest::keyClick(&table, Qt::Key_Space);
  QCOMPARE(keys.last().at(0).toInt(), 2);
  QCOMPARE(keys.last().at(1).toBool(), false);
  // A click moves the focus to the card clicked; it is drawn again when a
  // key shows it.
  QTest::mouseClick(&table, Qt::LeftButton, {}, table.cardRect(2, 3).topLeft() + QPoint(3, 40));
  QCOMPARE(table.focusedSlot(), 0);
  QCOMPARE(table.focusPosition(), 3);
  table.showFocus();
  QCOMPARE(table.focusedSlot(), 3);
  // The hand shrinks: the focus stays on a card.
  table.setHand(2, {Card("9ч")}, true);
  QCOMPARE(table.focusedSlot(), 1);
}

void DialogsTest::tablePutsCardsWithAndWithoutFlights() {
  TableWidget table;
  table.layoutTable();
  table.setHand(1, {Card("9ч")}, false);
  int landed = 0;
  // With flights off the card is drawn at once, but the callback only runs from the event loop.
  table.setFlights(false, 4);
  table.putCard(1, Card("Тб"), 2, [&] { ++landed; });
  QCOMPARE(table.tableCard(1), Card("Тб"));  // drawn at once
  QCOMPARE(landed, 0);                        // the driver hears of it on the next turn
  QTRY_COMPARE(landed, 1);

  table.setFlights(true, 6);
  table.putCard(2, Card("Кб"), 1, [&] { ++landed; });
  // With flights on, the table slot stays empty until the card lands and the callback fires.
  QVERIFY(table.flying());
  QCOMPARE(table.tableCard(2), game::kNoCard);  // not there before it lands
  QTRY_COMPARE(landed, 2);
  QVERIFY(!table.flying());
  QCOMPARE(table.tableCard(2), Card("Кб"));

  // A time factor of 0.05 shortens the trick collection's timing; both table spots are emptied at
  // once.
  table.setTimeFactor(0.05);
  table.collectTrick(1, [&] { ++landed; });
  QCOMPARE(table.tableCard(1), game::kNoCard);
  QCOMPARE(table.tableCard(2), game::kNoCard);
  QTRY_COMPARE(landed, 3);

  // Leaving the table drops a flight that is still running.
  table.setFlights(true, 1);
  table.setTimeFactor(1.0);
  table.putCard(2, Card("Кч"), 1, [&] { ++landed; });
  // Hiding the table cancels the running flight: after 50 ms the callback still has not run.
  table.hideTable();
  QTest::qWait(50);
  QCOMPARE(landed, 3);
  QVERIFY(!table.flying());
}

namespace {

// The regions the widget paints, while it is on.
class PaintLog : public QObject {
 public:
  // The union of every region painted while on is true.
  QRegion painted;
  bool on = true;
  bool eventFilter(QObject*, QEvent* e) override {
    // Returns false, so the widget still paints; the log only watches.
    if (on && e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

}  // namespace

void DialogsTest::tableRepaintsEverythingItChanges_data() {
  QTest::addColumn<int>("windowSize");
  QTest::newRow("small window") << 1;
  QTest::newRow("large window") << 5;
}

// A change the widget does not repaint leaves the old picture on screen
// until something else happens to repaint part of it: every pixel that
// looks different after a step must have been painted during it.
void DialogsTest::tableRepaintsEverythingItChanges() {
  QFETCH(int, windowSize);
  TableWidget table;
  table.setScale(ScaleForWindowSize(windowSize, {}));
  table.setFlights(false, 4);
  table.show();
  QVERIFY(QTest::qWaitForWindowExposed(&table));
  table.layoutTable();
  std::vector<game::CardCode> hand;
  for (const char* c : {"9ч", "1ч", "Вч", "Дч", "Кч"}) hand.push_back(Card(c));
  table.setHand(1, hand, false);
  table.setHand(2, hand, true);
  // Lets the painting caused by the setup finish before logging starts.
  QTest::qWait(30);
  PaintLog log;
  table.installEventFilter(&log);

  // Each step is one user-visible change; the steps run in order, each on the state the previous
  // one left.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a key shows the focus on the first card", [&] { QTest::keyClick(&table, Qt::Key_Home); }},
      {"a click elsewhere hides it", [&] {
         QTest::mouseClick(&table, Qt::LeftButton, {}, table.cardRect(2, 4).topLeft() + QPoint(3, 40));
       }},
      {"the clicked card is played", [&] {
         hand.erase(hand.begin() + 3);
         table.setHand(2, hand, true);
       }},
      {"a key shows the focus where the mouse was", [&] { QTest::keyClick(&table, Qt::Key_Left); }},
      {"arrows wrap round", [&] {
         QTest::keyClick(&table, Qt::Key_Right);
         QTest::keyClick(&table, Qt::Key_Right);
       }},
      {"a lead lies on the table; the answer is due", [&] {
         table.setTableCard(1, Card("Тб"));
         table.setTurn(2, 1);
       }},
      {"a refused card with its hint", [&] { table.refuseCard(1, QStringLiteral("Follow suit!")); }},
      {"the refusal ends", [&] { QTRY_COMPARE(table.refusalHint(), QString()); }},
      {"the trick is collected", [&] {
         table.clearTableCards();
         table.setTurn(1, 0);
       }},
      {"a caption over a hand", [&] { table.setHandCaption(2, QStringLiteral("Blind bid")); }},
      {"and gone", [&] { table.setHandCaption(2, QString()); }},
  };
  // Shortens the refusal so the "refusal ends" step's QTRY finishes quickly.
  table.setTimeFactor(0.1);
  for (const auto& [what, step] : steps) {
    // Logging is off while grabbing, because grab renders the widget through paint events that
    // would otherwise count as painting the whole picture.
    log.on = false;
    const QImage before = table.grab().toImage();
    log.on = true;
    log.painted = QRegion();
    step();
    // Gives queued repaints time to arrive before the picture after the step is taken.
    QTest::qWait(40);
    log.on = false;
    const QImage after = table.grab().toImage();
    int stale = 0;
    QPoint first;
    // Counts every changed pixel outside the painted region; the post-increment records only the
    // first one's position.
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (before.pixel(x, y) != after.pixel(x, y) && !log.painted.contains(QPoint(x, y)) && stale++ == 0)
          first = QPoint(x, y);
    if (stale > 0)
      QFAIL(qPrintable(QStringLiteral("%1: %2 pixels changed unpainted, first at %3,%4")
                           .arg(QString::fromUtf8(what)).arg(stale).arg(first.x()).arg(first.y())));
  }
}

void DialogsTest::tableRightButtonIsTheCardsOrTheMenus() {
  TableWidget table;
  table.show();
  QVERIFY(QTest::qWaitForWindowExposed(&table));
  table.layoutTable();
  table.setHand(1, {Card("9ч"), Card("1ч")}, false);
  table.setHand(2, {Card("Вч"), Card("Дч")}, true);
  table.setTableCard(1, Card("Тб"));
  table.exitButton()->setEnabled(false);
  QSignalSpy menu(&table, &TableWidget::menuRequested);
  QSignalSpy card(&table, &TableWidget::cardRightClicked);
  QSignalSpy onTable(&table, &TableWidget::tableCardRightClicked);
  // The event goes straight to the given widget with the point in its own coordinates and the
  // matching global position.
  auto rightClick = [&](QWidget* w, QPoint at) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
  };
  const QRect hand2 = table.elementRect(TableElement::Cards2);
  struct Case {
    const char* where;
    QWidget* widget;
    QPoint at;
    int menus, cards, tableCards;
  };
  // Each case names where the click lands and how many menu, hand-card and table-card signals it
  // must raise; even the disabled exit button asks for the menu.
  const Case cases[] = {
      {"bare felt", &table, QPoint(20, 20), 1, 0, 0},
      {"the empty end of the user's row", &table, QPoint(hand2.right() - 5, hand2.center().y()), 1, 0, 0},
      {"the empty end of the opponent's row", &table, table.elementRect(TableElement::Cards1).topLeft() + QPoint(3, 30), 1, 0, 0},
      {"the empty part of the middle", &table, table.elementRect(TableElement::Middle).bottomRight() - QPoint(5, 5), 1, 0, 0},
      {"the action button", table.actionButton(), QPoint(5, 5), 1, 0, 0},
      {"the disabled exit button", table.exitButton(), QPoint(5, 5), 1, 0, 0},
      {"a card of the user's hand", &table, table.cardRect(2, 2).center(), 0, 1, 0},
      {"a card of the opponent's hand", &table, table.cardRect(1, 1).center(), 0, 1, 0},
      {"the card on the table", &table, table.tableSpot(1) + QPoint(10, 10), 0, 0, 1},
  };
  for (const Case& c : cases) {
    menu.clear();
    card.clear();
    onTable.clear();
    rightClick(c.widget, c.at);
    QVERIFY2(menu.count() == c.menus, c.where);
    QVERIFY2(card.count() == c.cards, c.where);
    QVERIFY2(onTable.count() == c.tableCards, c.where);
  }
  // The loop's last case cleared card before clicking the table card, so nothing is left in it.
  QCOMPARE(card.count(), 0);
  rightClick(&table, table.cardRect(2, 2).center());
  // A right-click on cardRect(2, 2) reports 2 and 2 as its two arguments.
  QCOMPARE(card.at(0).at(0).toInt(), 2);
  QCOMPARE(card.at(0).at(1).toInt(), 2);
}

void DialogsTest::tableShowsARefusal() {
  TableWidget table;
  table.layoutTable();
  table.setHand(2, {Card("Вч"), Card("Дч")}, true);
  // Slot 3 lies beyond a two-card hand, so nothing is refused and refusedSlot stays 0.
  table.refuseCard(3, QStringLiteral("no such card"));
  QCOMPARE(table.refusedSlot(), 0);
  table.refuseCard(2, QStringLiteral("Follow suit!"));
  QCOMPARE(table.refusedSlot(), 2);
  QCOMPARE(table.refusalHint(), QStringLiteral("Follow suit!"));
  // The hint lies between the middle and the user's strip, inside the table.
  const QRect hint = table.refusalHintRect();
  QVERIFY(hint.top() > table.elementRect(TableElement::Middle).bottom());
  QVERIFY(hint.bottom() < table.elementRect(TableElement::Speech2).top());
  // A new hand ends it at once; by itself it ends after a while.
  table.setHand(2, {Card("Вч")}, true);
  QCOMPARE(table.refusedSlot(), 0);
  QCOMPARE(table.refusalHint(), QString());
  table.setTimeFactor(0.05);
  table.refuseCard(1, QStringLiteral("Play a trump!"));
  QTRY_COMPARE(table.refusedSlot(), 0);
  QTRY_COMPARE(table.refusalHint(), QString());
}

void DialogsTest::bidDialogShowsTheOtherBidAndTheBlindNote() {
  QWidget parent;
  BidDialog dialog(&parent);
  // The optional third argument is shown as the other player's bid; the blind note stays hidden.
  dialog.ask(2, 2, QStringLiteral("PC: I Take 1"));
  QCOMPARE(dialog.otherBidShown(), QStringLiteral("PC: I Take 1"));
  QVERIFY(!dialog.blindShown());
  // Each ask is answered before the next, so the dialog starts fresh.
  QTest::mouseClick(dialog.bidButton(0), Qt::LeftButton);
  // An empty other bid with the fourth argument true shows the blind note instead; the next ask,
  // without it, hides the note again.
  dialog.ask(8, 9, {}, true);
  QCOMPARE(dialog.otherBidShown(), QString());
  QVERIFY(dialog.blindShown());
  QTest::mouseClick(dialog.bidButton(0), Qt::LeftButton);
  dialog.ask(7, 10);
  QVERIFY(!dialog.blindShown());
}

void DialogsTest::cursorShowsWhichCardsMayBePlayed() {
  // Standard cursor shapes, so shape() can be compared with Qt's; the setting is switched back at
  // the end.
  Cursors::setOwn(false);
  TableWidget table;
  table.show();
  QVERIFY(QTest::qWaitForWindowExposed(&table));
  table.layoutTable();
  table.setHand(2, {Card("9ч"), Card("1ч")}, true);
  // Only slot 2 may be played: over slot 1 the cursor stays an arrow, over slot 2 it becomes a
  // pointing hand.
  table.setPlayableTest([](int slot) { return slot == 2; });
  QTest::mouseMove(&table, table.cardRect(2, 1).topLeft() + QPoint(3, 40));
  QCOMPARE(table.cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(&table, table.cardRect(2, 2).center());
  QCOMPARE(table.cursor().shape(), Qt::PointingHandCursor);
  table.setBusy(true);
  // Moved one pixel so a move event reaches the widget; while busy the wait cursor wins over the
  // card.
  QTest::mouseMove(&table, table.cardRect(2, 2).center() + QPoint(1, 0));
  QCOMPARE(table.cursor().shape(), Qt::WaitCursor);
  table.setBusy(false);
  Cursors::setOwn(true);
}

void DialogsTest::fireworkBurnsOutByItself() {
  QWidget window;
  window.resize(300, 300);
  window.show();
  QPointer<Firework> burst = Firework::burst(&window, QPoint(150, 120));
  QVERIFY(burst);
  // A 100x100 square centred on the point: (150 − 50, 120 − 50) = (100, 70).
  QCOMPARE(burst->geometry(), QRect(100, 70, 100, 100));
  // It lets mouse events through, so it never blocks clicks on the window below.
  QVERIFY(burst->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Thirty frames of 12 ms, then the burst is gone.
  QTRY_VERIFY_WITH_TIMEOUT(burst.isNull(), 3000);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
