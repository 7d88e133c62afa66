/*
 * Builds the end-of-cycle window: four stacked text lines and an OK button, with a space on the
 * left kept for the medal. showResult() stores the place, fills the lines from the static lines(),
 * hides the empty ones and opens the window modal. paintEvent() then draws the medal for that
 * place from a picture, or with painter shapes when no picture loads. Because lines() and cue()
 * need no instance, the caller can pick the text and the sound on its own.
 */
#include "presentation/cycle_result_dialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "presentation/buttons.h"
#include "presentation/cursors.h"
#include "words/word_table.h"

namespace presentation {

namespace {
constexpr int kMedalSize = 110;
}

CycleResultDialog::CycleResultDialog(QWidget* parent, bool dark, double scale) : AuxDialog(parent, dark, scale) {
  setObjectName(QStringLiteral("CycleResultDialog"));
  auto* outer = new QVBoxLayout(this);
  // The left margin leaves room for the medal box that paintEvent draws at x 18 with width
  // kMedalSize, plus a gap.
  outer->setContentsMargins(px(kMedalSize + 36), headerHeight() + px(16), px(24), px(16));
  outer->setSpacing(px(8));
  for (int i = 0; i < 4; ++i) {
    m_lines[i] = new QLabel(this);
    m_lines[i]->setAlignment(Qt::AlignCenter);
    m_lines[i]->setWordWrap(true);
    QFont f = m_lines[i]->font();
    f.setPixelSize(px(i == 0 ? 24 : 17));
    f.setBold(i != 2);
    m_lines[i]->setFont(f);
    outer->addWidget(m_lines[i]);
  }
  m_ok = MakeButton(QStringLiteral("Ok"), DialogButtonLook(dark, px(32)), this);
  m_ok->setFixedWidth(px(120));
  m_ok->setCursor(Cursors::get(CursorKind::Hand));
  setDefaultButton(m_ok);
  connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
  outer->addSpacing(8);
  outer->addWidget(m_ok, 0, Qt::AlignHCenter);
  setMinimumSize(px(560), px(300));
}

QStringList CycleResultDialog::lines(int place, int score, EndTitle title) {
  using namespace words;
  // The result label with the score appended, e.g. score 1234 gives the EndResult text followed by
  // "1234".
  const QString result = Text(EndResult) + QString::number(score);
  // For place 1 the fourth line is the title. EndTitle::None leaves it empty, so showResult hides
  // that label.
  if (place == 1) {
    QString titleLine;
    switch (title) {
      case EndTitle::VicePresident: titleLine = Text(EndVicePresident); break;
      case EndTitle::Master: titleLine = Text(EndMaster); break;
      case EndTitle::Bachelor: titleLine = Text(EndBachelor); break;
      case EndTitle::None: break;
    }
    return {Text(EndCongratulations), Text(EndBestResult), result, titleLine};
  }
  if (place >= 2 && place <= 10)
    return {Text(EndCongratulations), Text(EndGoodResult), result, Text(EndInTopTen)};
  // This covers place 0 and places above 10. Place 0 keeps the bare score line; place 12 appends "
  // ; ", the place word and "12".
  QString line = result;
  if (place > 10) line += QStringLiteral(" ; ") + Text(EndPlace) + QString::number(place);
  return {Text(EndRegrets), Text(EndWishBest), line, Text(EndNotInTopTen)};
}

// Uses the same three bands as lines(): 1, then 2..10, then everything else, 0 included.
const char* CycleResultDialog::cue(int place) {
  if (place == 1) return "WFiBest";
  if (place >= 2 && place <= 10) return "WFiGood";
  return "WFiBads";
}

void CycleResultDialog::showResult(int place, int score, EndTitle title) {
  m_place = place;
  setHeader(words::Text(words::EndCaption));
  const QStringList text = lines(place, score, title);
  for (int i = 0; i < 4; ++i) {
    // value(i) gives an empty string past the list's end, so a list shorter than four just hides
    // the remaining labels.
    m_lines[i]->setText(text.value(i));
    m_lines[i]->setVisible(!text.value(i).isEmpty());
  }
  m_ok->setText(words::Text(words::ButtonOk));
  // Window-modal with open() rather than exec(): the call returns at once and only the parent
  // window is blocked.
  setWindowModality(Qt::WindowModal);
  open();
}

QStringList CycleResultDialog::shownLines() const {
  QStringList out;
  for (QLabel* l : m_lines)
    if (!l->isHidden() && !l->text().isEmpty()) out << l->text();
  return out;
}

// The medal with the place for places 1..10: gold, silver, bronze, then a
// plain red ribbon medal.
void CycleResultDialog::paintEvent(QPaintEvent* event) {
  // The base paints first, so the header and background lie under the medal.
  AuxDialog::paintEvent(event);
  // m_place is 0 until showResult runs, so nothing is drawn before a result or for places outside
  // the top ten.
  if (m_place < 1 || m_place > 10) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The medal coordinates below are unscaled: moving past the header and then scaling makes them
  // grow with the dialog.
  p.translate(0, headerHeight());
  p.scale(scale(), scale());
  const QRect box(18, 24, kMedalSize, kMedalSize + 30);
  // The place goes into the name with two digits, e.g. place 3 looks for Medal03.png.
  QPixmap picture(QStringLiteral(":/art/table/Medal%1.png").arg(m_place, 2, 10, QLatin1Char('0')));
  if (!picture.isNull()) {
    p.drawPixmap(box.topLeft(), picture.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return;
  }
  // Drawn only when the picture is missing. Places 1 to 3 get their own metals; places 4 to 10
  // share the red.
  const QColor metal = m_place == 1 ? QColor(0xE8, 0xC0, 0x30) : m_place == 2 ? QColor(0xC8, 0xC8, 0xD0)
                       : m_place == 3 ? QColor(0xC8, 0x80, 0x40) : QColor(0xD0, 0x40, 0x40);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x40, 0xA0));
  // Two ribbon strips, blue and then red over it, run from the box top down to y+50. The disc
  // starts at y+40, so it covers their ends.
  p.drawPolygon(QPolygon({QPoint(box.left() + 30, box.top()), QPoint(box.left() + 50, box.top()),
                          QPoint(box.left() + 62, box.top() + 50), QPoint(box.left() + 42, box.top() + 50)}));
  p.setBrush(QColor(0xB0, 0x10, 0x10));
  p.drawPolygon(QPolygon({QPoint(box.left() + 60, box.top()), QPoint(box.left() + 80, box.top()),
                          QPoint(box.left() + 68, box.top() + 50), QPoint(box.left() + 48, box.top() + 50)}));
  const QRectF disc(box.left() + 10, box.top() + 40, 90, 90);
  // The gradient centre sits up and left of the disc centre, which gives a highlight on that side.
  QRadialGradient g(disc.center() - QPointF(15, 15), 70);
  g.setColorAt(0, metal.lighter(150));
  g.setColorAt(1, metal.darker(140));
  p.setBrush(g);
  p.setPen(QPen(metal.darker(180), 3));
  p.drawEllipse(disc);
  QFont f;
  f.setPixelSize(44);
  f.setBold(true);
  p.setFont(f);
  p.setPen(metal.darker(220));
  // The place number is drawn in a darker shade of the same metal.
  p.drawText(disc, Qt::AlignCenter, QString::number(m_place));
}

}  // namespace presentation
