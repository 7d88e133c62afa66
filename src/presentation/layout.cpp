/*
 * Turns positions from the 760×500 design frame into window pixels and picks window sizes, card
 * sizes, card rows and text fits for the game table. ScaleForWindowSize builds a ScaleModel whose
 * place() maps a DesignRect to a widget rectangle; FittingWindowSize relies on WindowSizeFits to
 * choose a size the screen can hold. The text helpers take width-measuring callbacks instead of
 * fonts, so callers supply the metrics.
 */
#include "presentation/layout.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace presentation {

// The width scales by k, and (kx - k) * w / 2 shifts the element so its centre lands where the
// stretched design puts it. Example: kx = 2, k = 1.5, x = 100, w = 200 gives 50 + 200 = 250; the
// width is 300, so the centre is 400 = 2 * (100 + 100).
int ScaleModel::left(double x, double w) const {
  return RoundEven((kx - k) * w / 2.0) + RoundEven(kx * x);
}

int ScaleModel::top(double y, double h) const {
  return RoundEven((ky - k) * h / 2.0) + RoundEven(ky * y);
}

int ScaleModel::scaled(double v) const { return RoundEven(k * v); }

QRect ScaleModel::place(int x1, int y1, int x2, int y2) const {
  // Right and bottom are exclusive, so width and height are plain differences.
  const int w = x2 - x1;
  const int h = y2 - y1;
  return {left(x1, w), top(y1, h), scaled(w), scaled(h)};
}

QRect ScaleModel::place(const QRect& design) const {
  // QRect's right() and bottom() are inclusive, hence the + 1.
  return place(design.left(), design.top(), design.right() + 1, design.bottom() + 1);
}

// Sizes 1 and 2 and any unknown size get the design frame itself.
QSize ClientSizeFor(int windowSize) {
  switch (windowSize) {
    case 3: return {990, 650};
    case 4: return {1290, 850};
    case 5: return {1520, 1000};
    default: return {kDesignFrameWidth, kDesignFrameHeight};
  }
}

ScaleModel ScaleForWindowSize(int windowSize, QSize fullScreenClient) {
  ScaleModel m;
  // Full screen stretches each axis on its own and scales sizes by the smaller. Example: a
  // 1280×1000 client gives kx ≈ 1.684, ky = 2.0, k ≈ 1.684.
  if (windowSize == kFullScreenSize && fullScreenClient.width() > 0 && fullScreenClient.height() > 0) {
    m.clientWidth = fullScreenClient.width();
    m.clientHeight = fullScreenClient.height();
    m.kx = double(m.clientWidth) / kDesignFrameWidth;
    m.ky = double(m.clientHeight) / kDesignFrameHeight;
    m.k = std::min(m.kx, m.ky);
    return m;
  }
  // Indexed by window size; entries 0 and 2 are never read. Size 2 with an empty client, or any
  // invalid size, falls back to size 1 at scale 1.
  static constexpr double factor[] = {1.0, 1.0, 1.0, 1.3, 1.7, 2.0};
  const int size = (windowSize >= 1 && windowSize <= kWindowSizeCount && windowSize != kFullScreenSize)
                       ? windowSize
                       : 1;
  const QSize client = ClientSizeFor(size);
  m.clientWidth = client.width();
  m.clientHeight = client.height();
  m.kx = m.ky = m.k = factor[size];
  return m;
}

bool WindowSizeFits(int windowSize, QSize screen) {
  switch (windowSize) {
    case 1:
    case 2: return true;
    // Each check asks for 20 pixels more height than ClientSizeFor gives that size.
    case 3: return screen.width() >= 990 && screen.height() >= 670;
    case 4: return screen.width() >= 1290 && screen.height() >= 870;
    case 5: return screen.width() >= 1520 && screen.height() >= 1020;
    default: return false;
  }
}

int FittingWindowSize(int requested, QSize screen) {
  // Out-of-range requests become 1, and full screen is returned unchecked. Otherwise sizes step
  // down from the request to 3, skipping 2. Example: 5 on a 1366×768 screen fails 5 and 4 on
  // height and returns 3.
  if (requested < 1 || requested > kWindowSizeCount) requested = 1;
  if (requested == kFullScreenSize) return requested;
  for (int size = requested; size >= 3; --size)
    if (WindowSizeFits(size, screen)) return size;
  return 1;
}

CardMetrics CardMetricsFor(double k) {
  // Example: k = 1.7 gives a large 121×163 card.
  if (k < 1.3) return {false, 71, 96};
  if (k < 2.0) return {true, RoundEven(71 * k), RoundEven(96 * k)};
  return {true, 146, 198};
}

std::vector<int> RowPositions(int a, int b, int n, int cardWidth) {
  std::vector<int> x;
  if (n <= 0) return x;
  const int p = cardWidth + 3;
  // A single card is always centred, even if wider than the span. Example: a = 100, b = 660, n =
  // 5, p = 74: 112 ≥ 74, m = 380, so x = 195, 269, 343, 417, 491.
  if (double(b - a) / n >= p || n == 1) {
    const int m = a + RoundEven((b - a) / 2.0);
    for (int i = 1; i <= n; ++i) x.push_back(RoundEven(m - n * p / 2.0 + (i - 1) * p));
  } else {
    // The last card starts near b - p. Example: n = 10, p = 74: step = round(486 / 9) = 54, so the
    // last card starts at 586 and a 71-wide card ends at 657.
    const int step = RoundEven(double(b - a - p) / (n - 1));
    for (int i = 1; i <= n; ++i) x.push_back(a + (i - 1) * step);
  }
  return x;
}

QRect DesignRect(TableElement element) {
  // Converts an exclusive right and bottom into QRect's inclusive corners.
  auto r = [](int l, int t, int rr, int b) { return QRect(QPoint(l, t), QPoint(rr - 1, b - 1)); };
  switch (element) {
    case TableElement::Cards1: return r(100, 15, 660, 111);
    case TableElement::Cards2: return r(100, 385, 660, 481);
    case TableElement::Panel1: return r(40, 118, 170, 208);
    case TableElement::Panel2: return r(40, 288, 170, 378);
    case TableElement::Speech1: return r(300, 120, 460, 140);
    case TableElement::Speech2: return r(300, 355, 460, 375);
    case TableElement::Middle: return r(264, 140, 496, 330);
    case TableElement::DealBadge: return r(40, 213, 170, 283);
    case TableElement::Progress: return r(520, 130, 590, 150);
    case TableElement::Memo: return r(565, 130, 695, 220);
    // The two buttons sit on the right of the table, level with the panels.
    case TableElement::Action: return r(555, 300, 735, 330);
    case TableElement::Exit: return r(555, 340, 735, 370);
  }
  // A value outside the enumerators gives an empty QRect.
  return {};
}

QPoint PlaceClearOf(QSize size, const QRect& bounds, const std::vector<QRect>& keepClear, int gap) {
  const QPoint centred(bounds.left() + (bounds.width() - size.width()) / 2,
                       bounds.top() + (bounds.height() - size.height()) / 2);
  // An oversized box is centred and overhangs bounds on that axis.
  if (size.width() > bounds.width() || size.height() > bounds.height()) return centred;
  // A free place, if there is one, touches the centre line or the gap
  // around one of the rectangles on each axis.
  std::vector<int> xs{centred.x(), bounds.left(), bounds.right() + 1 - size.width()};
  std::vector<int> ys{centred.y(), bounds.top(), bounds.bottom() + 1 - size.height()};
  // Each rectangle adds the positions that sit just past its gap on the right, left, bottom and
  // top.
  for (const QRect& k : keepClear) {
    xs.push_back(k.right() + 1 + gap);
    xs.push_back(k.left() - gap - size.width());
    ys.push_back(k.bottom() + 1 + gap);
    ys.push_back(k.top() - gap - size.height());
  }
  QPoint best = centred;
  long long bestCovered = -1;
  long long bestDistance = 0;
  for (int x : xs) {
    for (int y : ys) {
      const QRect box(QPoint(x, y), size);
      // Candidates that leave bounds are skipped; the centred one always fits here.
      if (!bounds.contains(box)) continue;
      long long covered = 0;
      for (const QRect& k : keepClear) {
        // Overlap is measured against the rectangle grown by gap, so a box nearer than gap counts
        // as covering.
        const QRect hit = box.intersected(k.adjusted(-gap, -gap, gap, gap));
        if (!hit.isEmpty()) covered += (long long)hit.width() * hit.height();
      }
      const long long dx = x - centred.x(), dy = y - centred.y();
      const long long distance = dx * dx + dy * dy;
      // Least coverage wins, then the smaller squared distance from centre; on an exact tie the
      // first candidate found (xs outer, ys inner) stays.
      if (bestCovered < 0 || covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
        best = box.topLeft();
        bestCovered = covered;
        bestDistance = distance;
      }
    }
  }
  return best;
}

int SpeechFontHeight(double k, const std::function<int(int height)>& textWidth) {
  // Example: k = 1 gives limit 150; heights 18 and 16 are tried, and 14 is returned without
  // measuring.
  const int limit = RoundEven(150 * k);
  int height = RoundEven(18 * k);
  if (textWidth(height) <= limit) return height;
  height = RoundEven(16 * k);
  if (textWidth(height) <= limit) return height;
  return RoundEven(14 * k);
}

QString ShortenAtWord(const QString& text, int limit, const std::function<int(const QString&)>& textWidth) {
  if (textWidth(text) <= limit) return text;
  const QString dots = QStringLiteral("...");
  // A trailing "..." is removed first so it is not doubled.
  QString line = text.endsWith(dots) ? text.chopped(3) : text;
  const QString whole = line;
  while (!line.isEmpty() && textWidth(line + dots) > limit) line.chop(1);
  // Example: "hello world again" cut to "hello world ag" is mid-word; the space at 11 is at least
  // 14 / 2, so the result is "hello world...".
  const bool midWord = line.size() < whole.size() && !whole.at(line.size()).isSpace() && !line.isEmpty() &&
                       !line.back().isSpace();
  const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
  if (midWord && space > 0 && space >= line.size() / 2) line.truncate(space);
  while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line + dots;
}

void MemoLines::add(int kind, const QString& text, double k,
                    const std::function<int(const QString&)>& textWidth) {
  QString line = text.mid(1);
  const int limit = RoundEven(85 * k);
  if (textWidth(line) > limit) {
    const QString whole = line;
    // At most 12 characters go, so the line can still be wider than limit.
    for (int cut = 0; cut < 12 && !line.isEmpty() && textWidth(line) > limit; ++cut) line.chop(1);
    // A word cut in two reads as a different word: end at the last whole
    // word instead, unless that would leave less than half the line.
    const bool midWord = !whole.at(line.size()).isSpace() && !line.isEmpty() && !line.back().isSpace();
    const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
    if (midWord && space > 0 && space >= line.size() / 2) line.truncate(space);
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    line += QStringLiteral("...");
  }
  m_lines.push_back({kind, line});
  // Only the newest four lines are kept.
  if (m_lines.size() > 4) m_lines.erase(m_lines.begin());
}

}  // namespace presentation
