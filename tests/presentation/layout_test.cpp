#include <QFontMetrics>
#include <QTest>

#include <cmath>

#include "presentation/drawing.h"
#include "presentation/flight.h"
#include "presentation/layout.h"

using namespace presentation;

class LayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void roundsHalfToEven_data();
  void roundsHalfToEven();
  void roundingAgreesWithNearbyint();
  void windowSizes_data();
  void windowSizes();
  void placesElements_data();
  void placesElements();
  void fitsWindowSizesToTheScreen();
  void rowPositions_data();
  void rowPositions();
  void speechStripShrinksWideTexts();
  void placesBoxesClearOfElements_data();
  void placesBoxesClearOfElements();
  void memoKeepsFourShortenedLines();
  void memoCutsAtAWord_data();
  void memoCutsAtAWord();
  void flightPaths();
  void flightDurations();
  void recolourAndResize();
  void starPolygon();
};

void LayoutTest::roundsHalfToEven_data() {
  QTest::addColumn<double>("x");
  QTest::addColumn<int>("rounded");
  QTest::newRow("0.5") << 0.5 << 0;
  QTest::newRow("1.5") << 1.5 << 2;
  QTest::newRow("2.5") << 2.5 << 2;
  QTest::newRow("-0.5") << -0.5 << 0;
  QTest::newRow("-1.5") << -1.5 << -2;
  QTest::newRow("2.4999") << 2.4999 << 2;
  QTest::newRow("119.37") << 119.37 << 119;
  QTest::newRow("301.6") << 301.6 << 302;
}

void LayoutTest::roundsHalfToEven() {
  QFETCH(double, x);
  QFETCH(int, rounded);
  QCOMPARE(RoundEven(x), rounded);
}

// Every length, rating and font size goes through game::RoundHalfEven; it
// must give what std::nearbyint gives under the default rounding mode, to
// the sign of a zero, and RoundRatio what exact rational rounding gives.
void LayoutTest::roundingAgreesWithNearbyint() {
  for (int i = -4000; i <= 4000; ++i) {
    for (const double x : {i / 8.0, i * 0.1, i * 1.3 / 7.0}) {
      const double r = game::RoundHalfEven(x);
      QCOMPARE(r, std::nearbyint(x));
      QCOMPARE(std::signbit(r), std::signbit(std::nearbyint(x)));
    }
    QCOMPARE(game::RoundRatio(i, 8), int(std::nearbyint(i / 8.0)));
    QCOMPARE(game::RoundRatio(-i, -10), game::RoundRatio(i, 10));
  }
}

void LayoutTest::windowSizes_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<QSize>("fullScreen");
  QTest::addColumn<QSize>("client");
  QTest::addColumn<double>("kx");
  QTest::addColumn<double>("ky");
  QTest::addColumn<double>("k");
  QTest::addColumn<QSize>("card");
  QTest::addColumn<bool>("large");
  QTest::newRow("small") << 1 << QSize() << QSize(760, 500) << 1.0 << 1.0 << 1.0 << QSize(71, 96) << false;
  QTest::newRow("medium 1") << 3 << QSize() << QSize(990, 650) << 1.3 << 1.3 << 1.3 << QSize(92, 125) << true;
  QTest::newRow("medium 2") << 4 << QSize() << QSize(1290, 850) << 1.7 << 1.7 << 1.7 << QSize(121, 163) << true;
  QTest::newRow("large") << 5 << QSize() << QSize(1520, 1000) << 2.0 << 2.0 << 2.0 << QSize(146, 198) << true;
  QTest::newRow("full 1920x1050") << 2 << QSize(1920, 1050) << QSize(1920, 1050) << 1920 / 760.0 << 2.1 << 2.1
                                  << QSize(146, 198) << true;
  QTest::newRow("full 1024x700") << 2 << QSize(1024, 700) << QSize(1024, 700) << 1024 / 760.0 << 1.4
                                 << 1024 / 760.0 << QSize(96, 129) << true;
  QTest::newRow("out of range") << 7 << QSize() << QSize(760, 500) << 1.0 << 1.0 << 1.0 << QSize(71, 96) << false;
}

void LayoutTest::windowSizes() {
  QFETCH(int, size);
  QFETCH(QSize, fullScreen);
  QFETCH(QSize, client);
  QFETCH(double, kx);
  QFETCH(double, ky);
  QFETCH(double, k);
  QFETCH(QSize, card);
  QFETCH(bool, large);
  const ScaleModel m = ScaleForWindowSize(size, fullScreen);
  QCOMPARE(m.client(), client);
  QCOMPARE(m.kx, kx);
  QCOMPARE(m.ky, ky);
  QCOMPARE(m.k, k);
  const CardMetrics c = CardMetricsFor(m.k);
  QCOMPARE(QSize(c.width, c.height), card);
  QCOMPARE(c.large, large);
}

void LayoutTest::placesElements_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<QSize>("fullScreen");
  QTest::addColumn<int>("element");
  QTest::addColumn<QRect>("placed");
  const int middle = int(TableElement::Middle);
  const int cards2 = int(TableElement::Cards2);
  QTest::newRow("middle small") << 1 << QSize() << middle << QRect(264, 140, 232, 190);
  QTest::newRow("middle medium 1") << 3 << QSize() << middle << QRect(343, 182, 302, 247);
  QTest::newRow("middle large") << 5 << QSize() << middle << QRect(528, 280, 464, 380);
  // The stretched design puts the hand at x 253; a uniform k keeps its
  // proportions and centres it there: 119 + 253.
  // y = round(2.1 * 385) = round(808.5): the tie goes to the even 808.
  QTest::newRow("hand full screen") << 2 << QSize(1920, 1050) << cards2 << QRect(372, 808, 1176, 202);
}

void LayoutTest::placesElements() {
  QFETCH(int, size);
  QFETCH(QSize, fullScreen);
  QFETCH(int, element);
  QFETCH(QRect, placed);
  const ScaleModel m = ScaleForWindowSize(size, fullScreen);
  QCOMPARE(m.place(DesignRect(TableElement(element))), placed);
}

void LayoutTest::fitsWindowSizesToTheScreen() {
  struct Case {
    int requested;
    QSize screen;
    int chosen;
  };
  const Case cases[] = {
      {5, QSize(1600, 1200), 5}, {5, QSize(1520, 1019), 4}, {4, QSize(1290, 870), 4},
      {4, QSize(1280, 1024), 3}, {3, QSize(989, 700), 1},   {2, QSize(800, 600), 2},
      {0, QSize(1600, 1200), 1}, {9, QSize(1600, 1200), 1},
  };
  for (const Case& c : cases) QCOMPARE(FittingWindowSize(c.requested, c.screen), c.chosen);
}

void LayoutTest::rowPositions_data() {
  QTest::addColumn<int>("a");
  QTest::addColumn<int>("b");
  QTest::addColumn<int>("n");
  QTest::addColumn<int>("width");
  QTest::addColumn<QList<int>>("x");
  // 70 < 74: eight cards overlap with a step of round(486 / 7) = 69.
  QTest::newRow("eight overlap") << 0 << 560 << 8 << 71 << QList<int>{0, 69, 138, 207, 276, 345, 414, 483};
  QTest::newRow("three centred") << 0 << 560 << 3 << 71 << QList<int>{169, 243, 317};
  QTest::newRow("one centred") << 100 << 660 << 1 << 71 << QList<int>{343};
  QTest::newRow("seven just fit") << 0 << 518 << 7 << 71 << QList<int>{0, 74, 148, 222, 296, 370, 444};
  QTest::newRow("large eight") << 0 << 1120 << 8 << 146 << QList<int>{0, 139, 278, 417, 556, 695, 834, 973};
  QTest::newRow("none") << 0 << 560 << 0 << 71 << QList<int>{};
}

void LayoutTest::rowPositions() {
  QFETCH(int, a);
  QFETCH(int, b);
  QFETCH(int, n);
  QFETCH(int, width);
  QFETCH(QList<int>, x);
  const std::vector<int> got = RowPositions(a, b, n, width);
  QCOMPARE(QList<int>(got.begin(), got.end()), x);
  // An overlapping row ends 3 pixels before b or earlier.
  if (n > 1 && double(b - a) / n < width + 3) QVERIFY(got.back() + width <= b - 3 + (n - 1) / 2);
}

void LayoutTest::speechStripShrinksWideTexts() {
  // A text 151k wide at height 18 is drawn smaller; the width scales with
  // the height.
  for (double k : {1.0, 1.3, 2.0}) {
    const double perPixel = 151.0 * k / RoundEven(18 * k);
    auto width = [&](double widthAt18) {
      return [=](int h) { return int(widthAt18 * h / RoundEven(18 * k)); };
    };
    QCOMPARE(SpeechFontHeight(k, width(150 * k)), RoundEven(18 * k));
    QCOMPARE(SpeechFontHeight(k, [&](int h) { return int(perPixel * h + 0.5); }), RoundEven(16 * k));
    QCOMPARE(SpeechFontHeight(k, width(200 * k)), RoundEven(14 * k));
    QCOMPARE(SpeechFontHeight(k, width(400 * k)), RoundEven(14 * k));
  }
}

void LayoutTest::memoKeepsFourShortenedLines() {
  auto chars = [](const QString& s) { return int(s.size()) * 5; };  // 5 pixels a character
  MemoLines memo;
  for (int i = 1; i <= 5; ++i) memo.add(i % 4 + 1, QStringLiteral("#line %1").arg(i), 1.0, chars);
  QCOMPARE(memo.lines().size(), std::size_t(4));
  QCOMPARE(memo.lines().front().text, QStringLiteral("line 2"));  // the first line pushed out
  QCOMPARE(memo.lines().back().text, QStringLiteral("line 5"));   // the mark character dropped
  QCOMPARE(memo.lines().back().kind, 2);
  // 85 pixels hold 17 characters: a 20-character text loses 3 and gets "...".
  memo.add(1, QStringLiteral("#") + QString(20, QLatin1Char('a')), 1.0, chars);
  QCOMPARE(memo.lines().back().text, QString(17, QLatin1Char('a')) + QStringLiteral("..."));
  // At most 12 characters go, even when the rest still does not fit.
  memo.add(1, QStringLiteral("#") + QString(40, QLatin1Char('b')), 1.0, chars);
  QCOMPARE(memo.lines().back().text, QString(28, QLatin1Char('b')) + QStringLiteral("..."));
}

void LayoutTest::memoCutsAtAWord_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");
  // 5 pixels a character, 85 pixels: 17 characters before the dots.
  QTest::newRow("fits") << "short line" << "short line";
  QTest::newRow("cut in a word") << "see you at the table tonight" << "see you at the...";
  QTest::newRow("cut at a blank") << "see you at the ab tonight" << "see you at the ab...";
  QTest::newRow("one long word") << QString(20, QLatin1Char('a')) << QString(17, QLatin1Char('a')) + "...";
  // The last blank lies before the middle: the word is cut rather than
  // most of the line lost.
  QTest::newRow("long last word") << "ok abcdefghijklmnopqr" << "ok abcdefghijklmn...";
}

void LayoutTest::memoCutsAtAWord() {
  QFETCH(QString, text);
  QFETCH(QString, shown);
  auto chars = [](const QString& s) { return int(s.size()) * 5; };
  MemoLines memo;
  memo.add(1, QStringLiteral("#") + text, 1.0, chars);
  QCOMPARE(memo.lines().back().text, shown);
  // Drawn into a box of the same width, a shortened line stays as it is;
  // into a narrower box it is cut again at a word.
  QCOMPARE(ShortenAtWord(shown, 100, chars), shown);
  const QString narrow = ShortenAtWord(QStringLiteral("see you at the table tonight"), 60, chars);
  QCOMPARE(narrow, QStringLiteral("see you..."));
}

void LayoutTest::flightPaths() {
  const FlightPath diagonal(QPoint(100, 400), QPoint(300, 150));
  QCOMPARE(diagonal.steps(), 250);  // the longer axis is y
  QCOMPARE(diagonal.at(0), QPoint(100, 400));
  QCOMPARE(diagonal.at(1), QPoint(101, 399));  // x = round(200/-250 * -1 + 100) = round(100.8)
  QCOMPARE(diagonal.at(125), QPoint(200, 275));
  QCOMPARE(diagonal.at(250), QPoint(300, 150));
  QCOMPARE(diagonal.at(999), QPoint(300, 150));
  const FlightPath flat(QPoint(10, 10), QPoint(0, 15));
  QCOMPARE(flat.steps(), 10);
  QCOMPARE(flat.at(1), QPoint(9, 10));  // y = round(0.5 + 10): ties to even
  QCOMPARE(flat.at(3), QPoint(7, 12));  // round(11.5)
  const FlightPath still(QPoint(5, 5), QPoint(5, 5));
  QCOMPARE(still.steps(), 0);
  QCOMPARE(still.at(0), QPoint(5, 5));
}

void LayoutTest::flightDurations() {
  FlightClock clock;
  QCOMPARE(clock.durationMs(1, 250), 500.0);
  QCOMPARE(clock.durationMs(2, 250), 250.0);
  QCOMPARE(clock.durationMs(4, 250), 83.0);
  // The counter carries over: 250 + 2 steps reach the pause at 252.
  QCOMPARE(clock.durationMs(4, 2), 1.0);
  clock.reset();
  QCOMPARE(clock.durationMs(3, 3), 1.0);
  QCOMPARE(clock.durationMs(3, 1), 1.0);  // step 4 pauses
  QVERIFY(clock.durationMs(5, 250) < 83.0);
  QVERIFY(clock.durationMs(6, 250) < clock.durationMs(5, 250));
  QCOMPARE(clock.durationMs(1, 0), 0.0);
}

void LayoutTest::recolourAndResize() {
  const QRgb red = qRgb(200, 40, 20);
  QCOMPARE(Recolour(red, 1), red);
  QCOMPARE(Recolour(red, 2), qRgb(200, 14 + 74, 14));  // B' = round(0.7*20), G' = B' + round(0.4*186)
  QCOMPARE(Recolour(red, 3), qRgb(200, 200, 20));
  QCOMPARE(Recolour(red, 4), qRgb(40, 200, 20));
  QCOMPARE(Recolour(red, 5), qRgb(20, 200, 200));
  QCOMPARE(Recolour(red, 6), qRgb(20, 40, 200));
  QCOMPARE(Recolour(red, 7), qRgb(200, 40, 200));
  QCOMPARE(Recolour(qRgb(10, 40, 20), 2), qRgb(10, 40, 20));  // red is not the largest

  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(qRgba(255, 0, 0, 128));
  const auto bigger = ResizePng(picture, 8, 6);
  QVERIFY(bigger);
  QCOMPARE(bigger->size(), QSize(8, 6));
  QCOMPARE(bigger->pixel(3, 3), qRgba(255, 0, 0, 128));
  QString error;
  QImage mono(4, 4, QImage::Format_Mono);
  QVERIFY(!ResizePng(mono, 8, 8, &error));
  QCOMPARE(error, QStringLiteral("Only COLOR_RGBALPHA and COLOR_RGB formats are supported"));
  // Too small to resample: left alone.
  QCOMPARE(ResizePng(picture, 1, 5)->size(), QSize(4, 4));
}

void LayoutTest::placesBoxesClearOfElements_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QVector<QRect>>("keepClear");
  QTest::addColumn<int>("gap");
  QTest::addColumn<QPoint>("placed");
  const QSize box(20, 20);
  QTest::newRow("nothing to avoid: centred") << box << QVector<QRect>{} << 5 << QPoint(40, 40);
  QTest::newRow("an element over the centre: just below it, the gap apart")
      << box << QVector<QRect>{QRect(0, 0, 100, 45)} << 5 << QPoint(40, 50);
  QTest::newRow("elements round the centre: the nearest free corner of them")
      << box << QVector<QRect>{QRect(0, 0, 100, 45), QRect(0, 45, 45, 55)} << 0 << QPoint(45, 45);
  // A 60-wide box in 100 always covers one of the two: the least cover
  // wins (at x 10 it covers 400 pixels of the left one).
  QTest::newRow("no free place: covers the least")
      << QSize(60, 100) << QVector<QRect>{QRect(0, 40, 30, 20), QRect(70, 0, 30, 100)} << 0 << QPoint(10, 0);
  QTest::newRow("larger than the area: centred") << QSize(120, 50) << QVector<QRect>{QRect(0, 0, 10, 10)} << 0
                                                 << QPoint(-10, 25);
}

void LayoutTest::placesBoxesClearOfElements() {
  QFETCH(QSize, size);
  QFETCH(QVector<QRect>, keepClear);
  QFETCH(int, gap);
  QFETCH(QPoint, placed);
  const QRect bounds(0, 0, 100, 100);
  QCOMPARE(PlaceClearOf(size, bounds, std::vector<QRect>(keepClear.begin(), keepClear.end()), gap), placed);
}

QTEST_GUILESS_MAIN(LayoutTest)
// Ten corners, the first point straight up, points and inner corners
// alternating at their two radii, symmetric about the vertical axis.
void LayoutTest::starPolygon() {
  const QPointF centre(50, 40);
  const QPolygonF star = StarPolygon(centre, 20, 0.4);
  QCOMPARE(star.size(), 10);
  QVERIFY(std::abs(star[0].x() - 50) < 1e-9 && std::abs(star[0].y() - 20) < 1e-9);
  for (int i = 0; i < 10; ++i) {
    const QPointF d = star[i] - centre;
    QVERIFY(std::abs(std::hypot(d.x(), d.y()) - (i % 2 ? 8.0 : 20.0)) < 1e-9);
    const QPointF mirror = star[(10 - i) % 10] - centre;
    QVERIFY(std::abs(d.x() + mirror.x()) < 1e-9 && std::abs(d.y() - mirror.y()) < 1e-9);
  }
}

#include "layout_test.moc"
