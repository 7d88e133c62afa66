// The card faces and backs at the current card size, ready to draw. Faces
// and backs come from the program's resources (":/art/cards/{small,large}/NN.png"
// by deck number, ":/art/backs/{small,large}/N.png" by weekday), which the
// build always compiles in.
//
// Small mode (scale below 1.3): the 69×94 picture inside a 71×96 frame with a
// black outline. Large modes: the large picture resampled to the card size
// with rounded corners of radius round(8k). Owned by the table; GUI thread.
#pragma once

#include <QDate>
#include <QPixmap>

#include <array>

#include "game/cards.h"
#include "presentation/layout.h"

namespace presentation {

inline constexpr int kBackCount = 7;   // the program's own backs
inline constexpr int kMaxBacks = 10;   // a random back family's

class CardImages {
 public:
  CardImages();

  // Rebuilds every picture for a new scale.
  void setScale(double k);
  const CardMetrics& metrics() const { return m_metrics; }

  // The back of the deal: today's weekday (Monday 1 .. Sunday 7), or 7 when
  // one back is always used.
  static int chooseBackForDeal(const QDate& today, bool backFixed);
  // A back that is not held (8..10 without a random family) gives back 1.
  void setBackIndex(int index);
  int backIndex() const { return m_backIndex; }

  // Pictures of the card size with transparent corners; the empty card
  // ("##") gives a null pixmap.
  const QPixmap& face(game::CardCode card) const;
  const QPixmap& back() const;

  // Pictures of another design (a resource pack), already of the card size;
  // they stand until the next setScale. Backs 1..10.
  void setFace(int deckNumber, const QPixmap& picture);
  void setBack(int index, const QPixmap& picture);

 private:
  QPixmap framed(const QImage& picture) const;

  double m_k = 1.0;
  CardMetrics m_metrics;
  std::array<QPixmap, game::kDeckSize + 1> m_faces;  // by deck number
  std::array<QPixmap, kMaxBacks + 1> m_backs;        // 1..10
  int m_backIndex = 1;
  QPixmap m_none;
};

}  // namespace presentation
