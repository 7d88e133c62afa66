/*
 * Checks the attention dialog: the rule that sets its width from the widest line, which of its
 * three lines stay visible, how the first and third are styled, that only a web address makes the
 * third line an active link, and that both the OK button and the Escape key finish it exactly
 * once.
 */
#include "presentation/packs/attention_box.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "presentation/button/skinned_button.h"

using namespace presentation;

// Up to a widest line of 279 the width stays 400, but from 280 on it is the widest line plus 70
// (280 gives 350, 500 gives 570), so the width can fall below 400 once that threshold is reached.
TEST(AttentionBox, WidthIsFourHundredOrTheWidestLinePlusMargins) {
  struct Case {
    int widest, width;
  };
  const Case cases[] = {{0, 400}, {200, 400}, {279, 400}, {280, 350}, {300, 370}, {500, 570}};
  for (const Case& c : cases) EXPECT_EQ(AttentionBox::widthFor(c.widest), c.width) << c.widest;
}

TEST(AttentionBox, ShowsItsLinesHidesEmptyOnesAndLinksOnlyWebAddresses) {
  QWidget parent;
  parent.show();
  // A file name on the third line is underlined, yet the link stays inactive, so clicking it must
  // not emit linkOpened.
  AttentionBox* form = ShowMissingPack(&parent, "Can`t find the file", "ZelCards06A.dll");
  EXPECT_EQ(form->windowTitle(), "Attention");
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->line(1)->isVisibleTo(form));
  EXPECT_TRUE(form->line(2)->isVisibleTo(form));  // the blank line stays as a spacer
  EXPECT_EQ(form->line(3)->text(), "ZelCards06A.dll");
  EXPECT_TRUE(form->line(3)->font().underline());
  EXPECT_TRUE(form->line(1)->font().bold());
  EXPECT_EQ(form->line(1)->font().pixelSize(), 20);
  EXPECT_FALSE(form->linkActive());
  QSignalSpy opened(form, &AttentionBox::linkOpened);
  QTest::mouseClick(form->line(3), Qt::LeftButton);
  EXPECT_TRUE(opened.isEmpty());
  form->close();

  // With the second and third texts empty both lines are hidden, and the width falls back to 400.
  AttentionBox two("Only one line", "", "", &parent);
  EXPECT_FALSE(two.line(2)->isVisibleTo(&two));
  EXPECT_FALSE(two.line(3)->isVisibleTo(&two));
  EXPECT_EQ(two.width(), 400);

  AttentionBox web("Please register", "", "https://example.org/register", &parent);
  EXPECT_TRUE(web.linkActive());
}

// Two separate forms, each with its own spy, so the count after Escape cannot include the finish
// caused by the OK click.
TEST(AttentionBox, OkAndEscapeClose) {
  QWidget parent;
  parent.show();
  AttentionBox* form = ShowAttention(&parent, "a", "b", "c");
  QSignalSpy finished(form, &QDialog::finished);
  form->okButton()->click();
  EXPECT_EQ(finished.count(), 1);

  form = ShowAttention(&parent, "a", "b", "c");
  QSignalSpy finished2(form, &QDialog::finished);
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_EQ(finished2.count(), 1);
}
