// Writes a picture of SkinnedButton in every colour scheme, both skin
// families, several heights and states, for looking at the result.
#include "presentation/button/skinned_button.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <cstdio>

using presentation::ButtonScheme;
using presentation::SkinnedButton;

// Renders every SkinnedButton look into one PNG, named by the first argument or buttons.png by
// default; it returns 1 if the image cannot be written.
int main(int argc, char** argv) {
  // The offscreen platform lets the program run without a display, and a value already set in the
  // environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("buttons.png");

  QWidget window;
  window.setAutoFillBackground(true);
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, QColor(0x0E, 0x5E, 0x2C));
  window.setPalette(pal);
  const char* names[] = {"Red", "Green", "Blue", "Navy", "Yellow", "Violet", "Orange", "Cards"};
  const int heights[] = {22, 30, 40, 45, 60};
  int y = 10;
  for (bool newSkin : {false, true}) {
    for (int h : heights) {
      int x = 10;
      // s indexes both names and the ButtonScheme enum, so the names must stay in enum order.
      // Column 2 is shown pressed, column 5 disabled, and column 7 with gold plain text.
      for (int s = 0; s < 8; ++s) {
        auto* b = new SkinnedButton(QString::fromLatin1(names[s]), &window);
        b->setScheme(static_cast<ButtonScheme>(s));
        b->setNewSkin(newSkin);
        QFont f = b->font();
        f.setBold(true);
        // Text size follows the height with a floor of 10: 22 gives 8, which is raised to 10, and
        // 60 gives 24.
        f.setPixelSize(qMax(10, h * 2 / 5));
        b->setFont(f);
        b->setGeometry(x, y, 118, h);
        if (s == 2) b->setDown(true);
        if (s == 5) b->setEnabled(false);
        if (s == 7) b->setPlainTextColour(QColor(0xC8, 0xAF, 0x32));
        x += 124;
      }
      y += h + 8;
    }
    y += 10;
  }
  // Lightened rows.
  for (int light : {25, 50}) {
    int x = 10;
    for (int s = 0; s < 8; ++s) {
      auto* b = new SkinnedButton(QStringLiteral("%1%").arg(light), &window);
      b->setScheme(static_cast<ButtonScheme>(s));
      b->setLightening(light);
      b->setPlainTextColour(Qt::black);
      b->setGeometry(x, y, 118, 30);
      x += 124;
    }
    y += 38;
  }
  // Eight 118-wide buttons on a 124 step plus the 10-pixel margin give 1002; the extra 70 below y
  // holds the focus grabs.
  window.resize(10 + 8 * 124, y + 70);
  window.show();
  // Focus marks: give each focused look its own grab.
  QImage img = window.grab().toImage();
  QPainter p(&img);
  // Created after the window grab, so it never shows at (0,0) in the image; only its own grabs are
  // pasted in below the rows.
  auto* focusClassic = new SkinnedButton(QStringLiteral("Focused"), &window);
  focusClassic->setGeometry(0, 0, 118, 30);
  focusClassic->show();
  // Focus is taken only while the window is shown, and processEvents lets the change settle before
  // the first grab.
  focusClassic->setFocus();
  QApplication::processEvents();
  p.drawImage(10, y + 8, focusClassic->grab().toImage());
  focusClassic->setNewSkin(true);
  focusClassic->setSkinHeight(presentation::SkinHeight::Px45);
  p.drawImage(140, y + 8, focusClassic->grab().toImage());
  focusClassic->setNewSkin(false);
  focusClassic->setScheme(ButtonScheme::Cards);
  p.drawImage(270, y + 8, focusClassic->grab().toImage());
  focusClassic->setSkinHeight(presentation::SkinHeight::Px60);
  focusClassic->setScheme(ButtonScheme::Navy);
  // The 60-pixel button starts 4 pixels higher so that it fits within the 70 pixels reserved below
  // y.
  p.drawImage(400, y + 4, focusClassic->grab().toImage());
  p.end();
  if (!img.save(out)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
    return 1;
  }
  return 0;
}
