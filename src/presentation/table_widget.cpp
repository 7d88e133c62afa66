/*
 * Paints a two-player card table and turns mouse and keyboard input into signals. Callers set what
 * shows: hands, table cards, panels, speech strips, deal badge, result, progress, memo and last
 * trick. Each setter stores its value and repaints only the area it affects, and paintEvent draws
 * everything in a fixed order. Card movement uses one flight slot: startFlight first lands any
 * flight in progress and runs its callback, a 10 ms timer moves the cards by elapsed time, and
 * finishFlight runs the new callback once. hideTable drops a pending flight callback and bumps an
 * epoch that cancels collectTrick's delayed one.
 */
#include "presentation/table_widget.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "presentation/drawing.h"
#include "words/word_table.h"

namespace presentation {

namespace {

// This is how long the collected trick rests before collectTrick's done runs; like every delay
// here, it is multiplied by m_timeFactor.
constexpr int kCollectPauseMs = 400;
// The last trick's tab, in design pixels.
constexpr int kLastTrickTabHeight = 20;
// Flight positions come from elapsed time, not from counting ticks, so a late tick makes a card
// jump rather than fly slower.
constexpr int kFlightFrameMs = 10;
// The focused card rises by this much (design pixels).
constexpr int kFocusLift = 8;
// A refused card shakes sideways by up to this much (design pixels) for a
// moment; the hint saying why stays long enough to be read.
constexpr int kShakeAmplitude = 5;
constexpr int kShakeMs = 500;
constexpr int kRefusalHintMs = 2500;
// The refusal timer drives both the shake and the hint, and it stops in endRefusal.
constexpr int kRefusalFrameMs = 30;
// The glow around the panel of the player to act (design pixels).
constexpr int kTurnGlow = 5;

int Index(TableElement e) { return static_cast<int>(e); }

QString Signed(int v) { return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v); }

// Maps a strip colour letter to a picture name; any letter other than the four listed gives the
// blue picture.
QString StripPictureName(QChar c) {
  switch (c.unicode()) {
    case 'g': return QStringLiteral("SPGreen");
    case 'r': return QStringLiteral("SPRed");
    case 'y': return QStringLiteral("SPYellow");
    case 'o': return QStringLiteral("SPFiolet");
    default: return QStringLiteral("SPBlue");
  }
}

}  // namespace

TableWidget::TableWidget(QWidget* parent) : QWidget(parent) {
  // paintEvent always starts with the full background pixmap, so Qt need not clear the widget
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse tracking delivers move events without a pressed button, which updateCursor needs.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  m_flightTimer.setInterval(kFlightFrameMs);
  m_lastTrickTimer.setSingleShot(true);
  connect(&m_lastTrickTimer, &QTimer::timeout, this, &TableWidget::hideLastTrick);
  connect(&m_flightTimer, &QTimer::timeout, this, &TableWidget::flightTick);
  m_refusalTimer.setInterval(kRefusalFrameMs);
  connect(&m_refusalTimer, &QTimer::timeout, this, &TableWidget::refusalTick);
  // The buttons get a placeholder look here; setScale restyles them and places them.
  m_action = MakeButton(QString(), TableButtonLook(30), this);
  m_exit = MakeButton(QString(), TableButtonLook(30), this);
  for (QAbstractButton* b : {m_action, m_exit}) {
    // Keys belong to the table, which decides what Enter does.
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    // A disabled button swallows the right button's menu request instead of
    // passing it on; the table opens the menu for it.
    b->installEventFilter(this);
  }
  setScale(ScaleForWindowSize(1, {}));
}

TableWidget::~TableWidget() = default;

void TableWidget::setScale(const ScaleModel& scale) {
  // A running flight is landed first, its done callback included, because its paths are in the old
  // scale's pixels.
  finishFlight();
  m_scale = scale;
  setFixedSize(scale.client());
  for (TableElement e : kAllTableElements) m_rects[Index(e)] = scale.place(DesignRect(e));
  m_cards.setScale(scale.k);
  // The picture cache is emptied because the file a key loads depends on m_scale.k (the B form
  // above 1), which the size in the key alone does not capture.
  m_pictures.clear();
  rebuildBackground();

  // The buttons take the large font: 20 at the small window, 0.9 of the
  // scaled height at the others.
  const double factor = scale.k > 1.0 ? 0.9 : 1.0;
  QFont font = uiFont(RoundEven(20 * scale.k * factor), true);
  for (auto [button, element] : {std::pair{m_action, TableElement::Action},
                                 std::pair{m_exit, TableElement::Exit}}) {
    const QRect r = elementRect(element);
    StyleButton(button, TableButtonLook(r.height()));
    button->setFont(font);
    button->setGeometry(r);
    button->setCursor(Cursors::get(CursorKind::Hand));
    // This comes after setGeometry because the fit reads the button's new width.
    fitButtonFont(button);
  }
  update();
}

void TableWidget::setButtonText(QAbstractButton* button, const QString& text) {
  button->setText(text);
  fitButtonFont(button);
}

// The large font of the window size, made smaller for captions of some
// languages that would not fit between the button's end caps.
void TableWidget::fitButtonFont(QAbstractButton* button) {
  const double factor = m_scale.k > 1.0 ? 0.9 : 1.0;
  QFont font = uiFont(RoundEven(20 * m_scale.k * factor), true);
  const int room = button->width() - 2 * m_scale.scaled(10);
  // The font shrinks one pixel at a time, down to 8 px. With a 150 px button and scaled(10) of 10,
  // the caption must fit in 130 px.
  while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(button->text()) > room)
    font.setPixelSize(font.pixelSize() - 1);
  button->setFont(font);
}

QFont TableWidget::uiFont(int pixelHeight, bool bold) const {
  QFont f;
  f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans")});
  // Heights under 6 px are raised to 6.
  f.setPixelSize(std::max(6, pixelHeight));
  f.setBold(bold);
  return f;
}

// The background picture of the window size.
void TableWidget::rebuildBackground() {
  const QSize size = m_scale.client();
  // The small picture is used only at scale 1 or below and at exactly the design frame size; any
  // other size stretches the large picture.
  const bool small = m_scale.k <= 1.0 && size == QSize(kDesignFrameWidth, kDesignFrameHeight);
  const QPixmap picture(small ? QStringLiteral(":/art/FonG_small.png") : QStringLiteral(":/art/FonG_large.png"));
  m_background = QPixmap(size);
  QPainter p(&m_background);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(QRect(QPoint(0, 0), size), picture);
}

void TableWidget::setBackgroundImage(const QImage& picture, const QColor& colour) {
  // A later setScale rebuilds the background from the built-in pictures and replaces this one.
  m_background = BackgroundPixmap(m_scale.client(), picture, colour);
  update();
}

void TableWidget::setFlights(bool on, int speed) {
  m_flightsOn = on;
  // Speeds out of range are clamped to the slowest or fastest speed.
  m_speed = std::clamp(speed, kSlowestSpeed, kFastestSpeed);
}

// Clears what belongs to the play of one deal but keeps the hands, deal badge, names, memo and
// hand captions; hideTable clears those too.
void TableWidget::layoutTable() {
  m_shown = true;
  // Strips and table cards are indexed by player 1 and 2.
  for (int p = 1; p <= 2; ++p) m_strips[p] = {};
  m_table = {};
  m_resultShown = false;
  m_progress = -1;
  clearLastTrick();
  m_hintCard = {};
  m_turn = m_leader = 0;
  endRefusal();
  m_action->show();
  m_exit->show();
  update();
}

void TableWidget::hideTable() {
  // Bumping the epoch makes any pending collectTrick callback drop its done. The flight is stopped
  // and its done is discarded, whereas finishFlight would run it.
  ++m_epoch;
  m_flightTimer.stop();
  m_flyingCards.clear();
  m_flightDone = nullptr;
  m_shown = false;
  for (auto& h : m_hands) h = {};
  for (auto& s : m_strips) s = {};
  m_table = {};
  m_deal = 0;
  m_resultShown = false;
  m_progress = -1;
  m_memo.clear();
  m_memoVisible = false;
  clearLastTrick();
  m_hintCard = {};
  m_focusVisible = false;
  m_turn = m_leader = 0;
  for (auto& c : m_handCaptions) c.clear();
  endRefusal();
  m_action->hide();
  m_exit->hide();
  update();
}

void TableWidget::setHand(int player, const std::vector<game::CardCode>& cards, bool open) {
  m_hands[player].cards = cards;
  m_hands[player].open = open;
  // A hint for a card that the new hand lacks is dropped.
  if (player == 2 && !m_hintCard.isEmpty() && std::find(cards.begin(), cards.end(), m_hintCard) == cards.end())
    m_hintCard = {};
  if (player == 2) {
    // The focus stays within the new hand, and at 1 for an empty hand: focus 7 with five cards
    // left becomes 5.
    m_focus = std::clamp(m_focus, 1, std::max<int>(1, cards.size()));
    // A refusal is about the hand as it was.
    endRefusal();
  }
  update(handArea(player));
}

void TableWidget::setHandCaption(int player, const QString& text) {
  // An unchanged caption causes no repaint.
  if (m_handCaptions[player] == text) return;
  m_handCaptions[player] = text;
  update(handArea(player));
}

void TableWidget::setTurn(int toAct, int leader) {
  if (toAct == m_turn && leader == m_leader) return;
  // Both panels (for the glow) and both lead tags are repainted, since either can pass to the
  // other player.
  for (int p = 1; p <= 2; ++p) {
    update(panelArea(p));
    update(leadTagRect(p));
  }
  m_turn = toAct;
  m_leader = leader;
}

void TableWidget::refuseCard(int slot, const QString& hint) {
  // Only slots of the user's current hand can be refused.
  if (slot < 1 || slot > int(m_hands[2].cards.size())) return;
  // The hint's rectangle depends on the hint text, so it is repainted once with the old text and
  // once with the new.
  update(refusalHintRect());
  m_refusal.slot = slot;
  m_refusal.hint = hint;
  m_refusal.clock.start();
  m_refusalTimer.start();
  update(refusalHintRect());
  update(handArea(2));
}

void TableWidget::refusalTick() {
  const double elapsed = m_refusal.clock.elapsed();
  if (m_refusal.slot != 0) {
    // The shake ends after kShakeMs and the hint after kRefusalHintMs, both scaled by
    // m_timeFactor. The hand is repainted on every tick while it shakes.
    if (elapsed >= kShakeMs * m_timeFactor) m_refusal.slot = 0;
    update(handArea(2));
  }
  if (elapsed >= kRefusalHintMs * m_timeFactor) endRefusal();
}

void TableWidget::endRefusal() {
  m_refusalTimer.stop();
  // The repaints are requested before clearing, because refusalHintRect is empty once the hint is
  // empty.
  if (m_refusal.slot != 0) update(handArea(2));
  if (!m_refusal.hint.isEmpty()) update(refusalHintRect());
  m_refusal.slot = 0;
  m_refusal.hint.clear();
}

int TableWidget::refusalShift() const {
  if (m_refusal.slot == 0) return 0;
  // The max keeps the divisor at least 1 when the time factor is zero.
  const double t = m_refusal.clock.elapsed() / std::max(1.0, kShakeMs * m_timeFactor);
  if (t >= 1.0) return 0;
  // A sine that decays over the shake and makes three full swings. At t = 1/12 the sine is 1, so
  // an amplitude of 5 px gives 5 * 11/12 = 4.58, rounded to 5.
  return int(std::lround(m_scale.scaled(kShakeAmplitude) * std::sin(t * 6 * std::numbers::pi) * (1.0 - t)));
}

void TableWidget::setSpeechStrip(int player, const QString& text, QChar colour) {
  // Strips are drawn centred, so trailing spaces would push the visible text off centre.
  QString trimmed = text;
  while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
  m_strips[player] = {trimmed, colour};
  update(elementRect(player == 1 ? TableElement::Speech1 : TableElement::Speech2));
}

void TableWidget::setPanel(int player, int bid, int tricks, int score) {
  m_panels[player] = {bid, tricks, score};
  update(elementRect(player == 1 ? TableElement::Panel1 : TableElement::Panel2));
}

void TableWidget::setDealBadge(int deal, int cards, const QString& hint) {
  m_deal = deal;
  m_dealCards = cards;
  m_badgeHint = hint;
  update(elementRect(TableElement::DealBadge));
}

void TableWidget::setTableCard(int player, game::CardCode card) {
  m_table[player] = card;
  update(QRect(tableSpot(player), QSize(m_cards.metrics().width, m_cards.metrics().height)));
  update(leadTagRect(player));
}

void TableWidget::clearTableCards() {
  m_table = {};
  // The repaint area is enlarged by one card's size to the right and down, to cover the user's
  // card, which may reach past the middle's edge.
  update(elementRect(TableElement::Middle).adjusted(0, 0, m_cards.metrics().width, m_cards.metrics().height));
  for (int p = 1; p <= 2; ++p) update(leadTagRect(p));
}

void TableWidget::setNames(const QString& one, const QString& two) {
  m_names[1] = one;
  // There is no repaint here: the names are read when the result box or the last trick is drawn.
  m_names[2] = two;
}

void TableWidget::showResult(int p1, int p2) {
  m_resultShown = true;
  m_result[1] = p1;
  m_result[2] = p2;
  update();
}

void TableWidget::clearResult() {
  m_resultShown = false;
  update();
}

void TableWidget::setProgress(int percent, int seconds) {
  // A negative percent hides the bar, as the -1 set by layoutTable does.
  m_progress = percent;
  m_progressSeconds = seconds;
  update(elementRect(TableElement::Progress));
}

void TableWidget::addMemoLine(int kind, const QString& text) {
  const QFontMetrics fm(uiFont(m_scale.scaled(14), false));
  // The memo is measured with the same font that drawMemo draws with.
  m_memo.add(kind, text, m_scale.k, [&fm](const QString& s) { return fm.horizontalAdvance(s); });
  update(elementRect(TableElement::Memo));
}

void TableWidget::setMemoVisible(bool visible) {
  m_memoVisible = visible;
  update(elementRect(TableElement::Memo));
}

// ---------------------------------------------------------------- geometry

QPoint TableWidget::handCardPos(int player, int slot, int count) const {
  const QRect r = elementRect(player == 1 ? TableElement::Cards1 : TableElement::Cards2);
  const auto xs = RowPositions(0, r.width(), count, m_cards.metrics().width);
  // An out-of-range slot gives the row's top-left corner; valid slots are 1-based into the list of
  // positions.
  if (slot < 1 || slot > count) return r.topLeft();
  return {r.left() + xs[slot - 1], r.top()};
}

QRect TableWidget::cardRect(int player, int slot) const {
  const int count = int(m_hands[player].cards.size());
  // An empty rectangle contains no point, so an out-of-range slot is never hit.
  if (slot < 1 || slot > count) return {};
  return QRect(handCardPos(player, slot, count), QSize(m_cards.metrics().width, m_cards.metrics().height));
}

QPoint TableWidget::tableSpot(int player) const {
  const QRect r = elementRect(TableElement::Middle);
  const int w = m_cards.metrics().width;
  const int h = m_cards.metrics().height;
  // The two cards of a trick sit diagonally, each whole in view: the
  // opponent's up and left, the user's down and right.
  const int shift = w / 2 + m_scale.scaled(6);
  const int margin = m_scale.scaled(4);
  const int cx = r.left() + r.width() / 2 - w / 2;
  if (player == 1) return {cx - shift, r.top() + margin};
  return {cx + shift, r.bottom() + 1 - h - margin};
}

QRect TableWidget::handArea(int player) const {
  const QRect r = elementRect(player == 1 ? TableElement::Cards1 : TableElement::Cards2);
  const int lift = m_scale.scaled(kFocusLift);
  // The hint's frame lies outside the focus frame: its stroke and gap, plus
  // a pixel of antialiasing; a refused card moves sideways.
  const double pen = std::max(2.0, 3 * m_scale.k);
  // At scale 1 the pen is max(2, 3) = 3 and the margin is ceil(4.5 + 3) + 1 = 9. The user's hand
  // adds the shake amplitude, and the top also gains the focus lift.
  int margin = int(std::ceil(1.5 * pen + 3)) + 1;
  if (player == 2) margin += m_scale.scaled(kShakeAmplitude);
  const int height = std::max(r.height(), m_cards.metrics().height);
  return QRect(r.left() - margin, r.top() - lift - margin, r.width() + 2 * margin, height + lift + 2 * margin);
}

QRect TableWidget::panelArea(int player) const {
  // The area is the glow plus one pixel.
  const int glow = m_scale.scaled(kTurnGlow) + 1;
  return elementRect(player == 1 ? TableElement::Panel1 : TableElement::Panel2).adjusted(-glow, -glow, glow, glow);
}

QFont TableWidget::leadTagFont() const { return uiFont(m_scale.scaled(13), true); }

// Under the opponent's card and over the user's: the two cards of a trick
// lie diagonally, so either tag sits on bare cloth.
QRect TableWidget::leadTagRect(int player) const {
  const QFontMetrics fm(leadTagFont());
  const QSize size(fm.horizontalAdvance(words::Text(words::TrickLed)) + m_scale.scaled(10),
                   fm.height() + m_scale.scaled(2));
  const QPoint spot = tableSpot(player);
  const int gap = m_scale.scaled(3);
  // The opponent's tag hangs below its card; the user's tag stands above its card, flush with the
  // card's right edge.
  if (player == 1) return QRect(QPoint(spot.x(), spot.y() + m_cards.metrics().height + gap), size);
  return QRect(QPoint(spot.x() + m_cards.metrics().width - size.width(), spot.y() - gap - size.height()), size);
}

QFont TableWidget::hintFont() const {
  // Long hints of some languages shrink rather than leave their band.
  QFont font = uiFont(m_scale.scaled(15), true);
  const int room = m_scale.scaled(360);
  // The font shrinks one pixel at a time until the hint plus 16 px of padding fits in 360 px, or
  // until it reaches scaled(10).
  while (font.pixelSize() > m_scale.scaled(10) &&
         QFontMetrics(font).horizontalAdvance(m_refusal.hint) + m_scale.scaled(16) > room)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

// In the band between the middle of the table and the user's speech strip,
// right above the hand the refused card belongs to.
QRect TableWidget::refusalHintRect() const {
  if (m_refusal.hint.isEmpty()) return {};
  const QFontMetrics fm(hintFont());
  const QRect middle = elementRect(TableElement::Middle);
  const QRect strip = elementRect(TableElement::Speech2);
  const int width = std::min(fm.horizontalAdvance(m_refusal.hint) + m_scale.scaled(16), m_scale.scaled(360));
  const int height = fm.height() + m_scale.scaled(4);
  // The hint is centred in the gap. With the middle's bottom at 300, the strip's top at 341 and a
  // height of 21, the top is 301 + (341 - 300 - 1 - 21) / 2 = 310.
  const int top = middle.bottom() + 1 + (strip.top() - middle.bottom() - 1 - height) / 2;
  return QRect(middle.center().x() - width / 2, top, width, height);
}

int TableWidget::slotAt(QPoint pos) const {
  // Later cards lie on top of earlier ones.
  for (int slot = int(m_hands[2].cards.size()); slot >= 1; --slot)
    if (cardRect(2, slot).contains(pos)) return slot;
  return 0;
}

void TableWidget::setFocusedSlot(int slot) {
  const int n = int(m_hands[2].cards.size());
  // A slot outside the hand hides the focus frame but keeps the remembered slot.
  m_focusVisible = slot >= 1 && slot <= n;
  if (m_focusVisible) m_focus = slot;
  update(handArea(2));
}

// ---------------------------------------------------------------- flights

void TableWidget::putCard(int player, game::CardCode card, int fromSlot, Done done) {
  const QPoint to = tableSpot(player);
  // Without flights the card lands at once, and done is deferred to the event loop so it never
  // runs inside putCard.
  if (!m_flightsOn) {
    setTableCard(player, card);
    if (done) QTimer::singleShot(0, this, std::move(done));
    return;
  }
  // The start point is where fromSlot lay in a row one card longer than the current hand.
  const int countBefore = int(m_hands[player].cards.size()) + 1;
  const QPoint from = handCardPos(player, fromSlot, countBefore);
  flyCard(from, card, to, false, [this, player, card, done = std::move(done)] {
    setTableCard(player, card);
    if (done) done();
  });
}

void TableWidget::collectTrick(int winner, Done done) {
  if (!m_table[1].isEmpty() && !m_table[2].isEmpty()) {
    // Slot 0 holds an empty card so that card[player] indexes the trick by player; a trick with a
    // missing card is not remembered.
    m_lastTrick = {{game::CardCode{}, m_table[1], m_table[2]}, winner};
    update(lastTrickRect());
  }
  if (!m_flightsOn) {
    clearTableCards();
    if (done) QTimer::singleShot(0, this, std::move(done));
    return;
  }
  const QRect side = elementRect(winner == 1 ? TableElement::Panel1 : TableElement::Panel2);
  const QSize card(m_cards.metrics().width, m_cards.metrics().height);
  // The flights end centred on the winner's panel.
  const QPoint to(side.left() + (side.width() - card.width()) / 2, side.top() + (side.height() - card.height()) / 2);
  std::vector<FlyingCard> flights;
  for (int p = 1; p <= 2; ++p) {
    if (m_table[p].isEmpty()) continue;
    flights.push_back({m_cards.face(m_table[p]), FlightPath(tableSpot(p), to), tableSpot(p)});
  }
  // The table cards are cleared before the flight starts, so only the flying copies are visible.
  clearTableCards();
  const unsigned epoch = m_epoch;
  startFlight(std::move(flights), [this, epoch, done = std::move(done)] {
    QTimer::singleShot(int(kCollectPauseMs * m_timeFactor), this, [this, epoch, done] {
      // done runs only if no hideTable has bumped the epoch during the flight or the pause.
      if (epoch == m_epoch && done) done();
    });
  });
}

void TableWidget::flyCard(QPoint from, game::CardCode card, QPoint to, bool back, Done done) {
  std::vector<FlyingCard> flights;
  flights.push_back({back ? m_cards.back() : m_cards.face(card), FlightPath(from, to), from});
  startFlight(std::move(flights), std::move(done));
}

void TableWidget::startFlight(std::vector<FlyingCard> flights, Done done) {
  finishFlight();
  int steps = 0;
  for (const FlyingCard& s : flights) steps = std::max(steps, s.path.steps());
  m_flyingCards = std::move(flights);
  m_flightDone = std::move(done);
  // The flight lasts as long as the pace gives for m_speed over the step count of the longest
  // path, times m_timeFactor.
  m_flightMs = m_pace.durationMs(m_speed, steps) * m_timeFactor;
  for (const FlyingCard& s : m_flyingCards) update(flyingCardRect(s));
  m_flightClock.start();
  // Even an instant flight shows its card once before it lands.
  m_flightTimer.start();
}

void TableWidget::flightTick() {
  // Progress is elapsed time over the duration, capped at 1; a zero or negative duration lands on
  // the first tick. With 40 steps at t = 0.5, each card moves to step 20.
  const double t = m_flightMs <= 0 ? 1.0 : std::min(1.0, m_flightClock.elapsed() / m_flightMs);
  for (FlyingCard& s : m_flyingCards) {
    const QRect old = flyingCardRect(s);
    s.pos = s.path.at(int(std::lround(t * s.path.steps())));
    // Both the old and the new position are repainted, with 2 px to spare.
    update(old.united(flyingCardRect(s)).adjusted(-2, -2, 2, 2));
  }
  if (t >= 1.0) finishFlight();
}

void TableWidget::finishFlight() {
  // This returns at once when nothing flies and no callback waits, so setScale and startFlight can
  // call it with no flight running.
  if (m_flyingCards.empty() && !m_flightDone) return;
  m_flightTimer.stop();
  // The landing spots are repainted so the flying pictures leave no trace.
  for (const FlyingCard& s : m_flyingCards) update(QRect(s.path.to(), s.picture.size()).adjusted(-2, -2, 2, 2));
  m_flyingCards.clear();
  // The callback is taken out before it runs, so a callback that starts another flight keeps its
  // own m_flightDone.
  Done done = std::move(m_flightDone);
  m_flightDone = nullptr;
  if (done) done();
}

// ---------------------------------------------------------------- painting

void TableWidget::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // Only the exposed region is redrawn, matching the small areas the setters ask to repaint.
  p.setClipRegion(event->region());
  p.drawPixmap(0, 0, m_background);
  // While the table is hidden, only the background shows.
  if (!m_shown) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);

  drawPanel(p, 1);
  drawPanel(p, 2);
  drawBadge(p);
  const QRect middle = elementRect(TableElement::Middle);
  p.drawPixmap(middle.topLeft(), tablePicture(QStringLiteral("StolMat"), middle.size()));
  drawHand(p, 1);
  drawHand(p, 2);
  for (int player = 1; player <= 2; ++player)
    if (!m_table[player].isEmpty()) p.drawPixmap(tableSpot(player), m_cards.face(m_table[player]));
  drawLeadTag(p);
  drawRefusalHint(p);
  drawStrip(p, 1);
  drawStrip(p, 2);
  if (m_resultShown) drawResult(p);
  if (m_progress >= 0) drawProgress(p);
  if (m_memoVisible) drawMemo(p);
  if (hasLastTrick()) drawLastTrick(p);
  // Flying cards are drawn last so they pass over everything else.
  for (const FlyingCard& s : m_flyingCards) p.drawPixmap(s.pos, s.picture);
}

void TableWidget::drawHand(QPainter& p, int player) {
  const HandView& hand = m_hands[player];
  const int n = int(hand.cards.size());
  const int lift = m_scale.scaled(kFocusLift);
  const QSize cardSize(m_cards.metrics().width, m_cards.metrics().height);
  for (int slot = 1; slot <= n; ++slot) {
    QPoint pos = handCardPos(player, slot, n);
    // The focus frame and lift apply only to the user's hand, and only while it is face up.
    const bool focused = player == 2 && m_focusVisible && slot == m_focus && hand.open;
    const bool refused = player == 2 && slot == m_refusal.slot;
    if (focused) pos.ry() -= lift;
    if (refused) pos.rx() += refusalShift();
    p.drawPixmap(pos, hand.open ? m_cards.face(hand.cards[slot - 1]) : m_cards.back());
    if (refused) {
      const double t = std::min(1.0, m_refusal.clock.elapsed() / std::max(1.0, kShakeMs * m_timeFactor));
      p.setPen(Qt::NoPen);
      // The red overlay fades from alpha 130 to 0 over the shake; at t = 0.5 it is 65.
      p.setBrush(QColor(230, 0, 0, int(130 * (1.0 - t))));
      p.drawRoundedRect(QRect(pos, cardSize), m_scale.scaled(4), m_scale.scaled(4));
    }
    if (player == 2 && hand.open && !m_hintCard.isEmpty() && hand.cards[slot - 1] == m_hintCard) {
      // The suggested card: a green frame outside the keyboard's gold one.
      const double w = std::max(2.0, 3 * m_scale.k);
      const QRectF frame(QRectF(pos, QSizeF(m_cards.metrics().width, m_cards.metrics().height))
                             .adjusted(-w - 2, -w - 2, w + 2, w + 2));
      p.setPen(QPen(QColor(40, 230, 90), w));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(frame, m_scale.scaled(7), m_scale.scaled(7));
    }
    if (focused) {
      const QRectF frame(QRectF(pos, QSizeF(m_cards.metrics().width, m_cards.metrics().height))
                             .adjusted(-1.5, -1.5, 1.5, 1.5));
      p.setPen(QPen(QColor(255, 215, 0), std::max(2.0, 3 * m_scale.k)));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(frame, m_scale.scaled(6), m_scale.scaled(6));
    }
  }
  // A caption is drawn only over a hand that holds cards.
  if (n > 0 && !m_handCaptions[player].isEmpty()) drawHandCaption(p, player);
}

// A dark band with gold text across the middle of the hand's cards.
void TableWidget::drawHandCaption(QPainter& p, int player) {
  const int n = int(m_hands[player].cards.size());
  // The band is centred over the span from the first card to the last.
  const QRect row = cardRect(player, 1).united(cardRect(player, n));
  QFont font = uiFont(m_scale.scaled(18), true);
  const QString& text = m_handCaptions[player];
  // The font shrinks until the text fits in the row less 12 px, down to 8 px; the band is then no
  // wider than the row.
  while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > row.width() - m_scale.scaled(12))
    font.setPixelSize(font.pixelSize() - 1);
  const QFontMetrics fm(font);
  const int width = std::min(row.width(), fm.horizontalAdvance(text) + m_scale.scaled(24));
  const int height = fm.height() + m_scale.scaled(8);
  const QRect band(row.center().x() - width / 2, row.center().y() - height / 2, width, height);
  p.setPen(QPen(QColor(0xC8, 0xAF, 0x32), std::max(1.0, m_scale.k)));
  p.setBrush(QColor(0, 0, 0, 190));
  p.drawRoundedRect(QRectF(band).adjusted(0.5, 0.5, -0.5, -0.5), m_scale.scaled(6), m_scale.scaled(6));
  p.setFont(font);
  p.setPen(QColor(0xFF, 0xE0, 0x60));
  p.drawText(band, Qt::AlignCenter, text);
}

void TableWidget::drawLeadTag(QPainter& p) {
  // The tag shows only for a valid leader whose card is on the table.
  if (m_leader < 1 || m_leader > 2 || m_table[m_leader].isEmpty()) return;
  const QRect tag = leadTagRect(m_leader);
  p.setPen(QPen(QColor(0xC8, 0xAF, 0x32), 1));
  p.setBrush(QColor(0, 0, 0, 170));
  p.drawRoundedRect(QRectF(tag).adjusted(0.5, 0.5, -0.5, -0.5), tag.height() / 2.0, tag.height() / 2.0);
  p.setFont(leadTagFont());
  p.setPen(QColor(0xFF, 0xE0, 0x60));
  p.drawText(tag, Qt::AlignCenter, words::Text(words::TrickLed));
}

void TableWidget::drawRefusalHint(QPainter& p) {
  if (m_refusal.hint.isEmpty()) return;
  const QRect box = refusalHintRect();
  p.setPen(QPen(QColor(255, 230, 230), 1));
  p.setBrush(QColor(190, 0, 0, 230));
  p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2.0, box.height() / 2.0);
  p.setFont(hintFont());
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, m_refusal.hint);
}

void TableWidget::drawPanel(QPainter& p, int player) {
  const QRect r = elementRect(player == 1 ? TableElement::Panel1 : TableElement::Panel2);
  if (m_turn == player) {
    // A soft light around the plate of the player who is to bid or play,
    // brightest at the plate's edge.
    const int glow = m_scale.scaled(kTurnGlow);
    p.setPen(Qt::NoPen);
    for (int i = glow; i >= 1; --i) {
      // Rings are painted from the outermost inwards. With a glow of 5, alpha runs from 50 + 170 /
      // 5 = 84 at the outside up to 220 next to the plate.
      p.setBrush(QColor(255, 236, 120, 50 + 170 * (glow - i + 1) / glow));
      p.drawRoundedRect(QRectF(r).adjusted(-i, -i, i, i), m_scale.scaled(6) + i, m_scale.scaled(6) + i);
    }
  }
  p.drawPixmap(r.topLeft(), tablePicture(QStringLiteral("TabPanel"), r.size()));

  const Panel& panel = m_panels[player];
  // A bid of 10 or more is shown as a dash.
  const QString lines[3] = {
      words::Text(words::PanelOrder) + QLatin1Char(' ') +
          (panel.bid >= 10 ? QStringLiteral("-") : QString::number(panel.bid)),
      words::Text(words::PanelTricks) + QLatin1Char(' ') + QString::number(panel.tricks),
      words::Text(words::PanelScore) + QLatin1Char(' ') + Signed(panel.score),
  };
  const QColor colours[3] = {QColor(255, 255, 255), QColor(255, 255, 160), QColor(120, 255, 255)};
  int height = m_scale.scaled(17);
  QFont font = uiFont(height, true);
  // The text keeps clear of the gold frame: inside its inner edge, with the
  // three lines filling the height evenly.
  const QRect inner = r.adjusted(0, m_scale.scaled(7), 0, -m_scale.scaled(7));
  // Long labels of some languages shrink rather than leave the panel.
  for (;;) {
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
    // The widest line must fit within the plate's width less 16 px, and the three lines within the
    // inner height; shrinking stops at 8 px.
    const bool fits = widest <= r.width() - m_scale.scaled(16) && 3 * fm.height() <= inner.height();
    if (fits || height <= 8) break;
    font.setPixelSize(--height);
  }
  p.setFont(font);
  const int step = inner.height() / 3;
  for (int i = 0; i < 3; ++i) {
    // Each line is centred vertically in its third of the inner height.
    const int y = inner.top() + i * step + (step - QFontMetrics(font).height()) / 2;
    ShadowText(p, lines[i], r.left() + m_scale.scaled(10), r.right(), Align::Left, colours[i], y);
  }
}

void TableWidget::drawBadge(QPainter& p) {
  // Nothing is drawn before a deal number has been set.
  if (m_deal <= 0) return;
  const QRect r = elementRect(TableElement::DealBadge);
  p.drawPixmap(r.topLeft(), tablePicture(QStringLiteral("KonBadge"), r.size()));

  // The rising half ends with deal 8.
  const bool rising = m_deal <= 8;
  // Red in odd deals, blue in even ones, in light shades on the dark plate.
  const QColor ink = m_deal % 2 == 1 ? QColor(255, 90, 80) : QColor(120, 170, 255);
  QFont small = uiFont(m_scale.scaled(13), true);
  p.setFont(small);
  const QString title = words::Text(words::BadgeRound) + QLatin1Char(' ') + QString::number(m_deal);
  p.setPen(QColor(0xE8, 0xC8, 0x60));
  p.drawText(QRect(r.left(), r.top() + m_scale.scaled(3), r.width(), m_scale.scaled(18)), Qt::AlignCenter, title);

  const QRect body(r.left(), r.top() + m_scale.scaled(20), r.width(), r.height() - m_scale.scaled(22));
  QFont big = uiFont(m_scale.scaled(38), true);
  p.setFont(big);
  p.setPen(ink);
  const QRect numberBox(body.left(), body.top(), body.width() / 2 + m_scale.scaled(8), body.height());
  p.drawText(numberBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_dealCards));

  // The arrow: up in the rising half of the match, down in the falling half.
  const QString arrowName = QStringLiteral("Kon%1%2").arg(rising ? QStringLiteral("Up") : QStringLiteral("Down"),
                                                          m_deal % 2 == 1 ? QStringLiteral("Red") : QStringLiteral("Blue"));
  const int arrowH = body.height() - m_scale.scaled(4);
  // The arrow keeps a width-to-height ratio of 48:72 at the body's height less scaled(4), and it
  // is centred at 68% of the body's width.
  const QPixmap arrowPicture = tablePicture(arrowName, QSize(RoundEven(arrowH * 48.0 / 72.0), arrowH), false);
  p.drawPixmap(QPoint(body.left() + body.width() * 0.68 - arrowPicture.width() / 2.0,
                      body.top() + (body.height() - arrowH) / 2),
               arrowPicture);
}

QPixmap TableWidget::tablePicture(const QString& name, QSize size, bool hasLargeForm) const {
  // Pictures are cached by name and size, as in "TabPanel/120x80". The B file is loaded when a
  // large form exists and the scale is above 1, and only a size mismatch triggers a smooth
  // rescale.
  const QString key = QStringLiteral("%1/%2x%3").arg(name).arg(size.width()).arg(size.height());
  auto it = m_pictures.constFind(key);
  if (it != m_pictures.constEnd()) return *it;
  const bool large = hasLargeForm && m_scale.k > 1.0;
  QPixmap picture(QStringLiteral(":/art/table/%1%2.png").arg(name, large ? QStringLiteral("B") : QString()));
  if (picture.size() != size)
    picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  m_pictures.insert(key, picture);
  return picture;
}

QPixmap TableWidget::stripBar(QChar colour, QSize size) const {
  // Strip bars are loaded and scaled on every paint, without the cache.
  const QString name = StripPictureName(colour) + (m_scale.k > 1.0 ? QStringLiteral("B") : QString());
  return QPixmap(QStringLiteral(":/art/table/%1.png").arg(name))
      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TableWidget::drawStrip(QPainter& p, int player) {
  const Strip& strip = m_strips[player];
  if (strip.text.isEmpty()) return;
  const QRect r = elementRect(player == 1 ? TableElement::Speech1 : TableElement::Speech2);
  p.drawPixmap(r.topLeft(), stripBar(strip.colour, r.size()));
  QFont font;
  const QString text = stripLine(player, font);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, text);
}

QString TableWidget::stripLine(int player, QFont& font) const {
  // The strip index is clamped, while any player other than 1 reads the second speech rectangle.
  const Strip& strip = m_strips[std::clamp(player, 1, 2)];
  const QRect r = elementRect(player == 1 ? TableElement::Speech1 : TableElement::Speech2);
  const int height = SpeechFontHeight(m_scale.k, [&](int h) {
    return QFontMetrics(uiFont(h, true)).horizontalAdvance(strip.text);
  });
  font = uiFont(height, true);
  // A long name shrinks a little more and then loses its end, rather than
  // both ends against the strip's edges.
  return FitLine(font, strip.text, r.width() - m_scale.scaled(12), std::min(height, m_scale.scaled(12)));
}

QRect TableWidget::resultBox() const {
  const QRect middle = elementRect(TableElement::Middle);
  const QSize size(m_scale.scaled(170), m_scale.scaled(84));
  return QRect(middle.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

QString TableWidget::resultLine(int player, QFont& font) const {
  player = std::clamp(player, 1, 2);
  font = uiFont(m_scale.scaled(20), true);
  // The fitted line ends with the player's result after a colon, as in ":  +5".
  return FitLine(font, m_names[player], resultBox().width() - m_scale.scaled(16), m_scale.scaled(13),
                 QStringLiteral(":  ") + Signed(m_result[player]));
}

void TableWidget::drawResult(QPainter& p) {
  const QRect box = resultBox();
  const QSize size = box.size();
  p.drawPixmap(box.topLeft(), tablePicture(QStringLiteral("RamkaItog"), size));

  // The box is cut into thirds: the title, the first player's line in blue, and the second
  // player's line in red, raised by scaled(2).
  const int line = size.height() / 3;
  p.setFont(uiFont(m_scale.scaled(16), true));
  p.setPen(QColor(90, 40, 10));
  p.drawText(QRect(box.left(), box.top() + m_scale.scaled(4), box.width(), line), Qt::AlignCenter,
             words::Text(words::TotalOfRound));
  for (int player = 1; player <= 2; ++player) {
    QFont font;
    const QString text = resultLine(player, font);
    p.setFont(font);
    p.setPen(player == 1 ? QColor(0, 40, 200) : QColor(200, 0, 0));
    const int top = player == 1 ? box.top() + line : box.top() + 2 * line - m_scale.scaled(2);
    p.drawText(QRect(box.left(), top, box.width(), line), Qt::AlignCenter, text);
  }
}

QRect TableWidget::lastTrickRect() const {
  // Right of the trick and just above the action button, where the eye goes
  // after a trick: the box grows upwards from the tab to hold both cards at
  // the table's size. It may cover the network game's message box while it
  // is open.
  const int bottom = 295;
  // The card height is converted back to design pixels. A 96 px card at twice the design height
  // counts as 48, giving 20 + 8 + 48 = 76 and a top at 219 before placing; the max keeps the
  // divisor at least 1.
  const int height = kLastTrickTabHeight + 8 + m_cards.metrics().height * kDesignFrameHeight / std::max(1, m_scale.clientHeight);
  return m_scale.place(QRect(QPoint(555, bottom - height), QPoint(734, bottom - 1)));
}

QRect TableWidget::lastTrickTabRect() const {
  // The tab spans the same width and takes the last 20 design rows above 295.
  return m_scale.place(QRect(QPoint(555, 295 - kLastTrickTabHeight), QPoint(734, 294)));
}

bool TableWidget::showLastTrick(int ms) {
  // Returns false while the table is hidden or no trick is stored. A positive ms hides the box
  // after ms times m_timeFactor; zero keeps it open until hideLastTrick.
  if (!m_shown || !hasLastTrick()) return false;
  m_lastTrickShown = true;
  if (ms > 0) {
    m_lastTrickTimer.start(int(ms * m_timeFactor));
  } else {
    m_lastTrickTimer.stop();
  }
  update(lastTrickRect());
  return true;
}

void TableWidget::hideLastTrick() {
  // The timer is stopped even when the box is already closed.
  m_lastTrickTimer.stop();
  if (!m_lastTrickShown) return;
  m_lastTrickShown = false;
  // The box may have covered the message box: repaint all it covered.
  update(lastTrickRect());
}

void TableWidget::clearLastTrick() {
  m_lastTrick = {};
  // The held flag is cleared too, so a later release is treated as an ordinary click.
  m_lastTrickHeld = false;
  hideLastTrick();
}

void TableWidget::setHintCard(game::CardCode card) {
  m_hintCard = card;
  update(elementRect(TableElement::Cards2).adjusted(-m_scale.scaled(10), -m_scale.scaled(20), m_scale.scaled(10),
                                                    m_cards.metrics().height));
}

void TableWidget::drawLastTrick(QPainter& p) {
  const QColor gold(0xC8, 0xAF, 0x32);
  p.setFont(uiFont(m_scale.scaled(12), true));
  const QFontMetrics metrics(p.font());
  // When closed, only the tab is drawn, right-aligned and no wider than its band.
  if (!m_lastTrickShown) {
    // The closed tab: a caption to press, right-aligned above the button.
    const QRect band = lastTrickTabRect();
    const QString caption = words::Text(words::LastTrick) + QStringLiteral("  (L)");
    const int width = std::min(band.width(), metrics.horizontalAdvance(caption) + m_scale.scaled(16));
    const QRect tab(band.right() + 1 - width, band.top(), width, band.height() - m_scale.scaled(2));
    p.setPen(QPen(gold, 1));
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawRoundedRect(QRectF(tab).adjusted(0.5, 0.5, -0.5, -0.5), m_scale.scaled(5), m_scale.scaled(5));
    p.setPen(QColor(255, 240, 190));
    p.drawText(tab, Qt::AlignCenter, metrics.elidedText(caption, Qt::ElideRight, tab.width() - m_scale.scaled(6)));
    return;
  }
  const QRect r = lastTrickRect();
  p.setPen(QPen(gold, 1));
  p.setBrush(QColor(0, 0, 0, 190));
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), m_scale.scaled(6), m_scale.scaled(6));
  const int pad = m_scale.scaled(4);
  const QString takenBy = words::Text(words::LastTrickTakenBy) + QLatin1Char(' ') + m_names[m_lastTrick.winner];
  p.setPen(QColor(255, 230, 120));
  p.drawText(QRect(r.left() + pad, r.bottom() + 1 - lastTrickTabRect().height(), r.width() - 2 * pad,
                   lastTrickTabRect().height()),
             Qt::AlignCenter, metrics.elidedText(takenBy, Qt::ElideRight, r.width() - 2 * pad));
  // Both cards at the table's size, the opponent's on the left; the
  // winner's is framed.
  const QSize card(m_cards.metrics().width, m_cards.metrics().height);
  const int gap = m_scale.scaled(12);
  // The pair of cards is centred on the box with a gap of scaled(12), with player 1's card on the
  // left.
  const int left = r.center().x() + 1 - card.width() - gap / 2;
  const int top = r.top() + pad;
  for (int player = 1; player <= 2; ++player) {
    const QRect place(QPoint(left + (player - 1) * (card.width() + gap), top), card);
    p.drawPixmap(place.topLeft(), m_cards.face(m_lastTrick.card[player]));
    if (player == m_lastTrick.winner) {
      p.setPen(QPen(gold, std::max(2.0, 3 * m_scale.k)));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(place).adjusted(-2, -2, 2, 2), m_scale.scaled(6), m_scale.scaled(6));
    }
  }
}

void TableWidget::drawProgress(QPainter& p) {
  const QRect r = elementRect(TableElement::Progress);
  p.setPen(QPen(QColor(0xC8, 0xAF, 0x32), 1));
  p.setBrush(QColor(0, 0, 0, 140));
  p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
  const QRect inner = r.adjusted(2, 2, -2, -2);
  p.setPen(Qt::NoPen);
  QLinearGradient g(inner.topLeft(), inner.bottomLeft());
  g.setColorAt(0, QColor(120, 220, 120));
  g.setColorAt(1, QColor(0, 130, 40));
  p.setBrush(g);
  // The fill is the inner width times the clamped percent: 200 px at 37% gives 74 px.
  p.drawRect(QRect(inner.topLeft(), QSize(inner.width() * std::clamp(m_progress, 0, 100) / 100, inner.height())));
  p.setFont(uiFont(m_scale.scaled(12), true));
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter,
             QString::number(m_progressSeconds) + QLatin1Char(' ') + words::Text(words::Seconds));
}

void TableWidget::drawMemo(QPainter& p) {
  const QRect r = elementRect(TableElement::Memo);
  p.drawPixmap(r.topLeft(),
               tablePicture(m_scale.k > 1.0 ? QStringLiteral("RamkaERBg") : QStringLiteral("RamkaERSm"),
                            r.size(), false));
  // Memo kinds 1 to 4 pick a colour; any other kind is clamped to the nearest of those.
  static const QColor kinds[5] = {{}, {0x80, 0, 0}, {0, 0, 0x80}, {0, 0x80, 0}, {0x80, 0x80, 0}};
  p.setFont(uiFont(m_scale.scaled(14), false));
  // A cut line may still be wider than the box: it ends at a word with
  // "..." and never spills out.
  p.save();
  // Together with save and restore, the clip stays within the memo and does not spread to the last
  // trick and the flying cards drawn later.
  p.setClipRect(r.adjusted(m_scale.scaled(4), 0, -m_scale.scaled(4), 0));
  const int room = r.width() - m_scale.scaled(20) - m_scale.scaled(6);
  const QFontMetrics fm = p.fontMetrics();
  auto width = [&fm](const QString& s) { return fm.horizontalAdvance(s); };
  int j = 1;
  for (const MemoLines::Line& line : m_memo.lines()) {
    p.setPen(kinds[std::clamp(line.kind, 1, 4)]);
    // The baseline of line j lies RoundEven((14 * j + 3) * k) below the box's top, plus the ascent
    // less scaled(4).
    p.drawText(r.left() + m_scale.scaled(20),
               r.top() + RoundEven((14 * j + 3) * m_scale.k) + p.fontMetrics().ascent() - m_scale.scaled(4),
               ShortenAtWord(line.text, room, width));
    ++j;
  }
  p.restore();
}

// ---------------------------------------------------------------- input

void TableWidget::mousePressEvent(QMouseEvent* event) {
  // A left press on the tab opens the box without a timer and marks it held; the release closes
  // it.
  if (m_shown && event->button() == Qt::LeftButton && hasLastTrick() &&
      lastTrickTabRect().contains(event->position().toPoint()) && showLastTrick(0)) {
    m_lastTrickHeld = true;
    return;
  }
  QWidget::mousePressEvent(event);
}

void TableWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Cards react on release, not on press.
  if (!m_shown || event->button() != Qt::LeftButton) return;
  if (m_lastTrickHeld) {
    m_lastTrickHeld = false;
    hideLastTrick();
    return;
  }
  const int slot = slotAt(event->position().toPoint());
  if (slot > 0) {
    // The keyboard focus follows the mouse, drawn again once a key is used.
    if (m_focusVisible || m_focus != slot) update(handArea(2));
    m_focus = slot;
    // A mouse pick hides the keyboard frame but remembers the slot.
    m_focusVisible = false;
    emit cardClicked(slot);
  }
}

void TableWidget::mouseMoveEvent(QMouseEvent* event) { updateCursor(event->position().toPoint()); }

void TableWidget::leaveEvent(QEvent*) {
  // The busy cursor stays when the pointer leaves the table.
  if (!m_busy) setCursor(Cursors::get(CursorKind::Arrow));
}

void TableWidget::setBusy(bool busy) {
  m_busy = busy;
  // The cursor is refreshed at the pointer's position now, without waiting for a mouse move.
  updateCursor(mapFromGlobal(QCursor::pos()));
}

void TableWidget::updateCursor(QPoint pos) {
  if (m_busy) {
    setCursor(Cursors::get(CursorKind::Wait));
    return;
  }
  const int slot = m_shown ? slotAt(pos) : 0;
  // The hand cursor appears only over a slot that the m_playable callback accepts.
  const bool hand = slot > 0 && m_playable && m_playable(slot);
  setCursor(Cursors::get(hand ? CursorKind::Hand : CursorKind::Arrow));
}

void TableWidget::keyPressEvent(QKeyEvent* event) {
  if (!m_shown) {
    QWidget::keyPressEvent(event);
    return;
  }
  const int n = int(m_hands[2].cards.size());
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      if (n == 0) break;
      const int delta = event->key() == Qt::Key_Left ? -1 : 1;
      // The first press shows the focus where it was; later ones move it,
      // round from one end of the hand to the other.
      const int next = (m_focus - 1 + delta + n) % n + 1;
      setFocusedSlot(m_focusVisible ? next : std::clamp(m_focus, 1, n));
      break;
    }
    case Qt::Key_Home:
      if (n > 0) setFocusedSlot(1);
      break;
    case Qt::Key_End:
      if (n > 0) setFocusedSlot(n);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter and Space both report the focused slot; Enter passes true and Space passes false.
      emit keyActivated(focusedSlot(), true);
      break;
    case Qt::Key_Space:
      emit keyActivated(focusedSlot(), false);
      break;
    default:
      // Other keys go to the base class and are not accepted here.
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void TableWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Mouse && m_shown) {
    const QPoint pos = event->pos();
    // On a card the right button is the card's own (it names the card);
    // everywhere else, the empty parts of the hands and the table included,
    // it opens the menu.
    for (int player = 1; player <= 2; ++player) {
      // Player 1's hand is searched before player 2's. Within each player the topmost card is
      // checked first, then that player's table card.
      for (int s = int(m_hands[player].cards.size()); s >= 1; --s) {
        if (cardRect(player, s).contains(pos)) {
          emit cardRightClicked(player, s);
          return;
        }
      }
      const QRect onTable(tableSpot(player), QSize(m_cards.metrics().width, m_cards.metrics().height));
      if (!m_table[player].isEmpty() && onTable.contains(pos)) {
        emit tableCardRightClicked(player);
        return;
      }
    }
  }
  // Menus opened from the keyboard appear at the centre of the table.
  const QPoint global = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                    : mapToGlobal(rect().center());
  emit menuRequested(global);
}

bool TableWidget::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::ContextMenu && (watched == m_action || watched == m_exit)) {
    emit menuRequested(static_cast<QContextMenuEvent*>(e)->globalPos());
    // Returning true stops the disabled button from swallowing the event, and the menu opens where
    // the click was.
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

bool TableWidget::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    if (m_shown && m_deal > 0 && elementRect(TableElement::DealBadge).contains(help->pos()))
      QToolTip::showText(help->globalPos(), m_badgeHint, this);
    else
      QToolTip::hideText();
    // Returning true keeps the base class from showing a tooltip of its own; only the deal badge
    // has one.
    return true;
  }
  return QWidget::event(e);
}

}  // namespace presentation
