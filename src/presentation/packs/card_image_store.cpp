/*
 * Holds the pictures the table is drawn from: card faces, suit symbols, card backs and the table
 * background. Each is read from the compiled-in art or from a resource pack, which is opened only
 * for one load. Settings go in through loadFaceDesign, loadBackFamily and loadBackground. A load
 * that fails puts the settings back to the built-in choice, loads the built-in pictures and names
 * the pack in PackLoadResult. The faces must be loaded before the backs, because the back size
 * follows the face design's narrowness. In the large mode each picture is resampled to the card
 * size on first draw and cached until the next load.
 */
#include "presentation/packs/card_image_store.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "art/art_paths.h"
#include "game/rounding.h"
#include "presentation/packs/pack_names.h"
#include "presentation/packs/resource_pack.h"

namespace presentation {

namespace {

// A small face or back is drawn one pixel inside the 71x96 outline, so it fills the 69x94 inside
// exactly.
constexpr int kSmallFaceW = 69, kSmallFaceH = 94;
constexpr int kSuitSmall = 20, kSuitLarge = 40;
// Larger pictures than this are not cards or backgrounds of ours; refusing
// them keeps a hostile pack from making us decode a huge image.
constexpr int kMaxPictureSide = 4096;

// Only the header is read first, to get the size; an unreadable header gives an invalid size and
// so a null image, without a full decode.
QImage decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
    return {};
  return reader.read();
}

// Reads one picture from an open pack; null when absent or damaged.
QImage readPicture(ResourcePack& pack, const QString& name) {
  QByteArray bytes;
  if (!pack.read(name, &bytes)) return {};
  return decode(bytes);
}

// A small face or back: opaque 69x94, resampled if the pack's picture has
// another size.
QImage toSmallCard(const QImage& picture) {
  // The white fill makes the result opaque: transparent parts of the pack's picture come out
  // white. The picture is stretched to 69x94 without keeping its aspect ratio.
  QImage out(kSmallFaceW, kSmallFaceH, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(0, 0, kSmallFaceW, kSmallFaceH), picture);
  return out;
}

// Large pictures keep their own size here; scaledLarge resamples them to the card size when they
// are drawn.
QImage toArgb(const QImage& picture) {
  return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A suit symbol placed into a square picture of `side`, transparent outside.
QImage toSuitPicture(const QImage& picture, int side) {
  QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  if (picture.isNull()) return out;
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The symbol is fitted keeping its aspect ratio and centred. For example, a 30x20 picture in
  // side 20 becomes 20x13 at (0, 3).
  const QSize fitted = picture.size().scaled(side, side, Qt::KeepAspectRatio);
  p.drawImage(QRect((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted.width(),
                    fitted.height()),
              picture);
  return out;
}

// An empty path means the locator found no such file, and then no open is tried.
bool openPack(const PackLocator& locator, const QString& fileName, ResourcePack& pack) {
  const QString path = locator.find(fileName);
  return !path.isEmpty() && pack.open(path);
}

bool packHoldsAll(const ResourcePack& pack, const QStringList& names) {
  for (const QString& n : names)
    if (!pack.contains(n)) return false;
  return true;
}

}  // namespace

// Below 1.3 the defaults stay (small, 71x96). At k 1.5 a wide design gets 106.5 → 106 by 144, and
// a narrow one 91.5 → 92. From 2 the size is fixed, whatever k is.
CardGeometry CardGeometryFor(double k, bool narrow) {
  CardGeometry g;
  if (k >= 2.0) {
    g.mode = CardImageMode::Large;
    g.width = narrow ? 126 : 146;
    g.height = 198;
  } else if (k >= 1.3) {
    g.mode = CardImageMode::Large;
    g.width = game::RoundEven((narrow ? 61 : 71) * k);
    g.height = game::RoundEven(96 * k);
  }
  return g;
}

// The merged result fails if either part failed. Names already listed are skipped, so the first
// report of a pack keeps its place.
void PackLoadResult::merge(const PackLoadResult& other) {
  ok = ok && other.ok;
  for (const QString& name : other.missingPacks)
    if (!missingPacks.contains(name)) missingPacks << name;
}

QColor BackgroundWindowColour(int backgroundColour, bool secondDesign) {
  if (secondDesign) return QColor(0x78, 0x00, 0xC8);
  static const QRgb colours[kBackgroundColourCount] = {0x008000, 0x800000, 0x804000, 0x808000,
                                                      0x008080, 0x000080, 0x800080};
  // A colour outside the table falls back to its first entry.
  if (backgroundColour < 0 || backgroundColour >= kBackgroundColourCount) backgroundColour = 0;
  return QColor(colours[backgroundColour]);
}

// Each of the three face packs is opened once. A design is tested only against the pack that
// FacePackOf names for it. Design 0 is always offered, whether or not any pack is found.
QVector<int> OfferedFaceDesigns(const PackLocator& locator) {
  QVector<int> out{0};
  for (const char* packName : {kPackCardsA, kPackCardsB, kPackCardsC}) {
    ResourcePack pack;
    if (!openPack(locator, QLatin1String(packName), pack)) continue;
    for (int d = 1; d < kFaceDesignCount; ++d)
      if (FacePackOf(d) == QLatin1String(packName) && packHoldsAll(pack, FaceDesignNames(d)))
        out << d;
  }
  // The designs are collected pack by pack, so they are sorted to come out in number order.
  std::sort(out.begin(), out.end());
  return out;
}

QVector<int> OfferedBackFamilies(const PackLocator& locator) {
  QVector<int> out{0};
  ResourcePack pack;
  if (!openPack(locator, QLatin1String(kPackCardsB), pack)) return out;
  // A family counts only when its small, large and narrow pictures are all in the pack; missing
  // any one size leaves it out.
  for (int f = 1; f < kBackFamilyCount; ++f) {
    bool all = true;
    for (ImageSize size : {ImageSize::Small, ImageSize::Large, ImageSize::Narrow})
      all = all && packHoldsAll(pack, BackFamilyNames(f, size));
    if (all) out << f;
  }
  return out;
}

bool BackgroundAvailable(const PackLocator& locator, int pattern, int colour) {
  // Pattern 0 (no picture) and the built-in pairs need no pack.
  if (pattern == 0 || BuiltInBackground(pattern, colour)) return true;
  const QString small = BackgroundResourceName(pattern, colour, false);
  // An empty name means the pair has no pack picture at all.
  if (small.isEmpty()) return false;
  ResourcePack pack;
  if (!openPack(locator, QLatin1String(kPackBackgrounds), pack)) return false;
  // Both the small and the large picture must be present, because loadBackground picks one of them
  // by WindowSize.
  return pack.contains(small) && pack.contains(BackgroundResourceName(pattern, colour, true));
}

BackChangeChoice BackChangeChoiceFor(int backFamily, bool backFixed) {
  BackChangeChoice c;
  if (RandomBackFamily(backFamily)) {
    c.selected = 2;
    c.enabled = {false, false, true};
  } else {
    c.selected = backFixed ? 1 : 0;
    c.enabled = {true, true, false};
  }
  return c;
}

int ChooseBackForDeal(const records::ProgramSettings& s, const QDate& today,
                      game::RandomSource& random) {
  // Each later step overrides the one before. For example, a Wednesday gives 3, BackFixed turns
  // that into 7, and a random family replaces either with a draw.
  int index = today.isValid() ? today.dayOfWeek() : 1;
  if (s.BackFixed) index = 7;
  if (RandomBackFamily(s.BackFamily)) {
    // The source is reseeded on every call, before each draw.
    random.reseed();
    index = random.uniform(1, 10);
  }
  return index;
}

// ---------------------------------------------------------------------------

CardImageStore::CardImageStore(const PackLocator& locator) : m_locator(locator) {
  // These loads run in the default geometry, the small mode. loadClassicFaces clears m_narrow
  // before the backs are loaded.
  loadClassicFaces();
  loadClassicBacks();
}

int CardImageStore::tableOffset() const {
  return (m_geometry.mode == CardImageMode::Small || !m_narrow) ? 0 : 5;
}

PackLoadResult CardImageStore::applyScale(double k, records::ProgramSettings& s) {
  // The geometry set here fixes only the mode; loadFaceDesign sets it again once the design's
  // narrowness is known.
  m_k = k;
  m_geometry = CardGeometryFor(k, m_narrow);
  return loadFaceDesign(s);
}

void CardImageStore::loadClassicFaces() {
  const bool large = m_geometry.mode == CardImageMode::Large;
  for (int n = 1; n <= game::kDeckSize; ++n) {
    const QImage picture(art::CardFace(n, large));
    // Large-mode faces stay at the art's own size as ARGB; small ones become opaque 69x94.
    m_faces[std::size_t(n)] = large ? toArgb(picture) : toSmallCard(picture);
  }
  for (int s = 0; s < 4; ++s) {
    m_suitsSmall[std::size_t(s)] = toSuitPicture(QImage(art::SuitSymbol(s, false)), kSuitSmall);
    m_suitsLarge[std::size_t(s)] = toSuitPicture(QImage(art::SuitSymbol(s, true)), kSuitLarge);
  }
  m_design = 0;
  // The built-in design is wide; this reset is what lets loadBackFamily later load the built-in
  // backs without the pack.
  m_narrow = false;
}

void CardImageStore::loadClassicBacks() {
  const bool large = m_geometry.mode == CardImageMode::Large;
  for (int n = 1; n <= 7; ++n) {
    const QImage picture(art::CardBack(n, large));
    m_backs[std::size_t(n)] = large ? toArgb(picture) : toSmallCard(picture);
  }
  // Slots left from a pack family of 8 to 10 backs are cleared, so back() and drawing never show
  // them.
  for (int n = 8; n <= 10; ++n) m_backs[std::size_t(n)] = QImage();
  m_backCount = 7;
  m_family = 0;
  // Clamps the current deal's index into 1..7; for example, 9 from a random family becomes 7.
  setBackIndex(m_backIndex);
}

// Every picture is first read into local arrays, and the members are replaced only after all 25
// faces and the 8 suit symbols have loaded. A failure part way leaves the previous design in
// place. `failedPack` must point to a string.
bool CardImageStore::loadFaces(int design, QString* failedPack) {
  const QString packName = FacePackOf(design);
  ResourcePack pack;
  if (!openPack(m_locator, packName, pack)) {
    *failedPack = packName;
    return false;
  }
  const bool large = m_geometry.mode == CardImageMode::Large;
  std::array<QImage, game::kDeckSize + 1> faces;
  for (int n = 1; n <= game::kDeckSize; ++n) {
    const QImage picture =
        readPicture(pack, FaceResourceName(game::CardOfNumber(n), design, large));
    if (picture.isNull()) {
      *failedPack = packName;
      return false;
    }
    faces[std::size_t(n)] = large ? toArgb(picture) : toSmallCard(picture);
  }
  std::array<QImage, 4> small, big;
  for (int s = 0; s < 4; ++s) {
    const QImage a = readPicture(pack, SuitSymbolName(s, design, false));
    const QImage b = readPicture(pack, SuitSymbolName(s, design, true));
    if (a.isNull() || b.isNull()) {
      *failedPack = packName;
      return false;
    }
    small[std::size_t(s)] = toSuitPicture(a, kSuitSmall);
    big[std::size_t(s)] = toSuitPicture(b, kSuitLarge);
  }
  m_faces = std::move(faces);
  m_suitsSmall = std::move(small);
  m_suitsLarge = std::move(big);
  m_design = design;
  m_narrow = NarrowDesign(design);
  return true;
}

PackLoadResult CardImageStore::loadFaceDesign(records::ProgramSettings& s) {
  PackLoadResult r;
  // A design number out of range is treated as the built-in design.
  if (s.FaceDesign < 0 || s.FaceDesign >= kFaceDesignCount) s.FaceDesign = 0;
  // The mode comes from the scale; the width also depends on the design.
  m_geometry = CardGeometryFor(m_k, false);
  QString failed;
  // loadFaces is not called for design 0. A failed load changes nothing, so the built-in faces are
  // loaded over whatever was there.
  if (s.FaceDesign == 0 || !loadFaces(s.FaceDesign, &failed)) {
    if (s.FaceDesign != 0) {
      r.ok = false;
      r.missingPacks << failed;
      s.FaceDesign = 0;
    }
    loadClassicFaces();
  }
  // The width can now use the loaded design's narrowness.
  m_geometry = CardGeometryFor(m_k, m_narrow);
  // Cached large pictures may have the old size, so the cache is emptied and rebuilt on the next
  // draw.
  m_faceCache = {};
  // Backs follow the faces, because their size depends on m_narrow. A failed back load can also
  // reset FaceDesign (see loadBackFamily).
  r.merge(loadBackFamily(s));
  return r;
}

bool CardImageStore::loadBacks(int family, QString* failedPack) {
  const QString packName = QLatin1String(kPackCardsB);
  ResourcePack pack;
  if (!openPack(m_locator, packName, pack)) {
    *failedPack = packName;
    return false;
  }
  const bool large = m_geometry.mode == CardImageMode::Large;
  // The small mode uses the small backs. The large mode uses the narrow set only for a narrow face
  // design.
  const ImageSize size = !large ? ImageSize::Small : m_narrow ? ImageSize::Narrow : ImageSize::Large;
  const int count = BackCountOf(family);
  // Slot 0 and slots above the family's count stay null.
  std::array<QImage, 11> backs;
  for (int n = 1; n <= count; ++n) {
    const QImage picture = readPicture(pack, BackResourceName(n, family, size));
    if (picture.isNull()) {
      *failedPack = packName;
      return false;
    }
    backs[std::size_t(n)] = large ? toArgb(picture) : toSmallCard(picture);
  }
  m_backs = std::move(backs);
  m_backCount = count;
  m_family = family;
  // Clamps the current index into the new family's count.
  setBackIndex(m_backIndex);
  return true;
}

PackLoadResult CardImageStore::loadBackFamily(records::ProgramSettings& s) {
  PackLoadResult r;
  if (s.BackFamily < 0 || s.BackFamily >= kBackFamilyCount) s.BackFamily = 0;
  m_backCache = {};
  // The built-in backs exist only for the small mode and for wide large cards. A narrow design in
  // the large mode needs pack B even for family 0.
  const bool ownResources =
      s.BackFamily == 0 && (m_geometry.mode == CardImageMode::Small || !m_narrow);
  if (ownResources) {
    loadClassicBacks();
    return r;
  }
  QString failed;
  if (loadBacks(s.BackFamily, &failed)) return r;
  r.ok = false;
  r.missingPacks << failed;
  if (s.BackFamily == 0) {
    // Only a narrow design needs the pack for the classic backs; without it
    // the faces go back to the classic (wide) design as well.
    s.FaceDesign = 0;
    loadClassicFaces();
    m_geometry = CardGeometryFor(m_k, m_narrow);
    m_faceCache = {};
  }
  // By this point m_narrow is false (either it already was, or the faces were reset above), so the
  // built-in backs fit the current geometry.
  s.BackFamily = 0;
  loadClassicBacks();
  return r;
}

PackLoadResult CardImageStore::loadBackground(records::ProgramSettings& s, bool secondDesign,
                                              const QSize& clientSize) {
  PackLoadResult r;
  // WindowSize 1 selects the small pictures throughout, including the built-in fallback.
  const bool small = s.WindowSize == 1;
  QImage picture;
  bool done = false;

  // 1. The second design's picture from the graphics pack.
  if (secondDesign) {
    ResourcePack pack;
    if (openPack(m_locator, QLatin1String(kPackGraphics), pack))
      picture = readPicture(pack, QLatin1String(kSecondDesignBackground));
    // When the second design's picture is missing, the three design settings are turned off. The
    // code then goes on to load the ordinary background.
    if (picture.isNull()) {
      r.ok = false;
      r.missingPacks << QLatin1String(kPackGraphics);
      s.AuxDesignDark = false;
      s.MenuDesign = 0;
      s.TableDesign = 0;
    } else {
      done = true;
    }
  }

  if (!done) {
    // A pair the lists never offer (from a hand-edited file) counts as the
    // program's own background.
    if (s.BackgroundPattern < 0 || s.BackgroundPattern > kBackgroundPatternCount ||
        s.BackgroundColour < 0 || s.BackgroundColour >= kBackgroundColourCount) {
      s.BackgroundPattern = 2;
      s.BackgroundColour = 0;
    }
    // 2. No picture.
    if (s.BackgroundPattern == 0) {
      // Both pictures are cleared; BackgroundWindowColour alone fills the window.
      m_backgroundOriginal = QImage();
      m_background = QImage();
      return r;
    }
    // 3.-4. The program's own, or the backgrounds pack.
    if (!BuiltInBackground(s.BackgroundPattern, s.BackgroundColour)) {
      ResourcePack pack;
      if (openPack(m_locator, QLatin1String(kPackBackgrounds), pack))
        picture = readPicture(
            pack, BackgroundResourceName(s.BackgroundPattern, s.BackgroundColour, !small));
      // A failed pack read falls back to pattern 2 colour 0, which the next line loads from the
      // built-in art.
      if (picture.isNull()) {
        r.ok = false;
        r.missingPacks << QLatin1String(kPackBackgrounds);
        s.BackgroundPattern = 2;
        s.BackgroundColour = 0;
      }
    }
    // Reached both for built-in pairs and after a pack failure.
    if (picture.isNull()) picture = QImage(art::Background(!small));
  }

  // 5. Stretched once to the window, never per paint.
  m_backgroundOriginal = picture.convertToFormat(QImage::Format_RGB32);
  // An invalid or empty client size leaves the picture at its own size.
  if (clientSize.isValid() && !clientSize.isEmpty() && m_backgroundOriginal.size() != clientSize)
    m_background = m_backgroundOriginal.scaled(clientSize, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
  else
    m_background = m_backgroundOriginal;
  return r;
}

void CardImageStore::chooseBackForDeal(const records::ProgramSettings& s, const QDate& today,
                                       game::RandomSource& random) {
  setBackIndex(presentation::ChooseBackForDeal(s, today, random));
}

void CardImageStore::setBackIndex(int index) {
  // Out-of-range indexes go to the nearest end. For example, 0 becomes 1, and 9 becomes 7 when 7
  // backs are loaded.
  m_backIndex = (index >= 1 && index <= m_backCount) ? index : std::clamp(index, 1, m_backCount);
}

// ---------------------------------------------------------------------------
// Drawing

void CardImageStore::drawOutline(QPainter& p, int x, int y) const {
  // Draws a 71x96 frame (x..x+70, y..y+95). Each side stops two pixels short of the corners, so
  // the corners stay open.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(x + 2, y, x + 68, y);
  p.drawLine(x + 2, y + 95, x + 68, y + 95);
  p.drawLine(x, y + 2, x, y + 93);
  p.drawLine(x + 70, y + 2, x + 70, y + 93);
  p.restore();
}

// Resampled to the card size with rounded corners of radius round(8k): the
// picture on black, smoothed, and the corners outside the rounded rectangle
// made transparent. A picture that already has the card size is kept as it is.
const QImage& CardImageStore::scaledLarge(const QImage& source, std::array<QImage, 26>& cache,
                                          int slot) {
  const QSize target(m_geometry.width, m_geometry.height);
  // A picture already at the target size is returned itself and is not cached.
  if (source.size() == target) return source;
  QImage& out = cache[std::size_t(slot)];
  // A cached picture is reused while its size still matches the geometry.
  if (out.size() == target) return out;
  // Transparent pixels are laid on black before resampling, so smoothing does not pull colour from
  // fully transparent areas.
  QImage onBlack(source.size(), QImage::Format_RGB32);
  onBlack.fill(Qt::black);
  {
    QPainter p(&onBlack);
    p.drawImage(0, 0, source);
  }
  out = onBlack.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Rounded half to even. For example, k 1.5 gives 12 and k 2 gives 16.
  const int radius = game::RoundEven(8 * m_k);
  QImage mask(target, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(0, 0, target.width(), target.height()), radius, radius);
  }
  QPainter p(&out);
  // DestinationIn keeps the card only where the mask is opaque, so the corners outside the rounded
  // rectangle become transparent.
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(0, 0, mask);
  // The returned reference points into the cache array and stays valid only until that slot is
  // reassigned.
  return out;
}

void CardImageStore::drawCard(QPainter& p, int x, int y, game::CardCode card) {
  // An empty place shows an outline only in the small mode; the large mode draws nothing.
  if (card.isEmpty()) {
    if (m_geometry.mode == CardImageMode::Small) drawOutline(p, x, y);
    return;
  }
  const int n = game::DeckNumber(card);
  // A card with no deck number draws nothing.
  if (n < 1) return;
  if (m_geometry.mode == CardImageMode::Small) {
    drawOutline(p, x, y);
    p.drawImage(x + 1, y + 1, m_faces[std::size_t(n)]);
  } else {
    p.drawImage(x, y, scaledLarge(m_faces[std::size_t(n)], m_faceCache, n));
  }
}

void CardImageStore::drawCard(QPainter& p, int x, int y, std::string_view code) {
  if (code == "--") return;
  if (code == "No") {
    if (m_geometry.mode != CardImageMode::Small) return;
    p.save();
    p.setPen(QPen(Qt::black, 1));
    // One dot just inside each corner of the 71x96 outline.
    p.drawPoint(x + 1, y + 1);
    p.drawPoint(x + 69, y + 1);
    p.drawPoint(x + 1, y + 94);
    p.drawPoint(x + 69, y + 94);
    p.restore();
    return;
  }
  const auto card = game::CardCode::fromBytes(code);
  // Codes that do not parse as a card draw nothing.
  if (card) drawCard(p, x, y, *card);
}

void CardImageStore::drawCardBack(QPainter& p, int x, int y) {
  // The cache slot is the back number, so changing the deal's back uses another slot.
  const QImage& source = m_backs[std::size_t(m_backIndex)];
  if (m_geometry.mode == CardImageMode::Small) {
    drawOutline(p, x, y);
    p.drawImage(x + 1, y + 1, source);
  } else {
    p.drawImage(x, y, scaledLarge(source, m_backCache, m_backIndex));
  }
}

QImage CardImageStore::cardPicture(game::CardCode card) {
  // The corners outside a small card's outline and a large card's rounded corners stay
  // transparent, because drawing starts from a clear picture.
  QImage out(m_geometry.width, m_geometry.height, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  drawCard(p, 0, 0, card);
  return out;
}

QImage CardImageStore::backPicture() {
  QImage out(m_geometry.width, m_geometry.height, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  drawCardBack(p, 0, 0);
  return out;
}

QImage CardImageStore::cardsTabSample(int design) const {
  static const char* const cards[4] = {"Вч", "Дб", "Кк", "Тп"};
  std::array<QImage, 4> faces;
  bool fromPack = false;
  // The pack's small pictures are used. fromPack stays true only when all four cards are read, so
  // a sample never mixes a pack's cards with built-in ones.
  if (design > 0 && design < kFaceDesignCount) {
    ResourcePack pack;
    if (openPack(m_locator, FacePackOf(design), pack)) {
      fromPack = true;
      for (int i = 0; i < 4 && fromPack; ++i) {
        const auto card = game::CardCode::fromUtf8(cards[i]);
        faces[std::size_t(i)] = readPicture(pack, FaceResourceName(*card, design, false));
        fromPack = !faces[std::size_t(i)].isNull();
      }
    }
  }
  if (!fromPack)
    for (int i = 0; i < 4; ++i)
      faces[std::size_t(i)] =
          QImage(art::CardFace(game::DeckNumber(*game::CardCode::fromUtf8(cards[i])), false));

  QImage out(260, 96, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  for (int i = 0; i < 4; ++i) {
    // Cards 71 wide placed 63 apart overlap by 8 pixels; the last one ends at 189 + 71 = 260, the
    // picture width. Each later card covers the right edge of the one before.
    const int x = 63 * i;
    // A small card is opaque inside its outline; the corners stay clear.
    p.fillRect(QRect(x + 1, 1, 69, 94), Qt::white);
    drawOutline(p, x, 0);
    p.drawImage(x + 1, 1, toSmallCard(faces[std::size_t(i)]));
  }
  return out;
}

const QImage& CardImageStore::face(int deckNumber) const {
  static const QImage none;
  // Indexes out of range give a shared null image instead of reading outside the array.
  if (deckNumber < 1 || deckNumber > game::kDeckSize) return none;
  return m_faces[std::size_t(deckNumber)];
}

const QImage& CardImageStore::back(int number) const {
  static const QImage none;
  if (number < 1 || number > m_backCount) return none;
  return m_backs[std::size_t(number)];
}

const QImage& CardImageStore::suitSymbol(int suit, bool large) const {
  static const QImage none;
  if (suit < 0 || suit > 3) return none;
  return large ? m_suitsLarge[std::size_t(suit)] : m_suitsSmall[std::size_t(suit)];
}

}  // namespace presentation
