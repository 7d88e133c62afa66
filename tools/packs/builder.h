// The parts of the pack builder. Each part adds its pictures to a PackWriter
// under the names of presentation/packs/pack_names.h; the pictures are painted
// or rendered here, at build time, deterministically (the same input gives
// the same bytes).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "presentation/packs/resource_pack.h"

namespace packbuild {

// PNG or JPEG bytes of a picture (fails the run when encoding fails).
QByteArray PngBytes(const QImage& image);
QByteArray JpegBytes(const QImage& image, int quality);

// Adds a picture, failing the run on a name clash.
void AddPng(presentation::PackWriter& pack, const QString& name, const QImage& image);
void AddJpeg(presentation::PackWriter& pack, const QString& name, const QImage& image,
             int quality);

[[noreturn]] void Fail(const QString& what);

// Card designs rendered from the SVG decks in `deckRoot` (the carddecks
// folder), those of one pack ('A', 'B' or 'C').
void AddFaceDesigns(presentation::PackWriter& pack, char packLetter, const QString& deckRoot);
// The back families 1..12 that are built, and the classic narrow backs.
void AddBackFamilies(presentation::PackWriter& pack, const QString& deckRoot);
// The 69 background pictures in two sizes.
void AddBackgrounds(presentation::PackWriter& pack);
// The second designs' pictures.
void AddGraphics(presentation::PackWriter& pack);

// A contact sheet of every picture in a pack, for looking at.
QImage ContactSheet(presentation::ResourcePack& pack, int columns, int cell, QString filter);

}  // namespace packbuild
