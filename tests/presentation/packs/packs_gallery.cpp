// A look at the packs on a table: each offered design's cards and the back of
// the deal at one scale over a background, written as a PNG:
//   packs_gallery OUT.png [scale] [pattern colour]
#include <QApplication>
#include <QPainter>

#include "presentation/packs/card_image_store.h"

using namespace presentation;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const double k = argc > 2 ? QString(argv[2]).toDouble() : 1.3;
  // The packs built with this tree, unless RIVLET_PACKS_DIR names others.
  if (qEnvironmentVariableIsEmpty("RIVLET_PACKS_DIR")) qputenv("RIVLET_PACKS_DIR", RIVLET_TEST_PACKS_DIR);
  const PackLocator locator = PackLocator::withFolders({BundledPacksFolder()});
  CardImageStore store(locator);
  records::ProgramSettings s;
  s.WindowSize = k >= 1.3 ? 3 : 1;
  if (argc > 4) {
    s.BackgroundPattern = QString(argv[3]).toInt();
    s.BackgroundColour = QString(argv[4]).toInt();
  }
  const QVector<int> designs = OfferedFaceDesigns(locator);
  const QVector<int> families = OfferedBackFamilies(locator);
  const int pitch = int(110 * k);
  const QSize size(int(12 * 80 * k), designs.size() * pitch + 20);
  store.loadBackground(s, false, size);
  QImage out(size, QImage::Format_RGB32);
  out.fill(BackgroundWindowColour(s.BackgroundColour, false));
  QPainter p(&out);
  p.drawImage(0, 0, store.background());
  static const char* const cards[] = {"6к", "9ч", "1б", "Вк", "Дп", "Кч", "Тб", "Тп"};
  int row = 0;
  for (int design : designs) {
    s.FaceDesign = design;
    s.BackFamily = families[row % families.size()];
    store.applyScale(k, s);
    const int y = 10 + row * pitch;
    int x = 10;
    for (const char* c : cards) {
      store.drawCard(p, x, y, *game::CardCode::fromUtf8(c));
      x += store.cardWidth() + 6;
    }
    for (int b = 1; b <= 3; ++b) {
      store.setBackIndex(b);
      store.drawCardBack(p, x, y);
      x += store.cardWidth() + 6;
    }
    ++row;
  }
  return out.save(argv[1]) ? 0 : 1;
}
