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
  f.setPixelSize(scale.k > 1.0 ? RoundEven(16 * scale.k) : 14);
  f.setBold(true);
  return f;
}

ButtonLook NavyLook(int rh) {
  ButtonLook look = TableButtonLook(rh);
  look.scheme = ButtonScheme::Navy;
  look.text = QColor(0x00, 0xFF, 0xFF);
  return look;
}

// The menu font, made smaller for captions of some languages that would not
// fit between the button's end caps.
void FitCaption(QAbstractButton* button, QFont font) {
  const int room = button->width() - button->height();
  while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(button->text()) > room)
    font.setPixelSize(font.pixelSize() - 1);
  button->setFont(font);
}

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
    connect(m_rows[i], &QAbstractButton::clicked, this, [this, i] { emit memberChosen(i + 1); });
  }
  for (int i = 0; i < 3; ++i) {
    m_panels[i] = new QLabel(menu);
    m_panels[i]->setObjectName(QStringLiteral("topThreePanel%1").arg(i + 1));
    m_panels[i]->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(0,0,60,150); color: %1; border: 1px solid #C8AF32; padding-left: 3px; }")
            .arg(i == 0 ? QStringLiteral("#FFFF00") : QStringLiteral("#00FFFF")));
  }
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
  retranslate();
}

void ClubMenu::retranslate() {
  m_topTen->setText(words::Text(words::TopTenButton));
  m_history->setText(words::Text(words::HistoryButton));
  m_mode->setText(words::Text(words::ModeButton));
  for (QAbstractButton* b : {m_topTen, m_history, m_mode}) FitCaption(b, m_buttonFont);
  m_header->setText(words::Text(m_tableMode == 2 ? words::ClubHeaderRatings : words::ClubHeaderScores));
}

void ClubMenu::setScale(const ScaleModel& scale) {
  m_scale = scale;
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
  if (m_newPlayer) m_newPlayer->setGeometry(RoundEven(280 * scale.kx), y0 + 5 * rh + RoundEven(10 * scale.k), RoundEven(200 * scale.k), rh);
  QFont buttonFont;
  buttonFont.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans")});
  buttonFont.setBold(true);
  buttonFont.setPixelSize(RoundEven(20 * scale.k * (scale.k > 1.0 ? 0.9 : 1.0)));
  const int bw = RoundEven(100 * scale.k);
  m_topTen->setGeometry(RoundEven(40 * scale.kx), RoundEven(225 * scale.ky), bw, rh);
  m_history->setGeometry(RoundEven(40 * scale.kx), RoundEven(255 * scale.ky), bw, rh);
  m_mode->setGeometry(RoundEven(620 * scale.kx), RoundEven(255 * scale.ky), bw, rh);
  m_buttonFont = buttonFont;
  for (QAbstractButton* b : {m_topTen, m_history, m_mode}) {
    StyleButton(b, TableButtonLook(rh));
    FitCaption(b, buttonFont);
  }
  QFont panelFont = rowFont;
  panelFont.setPixelSize(std::max(11, rowFont.pixelSize() - 1));
  for (int i = 0; i < 3; ++i) {
    m_panels[i]->setGeometry(RoundEven(5 * scale.kx), RoundEven(420 * scale.ky) + i * RoundEven(25 * scale.k),
                             RoundEven(255 * scale.k), RoundEven(23 * scale.k));
    m_panels[i]->setFont(panelFont);
  }
  showClub(m_lines, m_tableMode);
}

QString ClubMenu::fitted(const std::string& row, int limit) const {
  const QFontMetrics fm(m_rows[0]->font());
  // The limits are the small window's; larger windows widen them with k.
  const int scaled = RoundEven(limit * m_scale.k);
  auto width = [&fm](std::string_view s) {
    return fm.horizontalAdvance(QString::fromStdString(game::FromCp1251(s)));
  };
  return QString::fromStdString(game::FromCp1251(records::ShortenClubRow(row, scaled, width)));
}

void ClubMenu::showClub(const std::vector<std::string>& lines, int mode) {
  m_lines = lines;
  m_tableMode = mode == 2 ? 2 : 1;
  m_header->setText(words::Text(m_tableMode == 2 ? words::ClubHeaderRatings : words::ClubHeaderScores));
  for (int i = 0; i < 5; ++i) {
    const std::string line = i < int(lines.size()) ? lines[i] : records::EmptyMemberLine();
    m_rows[i]->setText(fitted(records::ClubRowText(line, m_tableMode), kRowLimit));
    m_rows[i]->setToolTip(QString());
  }
  for (int i = 0; i < 3; ++i) {
    const std::size_t n = records::kMemberCount + i;
    m_panels[i]->setText(n < lines.size() ? fitted(records::TopTenPanelText(lines[n]), kPanelLimit) : QString());
  }
}

}  // namespace presentation
