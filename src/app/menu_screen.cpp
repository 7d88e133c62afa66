/*
 * Builds the main menu screen. The constructor creates four buttons and wires their clicks to
 * signals. setScale styles and, when needed, places those buttons, and renders the background
 * pixmap. paintEvent draws that pixmap, then the title one letter at a time, a logo on each side
 * and the subtitle. setDesign and setButtonFont run setScale again with the stored scale, so they
 * restyle without moving anything. An event filter on "New Player" keeps "Network game" on its
 * line. A left click inside titleRect() emits titleClicked.
 */
#include "app/menu_screen.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "presentation/drawing.h"
#include "words/word_table.h"

namespace app {

using presentation::ScaleModel;

MenuScreen::MenuScreen(QWidget* parent) : QWidget(parent) {
  // Every paint starts by drawing the whole background pixmap, so Qt does not need to clear the
  // widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  presentation::ButtonLook navy;
  navy.scheme = presentation::ButtonScheme::Navy;
  navy.text = QColor(0x00, 0xFF, 0xFF);
  // This navy look is only the first look; setScale restyles every button with the row height of
  // the current scale.
  m_newPlayer = presentation::MakeButton(QString(), navy, this);
  m_exit = presentation::MakeButton(QString(), presentation::TableButtonLook(30), this);
  m_newPlayer->setObjectName(QStringLiteral("newPlayer"));
  m_exit->setObjectName(QStringLiteral("exit"));
  m_options = presentation::MakeButton(QString(), presentation::TableButtonLook(30), this);
  m_options->setObjectName(QStringLiteral("options"));
  m_options->setCursor(presentation::Cursors::get(presentation::CursorKind::Hand));
  connect(m_options, &QAbstractButton::clicked, this, &MenuScreen::options);
  m_network = presentation::MakeButton(QString(), presentation::TableButtonLook(30), this);
  m_network->setObjectName(QStringLiteral("network"));
  m_network->setCursor(presentation::Cursors::get(presentation::CursorKind::Hand));
  connect(m_network, &QAbstractButton::clicked, this, &MenuScreen::networkGame);
  // Without this filter followNewPlayer would never run when the club table moves or resizes "New
  // Player".
  m_newPlayer->installEventFilter(this);
  for (QAbstractButton* b : {m_newPlayer, m_exit}) b->setCursor(presentation::Cursors::get(presentation::CursorKind::Hand));
  connect(m_newPlayer, &QAbstractButton::clicked, this, &MenuScreen::newPlayer);
  connect(m_exit, &QAbstractButton::clicked, this, &MenuScreen::exitProgram);
  retranslate();
  // m_placed is still false here, so this first setScale places every button at window size 1.
  setScale(presentation::ScaleForWindowSize(1, {}));
}

void MenuScreen::retranslate() {
  m_newPlayer->setText(words::Text(words::NewPlayer));
  m_exit->setText(words::Text(words::ExitButton));
  m_options->setText(words::Text(words::OptionsButton));
  m_network->setText(words::Text(words::NetworkGame));
}

void MenuScreen::setBackgroundImage(const QImage& picture, const QColor& colour) {
  m_background = presentation::BackgroundPixmap(m_scale.client(), picture, colour);
  update();
}

void MenuScreen::setDesign(int design) {
  // Any value other than 1, such as 2 or -1, falls back to design 0.
  m_design = design == 1 ? 1 : 0;
  // The client size and k are unchanged, so setScale only restyles. It also paints m_background
  // again from the art, which drops a picture set by setBackgroundImage.
  setScale(m_scale);
}

void MenuScreen::setButtonFont(const QString& family, int height) {
  m_fontFamily = family;
  m_fontHeight = height;
  setScale(m_scale);
}

void MenuScreen::setCaptionColour(int variant) {
  // Out-of-range variants are pinned, e.g. 9 becomes 7 and 0 becomes 1.
  m_captionColour = std::clamp(variant, 1, 7);
  update();
}

QRect MenuScreen::titleRect() const {
  // This is the same top that paintEvent uses for the title, so a click on the drawn letters lands
  // inside this band.
  return QRect(0, m_scale.top(90, 80), width(), m_scale.scaled(80));
}

void MenuScreen::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && titleRect().contains(event->position().toPoint())) emit titleClicked();
  // The press still goes to the base class whether or not it hit the title.
  QWidget::mousePressEvent(event);
}

bool MenuScreen::eventFilter(QObject* watched, QEvent* event) {
  // "Network game" stands on the line of "New Player", wherever the club
  // table puts that (in full screen the two scale differently).
  if (watched == m_newPlayer &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
    followNewPlayer();
  return QWidget::eventFilter(watched, event);
}

void MenuScreen::followNewPlayer() {
  QRect r = m_network->geometry();
  r.moveTop(m_newPlayer->y());
  r.setHeight(m_newPlayer->height());
  // The geometry is only set when it differs. The filter watches only "New Player", so moving
  // "Network game" does not call back into it.
  if (r != m_network->geometry()) m_network->setGeometry(r);
}

void MenuScreen::setScale(const ScaleModel& scale) {
  // A new design or font keeps the buttons where they are (the club table
  // may have placed "New Player"); a new size places them again.
  const bool place = !m_placed || scale.client() != m_scale.client() || scale.k != m_scale.k;
  // The placement test above has to be computed before m_placed and m_scale are overwritten.
  m_placed = true;
  m_scale = scale;
  setFixedSize(scale.client());
  // Button row height is 30 at scale 1, grown by k and rounded by RoundEven.
  const int rh = presentation::RoundEven(30 * scale.k);
  QFont font;
  QStringList families{QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans")};
  if (!m_fontFamily.isEmpty()) families.prepend(m_fontFamily);
  font.setFamilies(families);
  font.setBold(true);
  // At k 1 a font height of 20 gives 20 px. Above 1 it is cut by a tenth, e.g. k 2 gives 20·2·0.9
  // = 36 before rounding.
  font.setPixelSize(presentation::RoundEven(m_fontHeight * scale.k * (scale.k > 1.0 ? 0.9 : 1.0)));
  // Without the club table "New Player" takes the middle of the menu and
  // "Exit" its usual place at the bottom.
  if (place) {
    // Positions come from the scale's left/top mapping of the small-window coordinates, with sizes
    // grown by k.
    m_exit->setGeometry(scale.left(330, 100), scale.top(465, 30), presentation::RoundEven(100 * scale.k), rh);
    m_options->setGeometry(scale.left(620, 100), scale.top(225, 30), presentation::RoundEven(100 * scale.k), rh);
    // "Network game" stands to the right of "New Player", clear of the club rows.
    m_network->setGeometry(scale.left(530, 200), scale.top(425, 30), presentation::RoundEven(200 * scale.k), rh);
    m_newPlayer->setGeometry(scale.left(260, 240), scale.top(300, 30), presentation::RoundEven(240 * scale.k), rh);
  }
  // Order matters: every button gets the table look first, then "New Player" is turned navy, then
  // design 1 overrides all four with the card look.
  for (QAbstractButton* b : {m_newPlayer, m_exit, m_options, m_network}) {
    b->setFont(font);
    presentation::StyleButton(b, presentation::TableButtonLook(rh));
  }
  presentation::ButtonLook navy = presentation::TableButtonLook(rh);
  navy.scheme = presentation::ButtonScheme::Navy;
  navy.text = QColor(0x00, 0xFF, 0xFF);
  presentation::StyleButton(m_newPlayer, navy);
  if (m_design == 1) {
    presentation::ButtonLook cards = presentation::TableButtonLook(rh);
    cards.scheme = presentation::ButtonScheme::Cards;
    cards.text = QColor(0xC8, 0xAF, 0x32);
    for (QAbstractButton* b : {m_newPlayer, m_exit, m_options, m_network}) presentation::StyleButton(b, cards);
  }

  const QSize size = scale.client();
  // Scales above 1 take the large picture; both are stretched to the client size.
  QPixmap picture(scale.k > 1.0 ? QStringLiteral(":/art/FonG_large.png") : QStringLiteral(":/art/FonG_small.png"));
  m_background = QPixmap(size);
  QPainter p(&m_background);
  if (!picture.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(QPoint(0, 0), size), picture);
  } else {
    QRadialGradient cloth(size.width() / 2.0, size.height() / 2.0, std::max(size.width(), size.height()) * 0.7);
    cloth.setColorAt(0, QColor(0, 140, 40));
    cloth.setColorAt(1, QColor(0, 70, 20));
    p.fillRect(m_background.rect(), cloth);
  }
  update();
}

void MenuScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, m_background);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The title in the start screen's rotating colours, one letter at a time.
  static const QColor colours[] = {QColor(0x80, 0, 0), QColor(0, 0, 0xFF), QColor(0xFF, 0xFF, 0), QColor(0, 0x80, 0),
                                   QColor(0xFF, 0, 0), QColor(0, 0, 0x80), QColor(0xFF, 0x80, 0x40),
                                   QColor(0, 0xFF, 0xFF), QColor(0x80, 0, 0x80), QColor(0, 0xFF, 0)};
  const QString title = words::Text(words::ProgramTitleUpper);
  QFont font;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  font.setBold(true);
  font.setPixelSize(m_scale.scaled(64));
  p.setFont(font);
  const QFontMetrics fm(font);
  // The starting x centres the whole title; each letter then advances x by its own width.
  int x = (width() - fm.horizontalAdvance(title)) / 2;
  const int y = m_scale.top(90, 80);
  for (int i = 0; i < title.size(); ++i) {
    const QString letter = title.mid(i, 1);
    presentation::ShadowText(p, letter, x, x, presentation::Align::Left,
                             colours[(i + m_captionColour - 1) % 10], y);
    x += fm.horizontalAdvance(letter);
  }
  // The program's logo on both sides of the title.
  static const QPixmap logo(QStringLiteral(":/art/table/Logo.png"));
  if (!logo.isNull()) {
    const int size = m_scale.scaled(64);
    const int titleWidth = fm.horizontalAdvance(title);
    // The logo is centred vertically on the title's line height.
    const int top = y + (fm.height() - size) / 2;
    const int gap = m_scale.scaled(24);
    const QPixmap scaled = logo.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The left logo ends `gap` before the title's left edge; the right logo starts `gap` after its
    // right edge.
    p.drawPixmap((width() - titleWidth) / 2 - gap - size, top, scaled);
    p.drawPixmap((width() + titleWidth) / 2 + gap, top, scaled);
  }
  QFont sub = font;
  sub.setPixelSize(m_scale.scaled(28));
  p.setFont(sub);
  presentation::ShadowText(p, words::Text(words::ProgramTitle), 0, width(), presentation::Align::Centre,
                           QColor(0xC8, 0xAF, 0x32), y + fm.height() + m_scale.scaled(6));
}

}  // namespace app
