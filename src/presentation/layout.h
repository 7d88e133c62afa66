// The scale model of the window and the placement of the game table's
// elements. Every position is designed for a 760×500 client area and scaled
// to the chosen window size: sizes scale with the uniform factor k and stay
// centred where the stretched design (kx, ky) would put them. All rounding is
// to the nearest integer with ties to the even one. Pure functions; no
// widgets here, so the tests can check the formulas directly.
#pragma once

#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

#include "game/rounding.h"

namespace presentation {

inline constexpr int kDesignFrameWidth = 760;
inline constexpr int kDesignFrameHeight = 500;
inline constexpr int kWindowSizeCount = 5;
inline constexpr int kFullScreenSize = 2;

using game::RoundEven;

// The window's client size, the stretch of the design frame over it (kx, ky)
// and the uniform factor k = min(kx, ky) that sizes are scaled with.
struct ScaleModel {
  int clientWidth = kDesignFrameWidth;
  int clientHeight = kDesignFrameHeight;
  double kx = 1.0;
  double ky = 1.0;
  double k = 1.0;

  // The placement formulas for an element designed at x (or y) with width w
  // (or height h).
  int left(double x, double w) const;
  int top(double y, double h) const;
  int scaled(double v) const;
  // A design rectangle given as left, top, right, bottom.
  QRect place(int x1, int y1, int x2, int y2) const;
  QRect place(const QRect& design) const;
  QSize client() const { return {clientWidth, clientHeight}; }
};

// The client size of window sizes 1, 3, 4 and 5 (size 2 is the maximised
// client area and has no fixed size).
QSize ClientSizeFor(int windowSize);
// The scale model of a window size; `fullScreenClient` is used for size 2.
ScaleModel ScaleForWindowSize(int windowSize, QSize fullScreenClient);
// Sizes 3, 4 and 5 are offered only on screens of at least 990×670,
// 1290×870 and 1520×1020 pixels; sizes 1 and 2 always.
bool WindowSizeFits(int windowSize, QSize screen);
// The requested size when it fits the screen, otherwise the largest fixed
// size below it that does (at least 1).
int FittingWindowSize(int requested, QSize screen);

// How cards are drawn at a scale: small bitmaps in a 71×96 frame below 1.3,
// large pictures resampled to 71k × 96k up to 2, and a fixed 146×198 from 2.
struct CardMetrics {
  bool large = false;
  int width = 71;
  int height = 96;
};
CardMetrics CardMetricsFor(double k);

// x positions of n cards in a row between x = a and x = b with the pitch
// cardWidth + 3: centred when they fit, else evenly overlapping so that the
// last card ends 3 pixels before b.
std::vector<int> RowPositions(int a, int b, int n, int cardWidth);

// The elements of the game table.
enum class TableElement {
  Cards1,     // the opponent's hand
  Cards2,     // the user's hand
  Panel1,     // the opponent's panel
  Panel2,     // the user's panel
  Speech1,    // the opponent's speech strip
  Speech2,    // the user's speech strip
  Middle,     // the middle of the table, where the trick lies
  DealBadge,  // the deal badge
  Progress,   // the help strip (the computer's progress)
  Memo,       // the message box of the network game
  Action,     // the action button
  Exit,       // the exit button
};
inline constexpr TableElement kAllTableElements[] = {
    TableElement::Cards1,   TableElement::Cards2,  TableElement::Panel1, TableElement::Panel2,
    TableElement::Speech1,  TableElement::Speech2, TableElement::Middle, TableElement::DealBadge,
    TableElement::Progress, TableElement::Memo,    TableElement::Action, TableElement::Exit};

// The element's design rectangle (left, top, right, bottom) in the 760×500
// frame, as a QRect whose right() + 1 and bottom() + 1 are right and bottom.
QRect DesignRect(TableElement element);

// Where a box of `size` goes inside `bounds` so that it covers none of the
// `keepClear` rectangles and stays `gap` pixels away from them: of the free
// places, the one nearest the centre of `bounds`. When no place is free, the
// one that covers the least of them; a box larger than `bounds` is centred.
QPoint PlaceClearOf(QSize size, const QRect& bounds, const std::vector<QRect>& keepClear, int gap);

// The speech strip's font height: round(18k), reduced to round(16k) and then
// round(14k) while the text at that height is wider than round(150k).
int SpeechFontHeight(double k, const std::function<int(int height)>& textWidth);

// `text` shortened from its end until it fits `limit` with "..." after it,
// ending after a whole word when that keeps at least half the text; `text`
// itself when it fits.
QString ShortenAtWord(const QString& text, int limit, const std::function<int(const QString&)>& textWidth);

// The message box of the network game: four lines, a fifth pushes the
// oldest out. The first character of a text is dropped (it carries the
// sender's mark); a line too wide for round(85k) pixels loses characters from
// its end, at most 12, then the rest of a word cut in two (when at least half
// the line stays), and gets "..." appended.
class MemoLines {
 public:
  struct Line {
    int kind = 1;  // 1..4: the line's colour
    QString text;
  };
  void add(int kind, const QString& text, double k,
           const std::function<int(const QString&)>& textWidth);
  void clear() { m_lines.clear(); }
  const std::vector<Line>& lines() const { return m_lines; }

 private:
  std::vector<Line> m_lines;
};

}  // namespace presentation
