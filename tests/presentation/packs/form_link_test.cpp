/*
 * Tests for the attention form: its width rule, how its three lines are shown and styled, when the
 * third line becomes an active link, and that OK and Escape each finish it. ShowMissingPack
 * returns a form that is already visible over a shown parent. The test also builds forms directly
 * from three strings to check how empty lines are treated.
 */
#include "presentation/packs/form_link.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "presentation/button/zel_cards_button.h"

using namespace presentation;

TEST(TFormLink, WidthIsFourHundredOrTheWidestLinePlusMargins) {
  struct Case {
    int widest, width;
  };
  // Below a widest line of 280 the width stays at 400. From 280 on it is the widest line plus 70,
  // so 280 gives 350 and 500 gives 570.
  const Case cases[] = {{0, 400}, {200, 400}, {279, 400}, {280, 350}, {300, 370}, {500, 570}};
  for (const Case& c : cases) EXPECT_EQ(TFormLink::WidthFor(c.widest), c.width) << c.widest;
}

TEST(TFormLink, ShowsItsLinesHidesEmptyOnesAndLinksOnlyWebAddresses) {
  QWidget parent;
  parent.show();
  TFormLink* form = ShowMissingPack(&parent, "Can`t find the file", "ZelCards06A.dll");
  EXPECT_EQ(form->windowTitle(), "Attention");
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->line(1)->isVisibleTo(form));
  EXPECT_TRUE(form->line(2)->isVisibleTo(form));  // the blank line stays as a spacer
  EXPECT_EQ(form->line(3)->text(), "ZelCards06A.dll");
  EXPECT_TRUE(form->line(3)->font().underline());
  EXPECT_TRUE(form->line(1)->font().bold());
  EXPECT_EQ(form->line(1)->font().pixelSize(), 20);
  // A bare file name is underlined but is not an active link, so the click below must emit no
  // linkOpened.
  EXPECT_FALSE(form->linkActive());
  QSignalSpy opened(form, &TFormLink::linkOpened);
  QTest::mouseClick(form->line(3), Qt::LeftButton);
  EXPECT_TRUE(opened.isEmpty());
  form->close();

  // With both the second and third lines empty, both are hidden. This differs from the blank
  // second line above, which stays visible because a third line follows it.
  TFormLink two("Only one line", "", "", &parent);
  EXPECT_FALSE(two.line(2)->isVisibleTo(&two));
  EXPECT_FALSE(two.line(3)->isVisibleTo(&two));
  EXPECT_EQ(two.width(), 400);

  TFormLink web("Please register", "", "https://example.org/register", &parent);
  // Only a web address in the third line makes the link active.
  EXPECT_TRUE(web.linkActive());
}

TEST(TFormLink, OkAndEscapeClose) {
  QWidget parent;
  parent.show();
  TFormLink* form = ShowAttention(&parent, "a", "b", "c");
  QSignalSpy finished(form, &QDialog::finished);
  form->okButton()->click();
  EXPECT_EQ(finished.count(), 1);

  form = ShowAttention(&parent, "a", "b", "c");
  QSignalSpy finished2(form, &QDialog::finished);
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_EQ(finished2.count(), 1);
}
