// The pictures of the chosen card design,
// back family and table background, loaded from the program's own resources
// or from the resource packs, kept for the current window scale, and drawn
// from here. One instance, owned by the composition; GUI thread only.
//
// Loading follows the settings' fields (`FaceDesign`, `BackFamily`,
// `BackFixed`, `BackgroundPattern`, `BackgroundColour`, `MenuDesign`,
// `TableDesign`, `AuxDesignDark`, `WindowSize`). When a pack a choice needs
// is missing, damaged or lacks a picture, the choice falls back (design 0,
// family 0, background pattern 2 colour 0, designs 0) in the settings, the
// program's own pictures are loaded, and the pack's file name is returned in
// PackLoadResult::missingPacks: the caller shows the Attention window
// ("Can`t find the file", a blank, the file name) for each, with
// ShowMissingPack of attention_box.h. Nothing here shows a window or blocks.
//
// Packs are opened only for the duration of one load. The program's own
// pictures always load (they are compiled in); a store therefore always has
// 25 faces and at least 7 backs after any load.
#pragma once

#include <QDate>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <string_view>

#include "game/cards.h"
#include "presentation/packs/pack_locator.h"
#include "records/settings.h"

class QPainter;

namespace presentation {

enum class CardImageMode { Small, Large };

struct CardGeometry {
  CardImageMode mode = CardImageMode::Small;
  int width = 71;
  int height = 96;
  friend bool operator==(const CardGeometry&, const CardGeometry&) = default;
};

// Mode and card size at window scale k: small 71x96 below 1.3; large
// 71k x 96k (61k for narrow designs), each rounded half to even, from 1.3;
// large 146x198 (126x198) from 2.
CardGeometry CardGeometryFor(double k, bool narrow);

struct PackLoadResult {
  bool ok = true;
  QStringList missingPacks;  // pack file names to report, in order, no repeats
  void merge(const PackLoadResult& other);
};

// The window colour under the background (pattern 0, or around a picture):
// by `BackgroundColour`, or violet #7800C8 for the second design.
QColor BackgroundWindowColour(int backgroundColour, bool secondDesign);

// The designs the Cards list offers: 0 and every design whose pack is found
// and holds all of its pictures. Reads the packs' tables only.
QVector<int> OfferedFaceDesigns(const PackLocator& locator);
// The back families the Decks list offers: 0 and every family whose pictures
// are all in the cards pack B.
QVector<int> OfferedBackFamilies(const PackLocator& locator);
// Whether the background pattern and colour can be shown without a fallback.
bool BackgroundAvailable(const PackLocator& locator, int pattern, int colour);

// The Decks tab's "Изменение" group for a family: the random families 8..11
// select "Случайно" (item 2) and disable the other two items; every other
// family enables "Менять рубашки" and "Всегда одна" (item 0 or 1 by
// `BackFixed`) and disables "Случайно".
struct BackChangeChoice {
  int selected = 0;  // 0 "Менять рубашки", 1 "Всегда одна", 2 "Случайно"
  std::array<bool, 3> enabled{true, true, false};
};
BackChangeChoice BackChangeChoiceFor(int backFamily, bool backFixed);

// The back of a deal: today's weekday (Monday 1 .. Sunday 7); 7 when
// `BackFixed`; for the random families 8..11 the source is reseeded and a
// number 1..10 drawn.
int ChooseBackForDeal(const records::ProgramSettings& s, const QDate& today,
                      game::RandomSource& random);

class CardImageStore {
 public:
  explicit CardImageStore(const PackLocator& locator = PackLocator());

  void setLocator(const PackLocator& locator) { m_locator = locator; }
  const PackLocator& locator() const { return m_locator; }

  // Window scale changed (and at start-up): sets the mode and card size,
  // reloads faces and backs.
  PackLoadResult applyScale(double k, records::ProgramSettings& s);

  // Faces, suit symbols and the special card of `FaceDesign`, then the backs.
  PackLoadResult loadFaceDesign(records::ProgramSettings& s);
  // The backs of `BackFamily` at the current mode and design width.
  PackLoadResult loadBackFamily(records::ProgramSettings& s);
  // The table background for `BackgroundPattern`/`BackgroundColour`, or the
  // second design's picture; stretched to `clientSize` (the window's client
  // area) unless it already has that size. The small pictures are used while
  // `WindowSize` is 1.
  PackLoadResult loadBackground(records::ProgramSettings& s, bool secondDesign,
                                const QSize& clientSize);

  // Chooses the back of a new deal (see the free function).
  void chooseBackForDeal(const records::ProgramSettings& s, const QDate& today,
                         game::RandomSource& random);
  int backIndex() const { return m_backIndex; }
  void setBackIndex(int index);

  // Drawing at the top-left corner (x, y). `code` is a card's two
  // Windows-1251 bytes, "##" (an empty place: an outline in the small mode),
  // "No" (four corner dots in the small mode) or "--" (nothing).
  void drawCard(QPainter& p, int x, int y, game::CardCode card);
  void drawCard(QPainter& p, int x, int y, std::string_view code);
  void drawCardBack(QPainter& p, int x, int y);

  // The card or the back of the deal as one picture of the card size with
  // transparent corners, as drawCard would paint it (for sprites).
  QImage cardPicture(game::CardCode card);
  QImage backPicture();

  // The Cards tab's sample of a design: the jack of hearts, queen of
  // diamonds, king of clubs and ace of spades at x 0, 63, 126, 189 on a
  // transparent 260x96 picture, small mode; the classic faces when the
  // design's pack cannot be read.
  QImage cardsTabSample(int design) const;

  CardImageMode mode() const { return m_geometry.mode; }
  int cardWidth() const { return m_geometry.width; }
  int cardHeight() const { return m_geometry.height; }
  const CardGeometry& geometry() const { return m_geometry; }
  double scale() const { return m_k; }
  bool narrow() const { return m_narrow; }
  // The design and family actually loaded (after any fallback).
  int loadedDesign() const { return m_design; }
  int loadedFamily() const { return m_family; }
  // Added to the x of the cards in the middle of the table: 0 for wide
  // designs or in the small mode, else 5.
  int tableOffset() const;

  // The kept pictures: faces by deck number 1..25 (69x94 in the small mode,
  // the packs' large PNG otherwise), backs 1..backCount(), suit symbols
  // 0..3 (20x20 small, 40x40 large, transparent outside the symbol).
  const QImage& face(int deckNumber) const;
  const QImage& back(int number) const;
  int backCount() const { return m_backCount; }
  const QImage& suitSymbol(int suit, bool large) const;
  // The background as loaded and as stretched to the window; null for
  // pattern 0.
  const QImage& backgroundPicture() const { return m_backgroundOriginal; }
  const QImage& background() const { return m_background; }

 private:
  bool loadFaces(int design, QString* failedPack);
  bool loadBacks(int family, QString* failedPack);
  void loadClassicFaces();
  void loadClassicBacks();
  const QImage& scaledLarge(const QImage& source, std::array<QImage, 26>& cache, int slot);
  void drawOutline(QPainter& p, int x, int y) const;

  PackLocator m_locator;
  double m_k = 1.0;
  CardGeometry m_geometry;
  bool m_narrow = false;
  int m_design = 0;
  int m_family = 0;
  std::array<QImage, game::kDeckSize + 1> m_faces;  // by deck number
  std::array<QImage, 11> m_backs;                  // 1..10
  int m_backCount = 7;
  std::array<QImage, 4> m_suitsSmall;
  std::array<QImage, 4> m_suitsLarge;
  int m_backIndex = 1;
  QImage m_backgroundOriginal;
  QImage m_background;
  // Large-mode pictures at the card size, made on first use.
  std::array<QImage, 26> m_faceCache;  // by deck number
  std::array<QImage, 26> m_backCache;  // by back number
};

}  // namespace presentation
