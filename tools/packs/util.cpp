/*
 * Helpers shared by the pack builder. Fail reports an error and ends the process, so callers never
 * need to handle failure themselves. PngBytes and JpegBytes encode an image into memory, and
 * AddPng and AddJpeg pass those bytes to the pack writer under a name. ContactSheet reads a
 * finished pack back and draws its pictures in a labelled grid.
 */
#include <QBuffer>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "builder.h"

namespace packbuild {

// This function never returns: it prints the message with the tool's prefix and exits with status
// 1.
void Fail(const QString& what) {
  std::fprintf(stderr, "rivlet_packbuild: %s\n", qPrintable(what));
  std::exit(1);
}

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A null image fails just as an encoder error does, so no entry with empty bytes is ever added.
  if (image.isNull() || !image.save(&buffer, "PNG")) Fail(QStringLiteral("cannot encode a PNG"));
  return bytes;
}

QByteArray JpegBytes(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The image is converted to RGB32 first, which drops any alpha channel because JPEG cannot store
  // one. The quality value is passed straight to Qt's encoder.
  if (image.isNull() || !image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", quality))
    Fail(QStringLiteral("cannot encode a JPEG"));
  return bytes;
}

// The pack writer refuses a name that is malformed or already added, and either case ends the
// build.
void AddPng(presentation::PackWriter& pack, const QString& name, const QImage& image) {
  if (!pack.add(name, presentation::PackEntryKind::Png, PngBytes(image)))
    Fail(QStringLiteral("bad or repeated name ") + name);
}

void AddJpeg(presentation::PackWriter& pack, const QString& name, const QImage& image,
             int quality) {
  if (!pack.add(name, presentation::PackEntryKind::Jpeg, JpegBytes(image, quality)))
    Fail(QStringLiteral("bad or repeated name ") + name);
}

// The rows are ceil(names / columns), with at least one row so that a filter matching nothing
// still gives a valid image. For example, 30 names with 12 columns give 3 rows, which is a
// 1800x492 sheet with cell 150 and label 14.
QImage ContactSheet(presentation::ResourcePack& pack, int columns, int cell, QString filter) {
  QVector<QString> names;
  for (const presentation::PackEntry& e : pack.entries())
    if (filter.isEmpty() || e.name.contains(filter, Qt::CaseInsensitive)) names << e.name;
  columns = std::max(1, columns);
  const int label = 14;
  const int rows = std::max<int>(1, int((names.size() + columns - 1) / columns));
  QImage sheet(columns * cell, rows * (cell + label), QImage::Format_RGB32);
  sheet.fill(QColor(0x20, 0x60, 0x30));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  p.setFont(font);
  for (int i = 0; i < names.size(); ++i) {
    const int x = (i % columns) * cell, y = (i / columns) * (cell + label);
    QByteArray bytes;
    // The result of the read is ignored. A failed read leaves the bytes empty, the image null, and
    // the cell holds only a label reading "name 0x0".
    pack.read(names[i], &bytes);
    const QImage img = QImage::fromData(bytes);
    if (!img.isNull()) {
      // Pictures that fit within cell-4 keep their natural size, and larger ones shrink with their
      // aspect kept. For example, the 576x48 icon strip in a 150 cell becomes 146x12.
      const QSize s = img.width() <= cell - 4 && img.height() <= cell - 4
                          ? img.size()
                          : img.size().scaled(cell - 4, cell - 4, Qt::KeepAspectRatio);
      p.drawImage(QRect(x + (cell - s.width()) / 2, y + 2 + (cell - 4 - s.height()) / 2, s.width(),
                        s.height()),
                  img);
    }
    p.setPen(Qt::white);
    p.drawText(QRect(x, y + cell, cell, label), Qt::AlignCenter,
               QStringLiteral("%1 %2x%3").arg(names[i]).arg(img.width()).arg(img.height()));
  }
  return sheet;
}

}  // namespace packbuild
