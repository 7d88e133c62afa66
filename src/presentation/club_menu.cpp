/*
 * Builds the club controls as children of the menu screen and fills them from club file lines.
 * setScale places everything, using the scale's kx and ky for positions and k for sizes. It then
 * resizes the fonts, refits the button captions and redraws the stored club lines. showClub stores
 * the lines and mode, shortens each row to its button's width in pixels, and shows the first-start
 * hint when no line parses as a member. FitCaption chooses between a shrunk one-line caption and a
 * two-line caption.
 */
#include "presentation/club_menu.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "records/club.h"
#include "game/cp1251.h"
#include "words/word_table.h"

namespace presentation {

namespace {

QFont RowFont(const ScaleModel& scale) {
  QFont f(QStringLiteral("Courier New"));
  f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
  f.setStyleHint(QFont::Monospace);
  // 14 pixels at scale 1 or below; above that the size grows with k.
  f.setPixelSize(scale.k > 1.0 ? RoundEven(16 * scale.k) : 14);
  f.setBold(true);
  return f;
}

// The table button look with the navy scheme and cyan text, used for the member rows.
ButtonLook NavyLook(int rh) {
  ButtonLook look = TableButtonLook(rh);
  look.scheme = ButtonScheme::Navy;
  look.text = QColor(0x00, 0xFF, 0xFF);
  return look;
}

}  // namespace

// The menu font, made smaller for captions of some languages that would not
// fit between the button's end caps. A caption of two words that would
// shrink below two thirds of the menu font goes on two lines instead.
QString FitCaption(QAbstractButton* button, const QString& caption, QFont font) {
  // The room is the width minus half the height, which is kept clear for the end caps. A 100 by 30
  // button leaves 85 pixels.
  const int room = button->width() - button->height() / 2;
  const int base = font.pixelSize();
  // The one-line font shrinks one pixel at a time, down to two thirds of the base and never below
  // 8. A base of 20 stops at 13.
  const int floor = std::max(8, base * 2 / 3);
  QFont one = font;
  while (one.pixelSize() > floor && QFontMetrics(one).horizontalAdvance(caption) > room)
    one.setPixelSize(one.pixelSize() - 1);
  const qsizetype middle = caption.size() / 2;
  const qsizetype before = caption.lastIndexOf(QLatin1Char(' '), middle);
  const qsizetype after = caption.indexOf(QLatin1Char(' '), middle);
  // The split is the space nearest the middle, the earlier one on a tie. It is -1 when the caption
  // has no space.
  const qsizetype split = before < 0 ? after : after < 0 ? before : (middle - before <= after - middle ? before : after);
  // A caption that fits on one line, or that has no space after its first character, keeps the
  // shrunk one-line font even if it still overflows.
  if (QFontMetrics(one).horizontalAdvance(caption) <= room || split <= 0) {
    button->setFont(one);
    return caption;
  }
  // The space at the split is dropped.
  const QString first = caption.left(split), second = caption.mid(split + 1);
  QFont two = font;
  // Two lines start at half of (height minus 2), capped at the base. A 30-pixel button with a base
  // of 20 starts at 14.
  two.setPixelSize(std::min(base, std::max(8, (button->height() - 2) / 2)));
  auto wide = [&](const QFont& f) {
    const QFontMetrics fm(f);
    return std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second)) > room;
  };
  // Shrinks until both halves fit the room and two lines fit within the height plus 4 pixels,
  // stopping at 8.
  while (two.pixelSize() > 8 && (wide(two) || 2 * QFontMetrics(two).height() > button->height() + 4))
    two.setPixelSize(two.pixelSize() - 1);
  // Two lines are used only if their font ends up larger than the one-line font.
  if (two.pixelSize() <= one.pixelSize()) {
    button->setFont(one);
    return caption;
  }
  button->setFont(two);
  return first + QLatin1Char('\n') + second;
}

namespace {

}  // namespace

ClubMenu::ClubMenu(QWidget* menu, QAbstractButton* newPlayer) : QObject(menu), m_menu(menu), m_newPlayer(newPlayer) {
  m_header = new QLabel(menu);
  m_header->setObjectName(QStringLiteral("clubHeader"));
  m_header->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  m_header->setStyleSheet(QStringLiteral("QLabel { background: #1838B0; color: white; border: 2px outset #6080FF; }"));
  for (int i = 0; i < 5; ++i) {
    m_rows[i] = MakeButton(QString(), NavyLook(30), menu);
    m_rows[i]->setObjectName(QStringLiteral("memberRow%1").arg(i + 1));
    m_rows[i]->setCursor(Cursors::get(CursorKind::Hand));
    // Rows report 1-based indexes.
    connect(m_rows[i], &QAbstractButton::clicked, this, [this, i] { emit memberChosen(i + 1); });
  }
  for (int i = 0; i < 3; ++i) {
    m_panels[i] = new QLabel(menu);
    m_panels[i]->setObjectName(QStringLiteral("topThreePanel%1").arg(i + 1));
    m_panels[i]->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(0,0,60,150); color: %1; border: 1px solid #C8AF32; padding-left: 3px; }")
            .arg(i == 0 ? QStringLiteral("#FFFF00") : QStringLiteral("#00FFFF")));
  }
  // A club with no member yet says how to begin, over its empty rows.
  m_firstStartHint = new QLabel(menu);
  m_firstStartHint->setObjectName(QStringLiteral("firstStartHint"));
  m_firstStartHint->setAlignment(Qt::AlignCenter);
  m_firstStartHint->setWordWrap(true);
  // Clicks pass through the hint to the rows under it.
  m_firstStartHint->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_firstStartHint->setStyleSheet(QStringLiteral(
      "QLabel { background: rgba(0,0,40,200); color: #FFFF00; border: 2px solid #C8AF32; border-radius: 8px; }"));
  m_firstStartHint->hide();
  m_topTen = MakeButton(QString(), TableButtonLook(30), menu);
  m_history = MakeButton(QString(), TableButtonLook(30), menu);
  m_mode = MakeButton(QString(), TableButtonLook(30), menu);
  m_topTen->setObjectName(QStringLiteral("topTen"));
  m_history->setObjectName(QStringLiteral("history"));
  m_mode->setObjectName(QStringLiteral("mode"));
  for (QAbstractButton* b : {m_topTen, m_history, m_mode}) b->setCursor(Cursors::get(CursorKind::Hand));
  connect(m_topTen, &QAbstractButton::clicked, this, &ClubMenu::topTenClicked);
  connect(m_history, &QAbstractButton::clicked, this, &ClubMenu::historyClicked);
  connect(m_mode, &QAbstractButton::clicked, this, &ClubMenu::modeClicked);
  // Sets the captions with the default font; setScale fits them again with the scaled font.
  retranslate();
}

void ClubMenu::retranslate() {
  fitCaptions();
  m_header->setText(words::Text(m_tableMode == 2 ? words::ClubHeaderRatings : words::ClubHeaderScores));
  m_firstStartHint->setText(words::Text(words::FirstStartHint).arg(words::Text(words::NewPlayer)) +
                            QStringLiteral("  \u2193"));
  for (QLabel* panel : m_panels) panel->setToolTip(words::Text(words::TopTenCaption));
}

void ClubMenu::setScale(const ScaleModel& scale) {
  m_scale = scale;
  // The scaled row height, shared by the rows, the header and every button placed here.
  const int rh = RoundEven(30 * scale.k);
  const int x = RoundEven(180 * scale.kx);
  const int y0 = RoundEven(265 * scale.ky);
  const int w = RoundEven(400 * scale.k);
  const QFont rowFont = RowFont(scale);
  m_header->setGeometry(x, y0 - rh - RoundEven(10 * scale.k), w, rh);
  m_header->setFont(rowFont);
  for (int i = 0; i < 5; ++i) {
    m_rows[i]->setGeometry(x, y0 + i * rh, w, rh);
    m_rows[i]->setFont(rowFont);
    StyleButton(m_rows[i], NavyLook(rh));
  }
  // New Player sits under the five rows, with the same row height.
  if (m_newPlayer) m_newPlayer->setGeometry(RoundEven(280 * scale.kx), y0 + 5 * rh + RoundEven(10 * scale.k), RoundEven(200 * scale.k), rh);
  QFont buttonFont;
  buttonFont.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans")});
  buttonFont.setBold(true);
  // Above scale 1, the button font grows 10% less than k does.
  buttonFont.setPixelSize(RoundEven(20 * scale.k * (scale.k > 1.0 ? 0.9 : 1.0)));
  const int bw = RoundEven(100 * scale.k);
  m_topTen->setGeometry(RoundEven(40 * scale.kx), RoundEven(225 * scale.ky), bw, rh);
  m_history->setGeometry(RoundEven(40 * scale.kx), RoundEven(255 * scale.ky), bw, rh);
  m_mode->setGeometry(RoundEven(620 * scale.kx), RoundEven(255 * scale.ky), bw, rh);
  m_buttonFont = buttonFont;
  for (QAbstractButton* b : {m_topTen, m_history, m_mode}) StyleButton(b, TableButtonLook(rh));
  // Runs after the geometry and font are set, because FitCaption measures the button's current
  // size.
  fitCaptions();
  m_firstStartHint->setGeometry(x + RoundEven(30 * scale.k), y0 + rh + RoundEven(4 * scale.k),
                                w - RoundEven(60 * scale.k), 3 * rh - RoundEven(8 * scale.k));
  QFont hintFont = m_buttonFont;
  hintFont.setPixelSize(std::max(12, RoundEven(17 * scale.k)));
  m_firstStartHint->setFont(hintFont);
  QFont panelFont = rowFont;
  panelFont.setPixelSize(std::max(11, rowFont.pixelSize() - 1));
  // The text keeps clear of the panel's frame on both sides at every size.
  const int padding = std::max(4, RoundEven(5 * scale.k));
  for (int i = 0; i < 3; ++i) {
    // Rebuilt at each scale because the padding grows with k.
    m_panels[i]->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(0,0,60,150); color: %1; border: 1px solid #C8AF32; "
                       "padding-left: %2px; padding-right: %2px; }")
            .arg(i == 0 ? QStringLiteral("#FFFF00") : QStringLiteral("#00FFFF"))
            .arg(padding));
    m_panels[i]->setGeometry(RoundEven(5 * scale.kx), RoundEven(420 * scale.ky) + i * RoundEven(25 * scale.k),
                             RoundEven(255 * scale.k), RoundEven(23 * scale.k));
    m_panels[i]->setFont(panelFont);
  }
  // Redraws the stored lines, so the rows are shortened again for the new font and width.
  showClub(m_lines, m_tableMode);
}

void ClubMenu::fitCaptions() {
  const std::pair<QAbstractButton*, int> captions[] = {
      {m_topTen, words::TopTenButton}, {m_history, words::HistoryButton}, {m_mode, words::ModeButton}};
  for (const auto& [button, row] : captions) {
    const QString caption = words::Text(row);
    button->setText(FitCaption(button, caption, m_buttonFont));
    // The whole caption is the button's name for the tooltip and for
    // assistive tools, whatever line break it got.
    button->setAccessibleName(caption);
  }
}

QString ClubMenu::fitted(const std::string& row, int limit) const {
  // Measured with the first row's font, which all five rows are given.
  const QFontMetrics fm(m_rows[0]->font());
  // The limits are the small window's; larger windows widen them with k.
  const int scaled = RoundEven(limit * m_scale.k);
  auto width = [&fm](std::string_view s) {
    // Widths are measured on the text decoded from Windows-1251, so ShortenClubRow cuts the row by
    // pixels.
    return fm.horizontalAdvance(QString::fromStdString(game::FromCp1251(s)));
  };
  return QString::fromStdString(game::FromCp1251(records::ShortenClubRow(row, scaled, width)));
}

void ClubMenu::showClub(const std::vector<std::string>& lines, int mode) {
  m_lines = lines;
  // Any mode other than 2 is treated as 1.
  m_tableMode = mode == 2 ? 2 : 1;
  m_header->setText(words::Text(m_tableMode == 2 ? words::ClubHeaderRatings : words::ClubHeaderScores));
  bool anyMember = false;
  for (int i = 0; i < 5; ++i) {
    // Missing lines show as empty member rows.
    const std::string line = i < int(lines.size()) ? lines[i] : records::EmptyMemberLine();
    m_rows[i]->setText(fitted(records::ClubRowText(line, m_tableMode), kRowLimit));
    m_rows[i]->setToolTip(QString());
    // A line counts as a member only if it parses as one.
    anyMember = anyMember || records::ParseMemberLine(line).has_value();
  }
  m_firstStartHint->setVisible(!anyMember);
  // Raised so it is drawn over the rows.
  if (!anyMember) m_firstStartHint->raise();
  for (int i = 0; i < 3; ++i) {
    // Panel lines follow the member lines; when the club has fewer lines, the remaining panels
    // stay empty.
    const std::size_t n = records::kMemberCount + i;
    // The limit excludes the padding that the panel keeps clear of its frame.
    m_panels[i]->setText(n < lines.size() ? fitted(records::TopTenPanelText(lines[n]), kPanelLimit - kPanelPadding)
                                          : QString());
  }
}

}  // namespace presentation
