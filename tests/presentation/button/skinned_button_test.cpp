/*
 * Widget tests for SkinnedButton. Each case builds a button inside a 400x200 parent, changes one
 * setting, renders it with grab() and checks chosen pixels against ButtonGradient, RecolourPixel
 * or the skin pictures themselves. Cases that need keyboard focus or real mouse delivery show the
 * window first and wait until it is exposed; the rest rely on grab() painting a widget that was
 * never shown. Signals are observed either with QSignalSpy or with a direct connection.
 */
#include "presentation/button/skinned_button.h"

#include <QFont>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace presentation {
namespace {

// A button on a plain parent window, shown so that focus and mouse work.
class ButtonTest : public ::testing::Test {
 protected:
  // The parent owns the button, so destroying m_window in teardown also deletes m_button; the raw
  // pointer must not outlive the fixture.
  void SetUp() override {
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 200);
    m_button = new SkinnedButton(m_window.get());
    m_button->move(20, 20);
  }

  // Converting to ARGB32 makes pixel() return real alpha, so results compare directly with the
  // fully opaque QRgb tables.
  QImage face() { return m_button->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

  std::unique_ptr<QWidget> m_window;
  SkinnedButton* m_button = nullptr;
};

TEST_F(ButtonTest, StartsAsAHundredByThirtyRedButton) {
  EXPECT_EQ(m_button->size(), QSize(100, 30));
  EXPECT_EQ(m_button->scheme(), ButtonScheme::Red);
  EXPECT_EQ(m_button->lightening(), 0);
  EXPECT_TRUE(m_button->focusMark());
  EXPECT_FALSE(m_button->newSkin());
}

TEST_F(ButtonTest, ClassicThirtyPixelMiddleIsTheExactTable) {
  m_button->resize(120, 30);
  const QImage img = face();
  const std::vector<QRgb>& table = ButtonGradient(30);
  // In a 120-wide button the 8-wide caps and the free last column leave columns 8 to 110 for the
  // middle, so these probes hit both middle edges and its centre.
  for (int x : {8, 60, 110}) {
    for (int y = 0; y < 29; ++y) EXPECT_EQ(img.pixel(x, y), table[y]) << x << "," << y;
  }
  // The skin is one pixel shorter than the button.
  EXPECT_EQ(qAlpha(img.pixel(60, 29)), 0);
}

TEST_F(ButtonTest, SchemesAndLighteningRecolourTheWholeSkin) {
  // Line 27 of the 30-pixel table is #EE0000; its recoloured value shows in
  // the middle (drawn from the table, or from the middle picture for the Cards scheme).
  // The caps are their pictures through the same recolouring.
  const QImage left = QImage(QStringLiteral(":/art/skin/R29_L.png")).convertToFormat(QImage::Format_ARGB32);
  const QImage right = QImage(QStringLiteral(":/art/skin/R29_R.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(left.isNull());
  ASSERT_FALSE(right.isNull());
  // Worked expectations: Orange gives 0.4 × 238 = 95.2, so 0x5F; Cards gives 0.7 × 238 = 166.6, so
  // 0xA7; Red at 50 % gives 238 + 17 × 0.5 = 246.5, which rounds to the even 246, 0xF6.
  const std::vector<std::tuple<ButtonScheme, int, QRgb>> cases = {
      {ButtonScheme::Red, 0, 0xEE0000},    {ButtonScheme::Green, 0, 0x00EE00},
      {ButtonScheme::Blue, 0, 0x00EEEE},   {ButtonScheme::Navy, 0, 0x0000EE},
      {ButtonScheme::Yellow, 0, 0xEEEE00}, {ButtonScheme::Violet, 0, 0xEE00EE},
      {ButtonScheme::Orange, 0, 0xEE5F00},  {ButtonScheme::Cards, 0, 0xA700EE},
      {ButtonScheme::Red, 50, 0xF68080},   {ButtonScheme::Navy, 100, 0xFFFFFF},
  };
  for (const auto& [scheme, light, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(scheme));
    m_button->setScheme(scheme);
    m_button->setLightening(light);
    const QImage img = face();
    EXPECT_EQ(img.pixel(50, 27) & 0xFFFFFF, expected);
    // The 8-wide right cap ends at column 98 of the 100-wide button, so cap picture column x
    // appears at 91 + x.
    for (int y : {5, 20}) {
      for (int x : {3, 6}) {
        EXPECT_EQ(img.pixel(x, y), RecolourPixel(left.pixel(x, y), scheme, light, false))
            << "left cap " << x << "," << y;
        EXPECT_EQ(img.pixel(91 + x, y), RecolourPixel(right.pixel(x, y), scheme, light, false))
            << "right cap " << x << "," << y;
      }
    }
  }
}

TEST_F(ButtonTest, NonStandardHeightResamplesTheNextSkinSet) {
  // 40 pixels: the 44-pixel set, 39 pixels high, caps 12 wide.
  m_button->resize(100, 40);
  const QImage img = face();
  // Row 38 is the last skin row of a 40-pixel button, and row 39 stays free.
  EXPECT_GT(qAlpha(img.pixel(50, 38)), 200);
  EXPECT_EQ(qAlpha(img.pixel(50, 39)), 0);
  // The right cap ends at W - 2: the last column stays free for the pressed
  // offset.
  EXPECT_GT(qAlpha(img.pixel(98, 20)), 200);
  EXPECT_EQ(qAlpha(img.pixel(99, 20)), 0);
  // The left cap is 12 wide: its rounded corner is transparent, and column 12
  // already belongs to the (opaque) middle.
  EXPECT_LT(qAlpha(img.pixel(0, 0)), 60);
  EXPECT_EQ(qAlpha(img.pixel(12, 0)), 255);
}

TEST_F(ButtonTest, PressedButtonMovesOnePixelRightAndDown) {
  m_button->setText(QStringLiteral("Ok"));
  const QImage up = face();
  m_button->setDown(true);
  const QImage down = face();
  // Row 0 and column 0 of the pressed face have no source pixel, so only the interior is compared;
  // ASSERT stops at the first mismatch rather than reporting thousands.
  for (int y = 1; y < 29; ++y)
    for (int x = 1; x < 99; ++x) ASSERT_EQ(down.pixel(x, y), up.pixel(x - 1, y - 1)) << x << "," << y;
}

TEST_F(ButtonTest, FocusMarkAppearsOnlyWithFocusAndWhenSwitchedOn) {
  const QRgb frame = 0xFFFFC8C8u;
  // Before the window is shown the button cannot hold focus, so no frame is drawn.
  EXPECT_NE(face().pixel(50, 4), frame);
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  m_button->setFocus();
  ASSERT_TRUE(m_button->hasFocus());
  EXPECT_EQ(face().pixel(50, 4), frame) << "top edge of the rounded frame inset (7, 4)";
  m_button->setFocusMark(false);
  EXPECT_NE(face().pixel(50, 4), frame);

  // The new skin marks focus with two dots at the inner edges of the caps.
  m_button->setFocusMark(true);
  m_button->setNewSkin(true);
  const QImage img = face();
  // At 30 pixels the dots are 4 across and inset 10, so column 12 lies in the left dot and column
  // 88 in the mirrored right one; yellow is the Red scheme's new-skin dot colour.
  EXPECT_EQ(img.pixel(12, 14), 0xFFFFFF00u);
  EXPECT_EQ(img.pixel(100 - 12, 14), 0xFFFFFF00u);
}

TEST_F(ButtonTest, NewSkinStretchesItsOwnMiddle) {
  m_button->setNewSkin(true);
  const QImage mid(QStringLiteral(":/art/skin/Q29_2.png"));
  ASSERT_FALSE(mid.isNull());
  const QImage img = face();
  // The middle picture is compared without recolouring, under the default Red scheme and zero
  // lightening.
  for (int y = 0; y < 29; ++y) EXPECT_EQ(img.pixel(50, y), mid.pixel(0, y)) << y;
}

TEST_F(ButtonTest, TextColourFollowsHoverAndDisabledState) {
  QFont f = m_button->font();
  f.setPixelSize(20);
  f.setBold(true);
  m_button->setFont(f);
  m_button->setText(QStringLiteral("MMMM"));
  m_button->setPlainTextColour(Qt::white);
  m_button->setHoverColour(QColor(0x00, 0xFF, 0xFF));
  m_button->setHoverHighlight(true);
  // Counts only pixels of exactly one RGB, so anti-aliased edges are ignored; the 20-pixel bold
  // text still has far more solid pixels than the threshold of 20.
  auto count = [&](QRgb colour) {
    const QImage img = face();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == colour;
    return n;
  };
  EXPECT_GT(count(0xFFFFFF), 20);
  EXPECT_EQ(count(0x00FFFF), 0);

  QSignalSpy entered(m_button, &SkinnedButton::mouseEntered);
  QSignalSpy left(m_button, &SkinnedButton::mouseLeft);
  // The event goes straight to the button, so the window need not be shown; the three points are
  // the local, window and screen positions.
  QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
  QCoreApplication::sendEvent(m_button, &enter);
  EXPECT_EQ(entered.count(), 1);
  EXPECT_TRUE(m_button->isMouseInside());
  EXPECT_GT(count(0x00FFFF), 20);

  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(m_button, &leave);
  EXPECT_EQ(left.count(), 1);
  EXPECT_FALSE(m_button->isMouseInside());
  EXPECT_EQ(count(0x00FFFF), 0);

  // Disabled text turns 0xC0C0C0 by default, and with greying switched off the plain white colour
  // returns.
  m_button->setEnabled(false);
  EXPECT_GT(count(0xC0C0C0), 20);
  m_button->setGreyWhenDisabled(false);
  EXPECT_EQ(count(0xC0C0C0), 0);
  EXPECT_GT(count(0xFFFFFF), 20);
}

TEST_F(ButtonTest, KeyboardAndMouseActivateIt) {
  m_window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  m_button->setFocus();
  QSignalSpy clicked(m_button, &SkinnedButton::clicked);

  // Space emits clicked before keyClick returns. Return and keypad Enter emit later, so they are
  // awaited with wait(), which succeeds only on a new emission.
  QTest::keyClick(m_button, Qt::Key_Space);
  EXPECT_EQ(clicked.count(), 1);
  QTest::keyClick(m_button, Qt::Key_Return);
  EXPECT_TRUE(clicked.wait(1000));
  EXPECT_EQ(clicked.count(), 2);
  QTest::keyClick(m_button, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(clicked.wait(1000));
  EXPECT_EQ(clicked.count(), 3);

  // Through the window, as the platform delivers them: a double click is a
  // click and a second press, so it clicks twice.
  QWindow* window = m_window->windowHandle();
  const QPoint centre = m_button->geometry().center();
  QTest::mouseClick(window, Qt::LeftButton, {}, centre);
  EXPECT_EQ(clicked.count(), 4);
  QTest::mouseDClick(window, Qt::LeftButton, {}, centre);
  EXPECT_EQ(clicked.count(), 6);

  m_button->setEnabled(false);
  const int before = clicked.count();
  // Sent straight to the disabled button, and no emission may follow.
  QTest::mouseClick(m_button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), before);
}

TEST_F(ButtonTest, HeightSBSetsTheStandardHeights) {
  const std::vector<std::pair<SkinHeight, int>> cases = {
      {SkinHeight::Px45, 45}, {SkinHeight::Px60, 60}, {SkinHeight::Px30, 30}};
  for (const auto& [sb, px] : cases) {
    m_button->setSkinHeight(sb);
    EXPECT_EQ(m_button->height(), px);
    // setSkinHeight also fixes the size hint, so layouts keep the standard height.
    EXPECT_EQ(m_button->sizeHint().height(), px);
    // The middle at the standard height is the table of that height.
    const QImage img = face();
    // Row px − 2 is the last of the px − 1 table rows.
    EXPECT_EQ(img.pixel(50, px - 2), ButtonGradient(px)[px - 2]);
  }
}

TEST_F(ButtonTest, DrawButtonIsRaisedWithTheState) {
  std::vector<SkinnedButton::DrawState> states;
  // A direct connection, so the lambda runs inside the paint of each grab; one grab yields one
  // recorded state.
  QObject::connect(m_button, &SkinnedButton::drawButton,
                   [&](QPainter* p, const QRect& r, SkinnedButton::DrawState s) {
                     EXPECT_NE(p, nullptr);
                     // The rect covers the whole widget, not only the skin, which is one pixel
                     // shorter and narrower.
                     EXPECT_EQ(r, QRect(0, 0, 100, 30));
                     states.push_back(s);
                   });
  face();
  m_button->setDown(true);
  face();
  m_button->setDown(false);
  m_button->setEnabled(false);
  face();
  ASSERT_EQ(states.size(), 3u);
  EXPECT_FALSE(states[0].testFlag(SkinnedButton::DrawFlag::Pressed));
  EXPECT_TRUE(states[1].testFlag(SkinnedButton::DrawFlag::Pressed));
  EXPECT_TRUE(states[2].testFlag(SkinnedButton::DrawFlag::Disabled));
}

TEST_F(ButtonTest, NewButtonsSettingSwitchesAWholeWindow) {
  auto* inner = new QWidget(m_window.get());
  auto* nested = new SkinnedButton(QStringLiteral("Ok"), inner);
  // The whole widget tree under the window is switched, including buttons nested inside plain
  // intermediate widgets.
  SetNewSkinOfButtons(m_window.get(), true);
  EXPECT_TRUE(m_button->newSkin());
  EXPECT_TRUE(nested->newSkin());
  SetNewSkinOfButtons(m_window.get(), false);
  EXPECT_FALSE(m_button->newSkin());
  EXPECT_FALSE(nested->newSkin());
}

}  // namespace
}  // namespace presentation
