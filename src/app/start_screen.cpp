/*
 * Draws the animated start screen into an off-screen image at the design size and scales that
 * image into the widget. The timer set up in the constructor advances m_tick, recomposes the image
 * and asks for a repaint every 20 ms. paintEvent draws the image and sets m_painted; once
 * setLoaded has also been called, the next tick stops the timer and emits finished instead of
 * drawing. m_tick drives both the colour rotation of the title and how far the runners have gone
 * along RunPath.
 */
#include "app/start_screen.h"

#include <QPainter>

#include "presentation/layout.h"
#include "words/word_table.h"

namespace app {

namespace {

// The rectangle the running pictures go round, and the picture size.
const QRect RunPath(QPoint(155, 68), QPoint(550, 362));
constexpr int RunnerWidth = 60;
constexpr int RunnerHeight = 70;

const QColor TitleColours[10] = {QColor(0x80, 0, 0),    QColor(0, 0, 0xFF),    QColor(0xFF, 0xFF, 0),
                                 QColor(0, 0x80, 0),    QColor(0xFF, 0, 0),    QColor(0, 0, 0x80),
                                 QColor(0xFF, 0x80, 0x40), QColor(0, 0xFF, 0xFF), QColor(0x80, 0, 0x80),
                                 QColor(0, 0xFF, 0)};

// A silver panel with a raised outer edge and a sunk inner panel.
void BevelledFrame(QPainter& p, const QRect& r) {
  p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
  p.setPen(Qt::white);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(Qt::black);
  for (int d = 0; d < 2; ++d) {
    p.drawLine(r.left() + d, r.bottom() - d, r.right() - d, r.bottom() - d);
    p.drawLine(r.right() - d, r.top() + d, r.right() - d, r.bottom() - d);
  }
  const QRect in = r.adjusted(5, 5, -5, -5);
  p.setPen(Qt::black);
  p.drawLine(in.topLeft(), in.topRight());
  p.drawLine(in.topLeft(), in.bottomLeft());
  p.setPen(Qt::white);
  p.drawLine(in.bottomLeft(), in.bottomRight());
  p.drawLine(in.topRight(), in.bottomRight());
}

// The top-left corner of a picture `distance` pixels along the path,
// clockwise from the top-left corner.
QPoint RunnerPosition(int distance) {
  // Width and height less one are the side lengths walked: (155,68)-(550,362) gives w 395, h 294
  // and a perimeter of 1378.
  const int w = RunPath.width() - 1, h = RunPath.height() - 1;
  const int perimeter = 2 * (w + h);
  // The double modulo keeps negative distances in range: -1 becomes 1377, the last pixel going up
  // the left side, at (155,69).
  int d = ((distance % perimeter) + perimeter) % perimeter;
  if (d < w) return RunPath.topLeft() + QPoint(d, 0);
  d -= w;
  if (d < h) return RunPath.topRight() + QPoint(0, d);
  d -= h;
  if (d < w) return RunPath.bottomRight() - QPoint(d, 0);
  d -= w;
  return RunPath.bottomLeft() - QPoint(0, d);
}

}  // namespace

std::vector<int> TitleLetterPositions(const QString& title) {
  const QString letters = title.left(10);
  const int n = static_cast<int>(letters.size());
  // Starts half the run of n letters left of x 381, e.g. 6 letters start at 303; wide and narrow
  // letters then move the start to keep the run centred.
  int start = 381 - 13 * n;
  std::vector<int> x(n);
  int shift = 0;
  for (int i = 0; i < n; ++i) {
    const QChar c = letters[i];
    const bool narrow = c == QLatin1Char('I') || c == QChar(0x00CD) || c == QLatin1Char('-');
    // A narrow letter sits 3 pixels right inside its own cell, and the shift it adds moves only
    // the letters after it.
    x[i] = 26 * i + shift + (narrow ? 3 : 0);
    if (QStringLiteral("WMМЖЮ").contains(c)) {
      shift += 8;
      start -= 5;
    } else if (c == QLatin1Char('Q')) {
      shift += 6;
      start -= 4;
    } else if (narrow) {
      shift -= c == QLatin1Char('-') ? 10 : 12;
      start += 6;
    }
  }
  for (int& v : x) v += start;
  return x;
}

StartScreen::StartScreen(QWidget* parent) : QWidget(parent), m_frame(presentation::kDesignFrameWidth, presentation::kDesignFrameHeight, QImage::Format_RGB32) {
  // compose fills the whole image and paintEvent fills the whole widget, so Qt need not clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The running pictures: the four aces of the program's own cards.
  static const char* const aces[] = {"22", "23", "24", "25"};
  for (int i = 0; i < 4; ++i) {
    QPixmap card(QStringLiteral(":/art/cards/small/%1.png").arg(QLatin1String(aces[i])));
    // A missing card picture becomes a block of every other title colour, so the runners still
    // show.
    if (card.isNull()) {
      card = QPixmap(RunnerWidth, RunnerHeight);
      card.fill(TitleColours[i * 2]);
    }
    m_runners[i] = card.scaled(RunnerWidth, RunnerHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  m_timer.setInterval(20);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    // The finish check comes before drawing, so after setLoaded the screen ends on the first tick
    // after at least one paint, never before anything was shown.
    if (m_loaded && m_painted) {
      m_timer.stop();
      emit finished();
      return;
    }
    ++m_tick;
    compose();
    update();
  });
  // Composed once here so the first paint has a full picture before the timer runs.
  compose();
}

void StartScreen::setRunning(bool running) {
  if (running)
    m_timer.start();
  else
    m_timer.stop();
}

void StartScreen::setLoaded() { m_loaded = true; }

void StartScreen::compose() {
  m_frame.fill(Qt::black);
  QPainter p(&m_frame);
  p.setRenderHint(QPainter::TextAntialiasing);
  BevelledFrame(p, QRect(QPoint(130, 50), QPoint(630, 450)));
  BevelledFrame(p, QRect(QPoint(230, 150), QPoint(530, 350)));

  QFont credit;
  credit.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans")});
  credit.setPixelSize(24);
  // A credit line longer than the inner frame is written smaller.
  auto creditLine = [&p, &credit](const QString& text, int y, const QColor& colour) {
    QFont f = credit;
    while (f.pixelSize() > 10 && QFontMetrics(f).horizontalAdvance(text) > 290) f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(230, y - 14, 300, 28), Qt::AlignCenter, text);
  };
  creditLine(words::Text(words::StartCredit1), 240, QColor(0xFF, 0, 0));
  creditLine(words::Text(words::StartCredit2), 265, QColor(0x00, 0x64, 0x64));
  p.setFont(credit);
  p.setPen(Qt::black);
  p.drawText(QRect(230, 315 - 14, 300, 28), Qt::AlignCenter, QStringLiteral("V 5.7f"));
  static const QPixmap logo(QStringLiteral(":/art/table/Logo.png"));
  if (!logo.isNull()) {
    p.drawPixmap(250, 270, logo);
    p.drawPixmap(445, 270, logo);
  }

  QFont title;
  title.setFamilies({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
  title.setPixelSize(44);
  title.setBold(true);
  p.setFont(title);
  const QString text = words::Text(words::ProgramTitleUpper).left(10);
  const std::vector<int> x = TitleLetterPositions(text);
  // The colours move one place every 10 ticks, that is every 200 ms at the 20 ms interval.
  const int rotation = m_tick / 10;
  for (int i = 0; i < static_cast<int>(x.size()); ++i) {
    // Letter i at rotation r takes colour (i + r) mod 10, e.g. letter 9 at rotation 3 takes colour
    // 2.
    p.setPen(TitleColours[(i + rotation) % 10]);
    p.drawText(x[i], 175 + QFontMetrics(title).ascent(), text.mid(i, 1));
  }

  // One pixel per tick, from the four corners, all the same way round.
  const int w = RunPath.width() - 1, h = RunPath.height() - 1;
  // Distances of the four corners clockwise from the top left, so each runner starts at its own
  // corner and the spacing between them never changes.
  const int corners[] = {0, w, w + h, 2 * w + h};
  for (int i = 0; i < 4; ++i) p.drawPixmap(RunnerPosition(corners[i] + m_tick), m_runners[i]);
}

void StartScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  // The smaller of the two scales keeps the aspect ratio; the image is centred with black bars on
  // the longer side.
  const double k = std::min(width() / double(presentation::kDesignFrameWidth), height() / double(presentation::kDesignFrameHeight));
  const QSize size(qRound(presentation::kDesignFrameWidth * k), qRound(presentation::kDesignFrameHeight * k));
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_frame);
  // Read by the timer: finished may only follow once this has run.
  m_painted = true;
}

void StartScreen::mousePressEvent(QMouseEvent*) { emit clicked(); }

}  // namespace app
