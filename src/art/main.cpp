// rivlet_artgen: paints every picture and synthesises every sound the program
// carries in its resources. Run by the build; writes into the folder given by
// --out. Deterministic: the same sources give the same bytes.
//
//   rivlet_artgen --out DIR --deck standard.svgz [--only cards|backs|...]

#include "art_util.h"
#include "cards.h"
#include "scenery.h"
#include "skins.h"
#include "sounds.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  // Painting text needs a GUI application, never a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  QString out, deck, only;
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--out")) out = args[i + 1];
    else if (args[i] == QLatin1String("--deck")) deck = args[i + 1];
    else if (args[i] == QLatin1String("--only")) only = args[i + 1];
  }
  if (out.isEmpty() || deck.isEmpty()) {
    std::fprintf(stderr, "usage: rivlet_artgen --out DIR --deck standard.svgz [--only PART]\n");
    return 2;
  }
  artgen::SetOutputRoot(out);
  auto wanted = [&](const char* part) { return only.isEmpty() || only == QLatin1String(part); };

  if (wanted("cards") && !artgen::GenerateFaces(deck)) return 1;
  if (wanted("suits") && !artgen::GenerateClassicSuits(deck)) return 1;
  if (wanted("backs")) artgen::GenerateBacks();
  if (wanted("skins")) artgen::GenerateSkins();
  if (wanted("background")) artgen::GenerateBackground();
  if (wanted("table")) artgen::GenerateTablePictures();
  if (wanted("cursors")) artgen::GenerateCursors();
  if (wanted("firework")) artgen::GenerateFirework();
  if (wanted("sounds")) artgen::GenerateSounds();
  return 0;
}
