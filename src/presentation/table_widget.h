// The game table: two hands, the middle of the table with the trick, the two
// panels (bid, tricks, score), the speech strips, the deal badge, the help
// strip with the computer's progress, the message box of the network game,
// the framed result box and the two buttons (action and exit).
//
// The widget shows only what it is told: it keeps its own copy of every
// element's content, set by the window side from the match state, and never
// reads or changes the game. Flights are animations driven by a timer; the
// caller's continuation runs when the card has arrived, so nothing blocks.
// User input on the table is reported by signals; whether it is allowed is
// the match driver's business. GUI thread only.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "game/cards.h"
#include "presentation/card_images.h"
#include "presentation/flight.h"
#include "presentation/layout.h"

class QAbstractButton;

namespace presentation {

class TableWidget : public QWidget {
  Q_OBJECT
 public:
  using Done = std::function<void()>;

  explicit TableWidget(QWidget* parent = nullptr);
  ~TableWidget() override;

  // A window size change, the table's part: element places, card size, fonts
  // and background follow the scale; the widget takes the client size.
  void setScale(const ScaleModel& scale);
  // The table picture of the chosen background, already of the client size,
  // or null for none (then `colour` fills the window). Stands until the next
  // setScale.
  void setBackgroundImage(const QImage& picture, const QColor& colour);
  const ScaleModel& scale() const { return m_scale; }
  CardImages& cards() { return m_cards; }
  const CardImages& cards() const { return m_cards; }

  // Flights on or off and their speed (1..6). `timeFactor` stretches every
  // flight and pause (tests run with a small one).
  void setFlights(bool on, int speed);
  bool flightsOn() const { return m_flightsOn; }
  int flightSpeed() const { return m_speed; }
  void setTimeFactor(double factor) { m_timeFactor = factor; }

  // Places and shows every element for a deal; clears strips, table cards
  // and the result box.
  void layoutTable();
  // Hides every element (back to the menu); a running flight is dropped.
  void hideTable();
  bool tableShown() const { return m_shown; }

  void setHand(int player, const std::vector<game::CardCode>& cards, bool open);
  // A caption over a hand (e.g. why it lies face down); empty removes it.
  void setHandCaption(int player, const QString& text);
  QString handCaption(int player) const { return m_handCaptions[player]; }
  const std::vector<game::CardCode>& hand(int player) const { return m_hands[player].cards; }
  bool handOpen(int player) const { return m_hands[player].open; }

  // colour: 'b' blue, 'g' green, 'r' red, 'y' yellow, 'o' violet; empty text
  // clears the strip.
  void setSpeechStrip(int player, const QString& text, QChar colour);
  QString speechText(int player) const { return m_strips[player].text; }

  // bid 10 shows "-".
  void setPanel(int player, int bid, int tricks, int score);
  // The deal badge: the deal's cards with a rising or falling arrow, red in
  // odd and blue in even deals; `hint` is its tooltip. deal 0 hides it.
  void setDealBadge(int deal, int cards, const QString& hint);

  // Who must act now (0 nobody): that player's panel glows. `leader` (0
  // none) marks the card that player led to the table.
  void setTurn(int toAct, int leader);
  int turnShown() const { return m_turn; }
  int leaderShown() const { return m_leader; }

  // A card of the user's hand was refused: it shakes and flashes red, and
  // `hint` says why, under the middle of the table, for a few seconds.
  void refuseCard(int slot, const QString& hint);
  int refusedSlot() const { return m_refusal.slot; }
  QString refusalHint() const { return m_refusal.hint; }

  void setTableCard(int player, game::CardCode card);
  game::CardCode tableCard(int player) const { return m_table[player]; }
  void clearTableCards();

  // The players' names, used by the result box.
  void setNames(const QString& one, const QString& two);
  // The framed "Total of Round" box with both deal scores.
  void showResult(int p1, int p2);
  void clearResult();
  // What the result box and a speech strip draw for `player`, fitted to
  // their room, and the font they draw it in: a long name shrinks and then
  // loses its end; the deal score is never cut.
  QString resultLine(int player, QFont& font) const;
  QString stripLine(int player, QFont& font) const;
  QRect resultBox() const;

  // The computer's progress in the help strip; percent < 0 erases it.
  void setProgress(int percent, int seconds);

  // The four-line message box of the network game.
  void addMemoLine(int kind, const QString& text);
  void setMemoVisible(bool visible);
  const std::vector<MemoLines::Line>& memoLines() const { return m_memo.lines(); }
  bool memoVisible() const { return m_memoVisible; }

  // A card leaves slot `fromSlot` of a hand that held one card more than it
  // holds now and lands on the player's spot; `done` runs once it lies
  // there. Without flights it is put down at once.
  void putCard(int player, game::CardCode card, int fromSlot, Done done);
  // Both table cards fly to the winner's side, then a 400 ms pause; without
  // flights the table is cleared at once. `done` runs afterwards.
  void collectTrick(int winner, Done done);
  // Flies `card` (a back when `back` is set) between two window points.
  void flyCard(QPoint from, game::CardCode card, QPoint to, bool back, Done done);
  bool flying() const { return !m_flyingCards.empty(); }

  // The trick collected last in this deal, kept from collectTrick() until
  // the next deal is laid out. From then on a small "last trick" tab shows
  // at the right of the table: pressing it (or showLastTrick) opens a box
  // with the trick's two cards and who took it, beside the trick spots so
  // that it never mixes with the trick in play.
  bool hasLastTrick() const { return m_lastTrick.winner != 0; }
  game::CardCode lastTrickCard(int player) const { return m_lastTrick.card[player]; }
  int lastTrickWinner() const { return m_lastTrick.winner; }
  // Opens the box for `ms` milliseconds, or until hideLastTrick() when 0;
  // false (nothing shown) before the deal's first trick is collected.
  bool showLastTrick(int ms);
  void hideLastTrick();
  bool lastTrickShown() const { return m_lastTrickShown; }
  // The open box, and the tab along its bottom edge that opens it.
  QRect lastTrickRect() const;
  QRect lastTrickTabRect() const;

  // The card suggested to the user: framed in hand 2 while it is there;
  // an empty card clears it, and so does the card leaving the hand.
  void setHintCard(game::CardCode card);
  game::CardCode hintCard() const { return m_hintCard; }
  // Ends a running flight at once (its continuation runs).
  void finishFlight();

  // Sets a button's caption in the large font, shrunk until it fits.
  void setButtonText(QAbstractButton* button, const QString& text);
  QAbstractButton* actionButton() const { return m_action; }
  QAbstractButton* exitButton() const { return m_exit; }

  // Geometry, in widget coordinates.
  QRect elementRect(TableElement element) const { return m_rects[static_cast<int>(element)]; }
  QRect cardRect(int player, int slot) const;  // slot 1..n of the hand as drawn
  // Every pixel a hand may cover: lifted focus card, its frame, a shaking
  // card; the area is repainted whole when any of them changes.
  QRect handArea(int player) const;
  QRect panelArea(int player) const;  // the panel with its turn glow
  QRect leadTagRect(int player) const;
  QRect refusalHintRect() const;
  QPoint tableSpot(int player) const;
  int slotAt(QPoint pos) const;  // slot of hand 2 under pos, 0 for none

  // Keyboard focus over the user's hand. It follows mouse clicks, drawn only
  // once a key is used; showFocus() draws it where it is.
  int focusedSlot() const { return m_focusVisible ? m_focus : 0; }
  int focusPosition() const { return m_focus; }
  void setFocusedSlot(int slot);
  void showFocus() { setFocusedSlot(m_focus); }
  // While the opponent thinks the table shows the busy cursor.
  void setBusy(bool busy);
  bool busy() const { return m_busy; }
  // Whether a click on the slot would be accepted now (for the cursor).
  void setPlayableTest(std::function<bool(int slot)> test) { m_playable = std::move(test); }

 signals:
  void cardClicked(int slot);
  void cardRightClicked(int player, int slot);
  // A right click on the card `player` put on the table.
  void tableCardRightClicked(int player);
  // Enter or Space: `slot` is the focused card (0 when no card has the
  // focus); the window side decides between playing and the buttons.
  void keyActivated(int slot, bool enter);
  void menuRequested(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct HandView {
    std::vector<game::CardCode> cards;
    bool open = true;
  };
  struct Strip {
    QString text;
    QChar colour;
  };
  struct Panel {
    int bid = 10;
    int tricks = 0;
    int score = 0;
  };
  struct FlyingCard {
    QPixmap picture;
    FlightPath path;
    QPoint pos;
  };

  void startFlight(std::vector<FlyingCard> flights, Done done);
  void flightTick();
  QRect flyingCardRect(const FlyingCard& s) const { return QRect(s.pos, s.picture.size()); }
  QPoint handCardPos(int player, int slot, int count) const;
  QFont uiFont(int pixelHeight, bool bold) const;
  void drawHand(QPainter& p, int player);
  void drawPanel(QPainter& p, int player);
  void drawBadge(QPainter& p);
  void drawStrip(QPainter& p, int player);
  void drawResult(QPainter& p);
  void drawProgress(QPainter& p);
  void drawMemo(QPainter& p);
  void drawLastTrick(QPainter& p);
  void clearLastTrick();
  void drawHandCaption(QPainter& p, int player);
  void drawLeadTag(QPainter& p);
  void drawRefusalHint(QPainter& p);
  QFont leadTagFont() const;
  QFont hintFont() const;
  int refusalShift() const;  // the refused card's sideways offset now
  void refusalTick();
  void endRefusal();
  void updateCursor(QPoint pos);
  void rebuildBackground();
  void fitButtonFont(QAbstractButton* button);
  QPixmap stripBar(QChar colour, QSize size) const;
  // A picture of ":/art/table/", the large form ("B") above the small window,
  // resampled to `size`.
  QPixmap tablePicture(const QString& name, QSize size, bool hasLargeForm = true) const;

  ScaleModel m_scale;
  CardImages m_cards;
  std::array<QRect, 12> m_rects;
  QPixmap m_background;
  mutable QHash<QString, QPixmap> m_pictures;  // resampled table pictures
  bool m_shown = false;

  std::array<HandView, 3> m_hands;
  std::array<QString, 3> m_handCaptions;
  int m_turn = 0;
  int m_leader = 0;
  struct Refusal {
    int slot = 0;  // 0: none shakes
    QString hint;  // empty: no hint shown
    QElapsedTimer clock;
  } m_refusal;
  QTimer m_refusalTimer;
  std::array<Strip, 3> m_strips;
  std::array<Panel, 3> m_panels;
  std::array<game::CardCode, 3> m_table{};
  int m_deal = 0;
  int m_dealCards = 0;
  QString m_badgeHint;
  bool m_resultShown = false;
  int m_result[3] = {0, 0, 0};
  QString m_names[3];
  int m_progress = -1;
  int m_progressSeconds = 0;
  MemoLines m_memo;
  bool m_memoVisible = false;
  struct LastTrick {
    std::array<game::CardCode, 3> card{};
    int winner = 0;
  };
  LastTrick m_lastTrick;
  bool m_lastTrickShown = false;
  bool m_lastTrickHeld = false;  // by the mouse, until the button is released
  QTimer m_lastTrickTimer;
  game::CardCode m_hintCard;

  bool m_busy = false;
  int m_focus = 1;
  bool m_focusVisible = false;
  std::function<bool(int)> m_playable;

  bool m_flightsOn = true;
  int m_speed = 4;
  double m_timeFactor = 1.0;
  FlightClock m_pace;
  std::vector<FlyingCard> m_flyingCards;
  QTimer m_flightTimer;
  QElapsedTimer m_flightClock;
  double m_flightMs = 0;
  Done m_flightDone;
  unsigned m_epoch = 0;  // bumped by hideTable: pending pauses are dropped

  QAbstractButton* m_action = nullptr;
  QAbstractButton* m_exit = nullptr;
};

}  // namespace presentation
