// rivlet_packbuild: builds the program's resource packs at build time.
//
//   rivlet_packbuild --pack NAME --out DIR [--decks CARDDECKS]
//       builds one pack (ZelCards06A.dll, ZelCards06B.dll, ZelCards06C.dll,
//       ZelBackG03.dll, ZelCGraph1.dll) into DIR
//   rivlet_packbuild --make OUT FILE...
//       packs files under their base names (for packs made of ready files)
//   rivlet_packbuild --list PACK          lists the entries and checks them
//   rivlet_packbuild --sheet PACK OUT.png [--filter TEXT]
//       a contact sheet of the pack's pictures
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

#include "builder.h"
#include "presentation/packs/pack_names.h"

using namespace presentation;

// Only one mode runs, checked in this order: --list, --sheet, --make, then building a pack with
// --pack. If several are given, the earlier one wins.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption packOpt("pack", "Pack to build.", "name");
  const QCommandLineOption outOpt("out", "Output folder.", "dir");
  const QCommandLineOption decksOpt("decks", "The carddecks folder.", "dir",
                                    "/usr/share/carddecks");
  const QCommandLineOption makeOpt("make", "Pack the given files.", "out");
  const QCommandLineOption listOpt("list", "List a pack.", "pack");
  const QCommandLineOption sheetOpt("sheet", "Contact sheet of a pack.", "pack");
  const QCommandLineOption filterOpt("filter", "Only names containing this.", "text");
  // Columns and cell size arrive as text and are converted with toInt. ContactSheet raises columns
  // to at least 1.
  const QCommandLineOption columnsOpt("columns", "Pictures per row.", "n", "12");
  const QCommandLineOption cellOpt("cell", "Cell size.", "px", "150");
  parser.addOptions({packOpt, outOpt, decksOpt, makeOpt, listOpt, sheetOpt,
                     filterOpt, columnsOpt, cellOpt});
  parser.process(app);

  // Every entry is printed before verification runs, so a damaged pack still lists its entries
  // before the error and exit status 1.
  if (parser.isSet(listOpt)) {
    ResourcePack pack;
    if (!pack.open(parser.value(listOpt))) {
      std::fprintf(stderr, "%s\n", qPrintable(pack.error()));
      return 1;
    }
    for (const PackEntry& e : pack.entries())
      std::printf("%-24s kind %d  %10llu bytes\n", qPrintable(e.name), int(e.kind),
                  static_cast<unsigned long long>(e.length));
    if (!pack.verifyAll()) {
      std::fprintf(stderr, "%s\n", qPrintable(pack.error()));
      return 1;
    }
    return 0;
  }

  if (parser.isSet(sheetOpt)) {
    ResourcePack pack;
    // There must be exactly one positional argument, which is the PNG path the sheet is saved to.
    if (!pack.open(parser.value(sheetOpt)) || parser.positionalArguments().size() != 1) {
      std::fprintf(stderr, "usage: --sheet PACK OUT.png (%s)\n", qPrintable(pack.error()));
      return 1;
    }
    const QImage sheet = packbuild::ContactSheet(pack, parser.value(columnsOpt).toInt(),
                                                 parser.value(cellOpt).toInt(),
                                                 parser.value(filterOpt));
    return sheet.save(parser.positionalArguments().first()) ? 0 : 1;
  }

  // Each entry's name is the file's complete base name, so "dir/GTouch.png" becomes "GTouch". Two
  // files such as "x.png" and "x.jpg" collide and stop the run.
  if (parser.isSet(makeOpt)) {
    PackWriter writer;
    for (const QString& file : parser.positionalArguments()) {
      QFile f(file);
      if (!f.open(QIODevice::ReadOnly)) packbuild::Fail(QStringLiteral("cannot read ") + file);
      const QFileInfo info(file);
      if (!writer.add(info.completeBaseName(), PackEntryKindForFile(file), f.readAll()))
        packbuild::Fail(QStringLiteral("bad or repeated name ") + info.completeBaseName());
    }
    QString error;
    if (!writer.write(parser.value(makeOpt), &error)) packbuild::Fail(error);
    return 0;
  }

  // Without both --pack and --out, showHelp prints the usage and exits with status 2.
  if (!parser.isSet(packOpt) || !parser.isSet(outOpt)) parser.showHelp(2);
  const QString name = parser.value(packOpt);
  const QString decks = parser.value(decksOpt);
  QElapsedTimer timer;
  timer.start();
  PackWriter writer;
  // Pack B holds both its face designs and the back families. Any other name that matches no pack
  // constant fails.
  if (name == QLatin1String(kPackCardsA))
    packbuild::AddFaceDesigns(writer, 'A', decks);
  else if (name == QLatin1String(kPackCardsB)) {
    packbuild::AddFaceDesigns(writer, 'B', decks);
    packbuild::AddBackFamilies(writer, decks);
  } else if (name == QLatin1String(kPackCardsC))
    packbuild::AddFaceDesigns(writer, 'C', decks);
  else if (name == QLatin1String(kPackBackgrounds))
    packbuild::AddBackgrounds(writer);
  else if (name == QLatin1String(kPackGraphics))
    packbuild::AddGraphics(writer);
  else
    packbuild::Fail(QStringLiteral("unknown pack ") + name);
  // The output folder is created along with any missing parents, and the pack file inside it takes
  // the pack's name.
  QDir().mkpath(parser.value(outOpt));
  QString error;
  const QString path = QDir(parser.value(outOpt)).filePath(name);
  if (!writer.write(path, &error)) packbuild::Fail(error);
  // The reported time covers both drawing the pictures and writing the file. The size is in whole
  // KiB.
  std::printf("%s: %d pictures, %lld KiB, %lld ms\n", qPrintable(name), writer.size(),
              QFileInfo(path).size() / 1024, timer.elapsed());
  return 0;
}
