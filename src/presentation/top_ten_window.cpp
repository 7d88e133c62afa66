/*
 * Builds a fixed-size dialog that shows the top-ten lines of a club file as names and scores on a
 * painted scroll, with an Ok button and two frame animations below it. The constructor decodes the
 * lines once into m_names and m_scores. paintEvent only reads those lists, which always hold
 * kTopTenCount entries in place order. title() depends solely on the network flag given at
 * construction, and paintEvent draws it as the heading. The animations are child widgets placed
 * under the scroll, and this code only starts or stops them.
 */
#include "presentation/top_ten_window.h"

#include <QAbstractButton>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "presentation/frame_animation.h"
#include "records/club.h"
#include "game/cp1251.h"
#include "words/word_table.h"

namespace presentation {

namespace {
// The scroll's rectangle in widget coordinates. Every position in paintEvent is an offset from it,
// so moving it moves the drawing but not the button or the animations, which have their own
// absolute geometry.
constexpr int kPictureLeft = 5;
constexpr int kPictureTop = 5;
constexpr int kPictureWidth = 450;
constexpr int kPictureHeight = 570;
}  // namespace

TopTenWindow::TopTenWindow(QWidget* parent, const std::vector<std::string>& lines, bool networkClub, bool animated)
    : QDialog(parent), m_network(networkClub) {
  setObjectName(QStringLiteral("TopTenWindow"));
  // With WA_DeleteOnClose the dialog deletes itself when it closes, so a caller must not use its
  // pointer after Ok or Escape.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(words::Text(words::TopTenCaption));
  setFixedSize(460, 700);
  // Top-ten place p sits at zero-based index kMemberCount + p - 1, right after the member lines. A
  // line past the end of `lines` yields an empty name and score, so both lists always get
  // kTopTenCount entries.
  for (int place = 1; place <= records::kTopTenCount; ++place) {
    const std::size_t n = records::kMemberCount + place - 1;
    const std::string line = n < lines.size() ? lines[n] : std::string();
    // Columns 1..20 hold the name and 21..26 the score. Each part is converted from Windows-1251
    // on its own and trimmed, and a line of 20 characters or fewer has no score.
    m_names << QString::fromStdString(game::FromCp1251(line.substr(0, std::min<std::size_t>(20, line.size())))).trimmed();
    m_scores << (line.size() > 20 ? QString::fromStdString(game::FromCp1251(line.substr(20, 6))).trimmed() : QString());
  }
  ButtonLook look = DialogButtonLook(false, 45);
  look.scheme = ButtonScheme::Red;
  look.text = QColor(0xFF, 0xFF, 0x00);
  look.hover = Qt::white;
  m_ok = MakeButton(words::Text(words::ButtonOk), look, this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_ok->setGeometry(310, 647, 120, 45);
  QFont f;
  f.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")});
  f.setPixelSize(24);
  f.setBold(true);
  m_ok->setFont(f);
  m_ok->setCursor(Cursors::get(CursorKind::Hand));
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);

  m_cup = new FrameAnimation(TopTenFrames(), this);
  m_cup->setObjectName(QStringLiteral("GTopTen"));
  m_cup->setGeometry(50, 575, 240, 120);
  m_club = new FrameAnimation(ClubFrames(networkClub), this);
  m_club->setObjectName(networkClub ? QStringLiteral("GClubG") : QStringLiteral("GClubF"));
  m_club->setGeometry(340, 565, 60, 75);
  // Both animations are always built, so the accessors never return null; `animated` only decides
  // whether they run.
  m_cup->setRunning(animated);
  m_club->setRunning(animated);
}

QString TopTenWindow::title() const {
  return m_network ? QStringLiteral("WINDOWS. NET GAMES") : QStringLiteral("WINDOWS. LOCAL GAMES WITH PC");
}

void TopTenWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.fillRect(rect(), QColor(0xF0, 0xE6, 0xC8));
  // The scroll: a parchment sheet with rolled ends.
  const QRect sheet(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
  QLinearGradient paper(sheet.topLeft(), sheet.topRight());
  paper.setColorAt(0, QColor(0xE8, 0xD0, 0x98));
  paper.setColorAt(0.5, QColor(0xFF, 0xF4, 0xD6));
  paper.setColorAt(1, QColor(0xE8, 0xD0, 0x98));
  p.fillRect(sheet.adjusted(20, 25, -20, -25), paper);
  // Two rolls, each 30 pixels tall: one starts 5 pixels below the sheet top and the other ends 5
  // pixels above its bottom. They overlap the ends of the paper fill, which is inset 25 pixels at
  // top and bottom.
  for (int y : {sheet.top() + 5, sheet.bottom() - 35}) {
    QLinearGradient roll(0, y, 0, y + 30);
    roll.setColorAt(0, QColor(0xB0, 0x88, 0x48));
    roll.setColorAt(0.5, QColor(0xF8, 0xE8, 0xB8));
    roll.setColorAt(1, QColor(0xA0, 0x78, 0x38));
    p.setBrush(roll);
    p.setPen(QPen(QColor(0x70, 0x50, 0x20), 1));
    p.drawRoundedRect(QRect(sheet.left() + 5, y, sheet.width() - 10, 30), 14, 14);
  }
  QFont big;
  big.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif")});
  big.setPixelSize(20);
  big.setBold(true);
  p.setFont(big);
  p.setPen(QColor(0x80, 0, 0));
  const QFontMetrics bm(big);
  // Text rectangles start at the baseline minus the ascent, so 85 here and 120 for the headings
  // are baselines measured from the sheet top.
  p.drawText(QRect(sheet.left(), sheet.top() + 85 - bm.ascent(), sheet.width(), bm.height()), Qt::AlignHCenter, title());
  QFont normal = big;
  normal.setBold(false);
  p.setFont(normal);
  const QFontMetrics nm(normal);
  const int headY = sheet.top() + 120 - nm.ascent();
  p.drawText(QRect(sheet.left() + 70, headY, 160, nm.height()), Qt::AlignHCenter, words::Text(words::TopTenCaption));
  p.drawText(QRect(sheet.left() + 250, headY, 150, nm.height()), Qt::AlignHCenter, words::Text(words::TopTenScore));
  for (int place = 1; place <= records::kTopTenCount; ++place) {
    // Row tops are 33 pixels apart, starting 150 below the sheet top: place 1 at 155 from the
    // widget top, place 10 at 155 + 9 * 33 = 452.
    const int y = sheet.top() + 150 + (place - 1) * 33;
    p.setPen(place <= 3 ? QColor(0xFF, 0, 0) : QColor(0, 0, 0x80));
    // The number's right edge is pinned at left + 70 + the width of "1", so one- and two-digit
    // places line up; for place 10 the x moves left by the width of the extra digit.
    p.drawText(sheet.left() + 70 - nm.horizontalAdvance(QString::number(place)) + nm.horizontalAdvance(QStringLiteral("1")),
               y + nm.ascent(), QStringLiteral("%1.").arg(place));
    const QString score = m_scores[place - 1];
    // A long name ends with an ellipsis before the score, never over it.
    const int room = 380 - 95 - nm.horizontalAdvance(score) - 12;
    p.drawText(sheet.left() + 95, y + nm.ascent(), nm.elidedText(m_names[place - 1], Qt::ElideRight, room));
    p.drawText(sheet.left() + 380 - nm.horizontalAdvance(score), y + nm.ascent(), score);
  }
}

}  // namespace presentation
