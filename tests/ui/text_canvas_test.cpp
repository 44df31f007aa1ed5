/*
 * Tests the console text canvas, which turns pixel x positions into character columns of one line.
 * Here 16 pixels reach column 2 and 20 pixels stay in column 2. Later text overwrites earlier
 * text, FillRect blanks the columns it covers, and columns past MaxColumns are cut.
 */
#include "ui/console/text_canvas.h"

#include <gtest/gtest.h>

namespace run::ui::console {
namespace {

TEST(TextCanvas, TextsLandInTheColumnsOfTheirPositions) {
  TTextCanvas canvas;
  canvas.TextOut(16, 0, "child");
  canvas.TextOut(0, 0, "+");
  EXPECT_EQ(canvas.Line(), "+ child");
  canvas.TextOut(20, 0, "ORN");  // overwrites from column 2
  EXPECT_EQ(canvas.Line(), "+ ORNld");
  canvas.FillRect(Bounds(24, 0, 32, 13));  // columns 3 to 6
  EXPECT_EQ(canvas.Line(), "+ O");
  // A negative position lands in column 0 and overwrites the "+".
  canvas.TextOut(-5, 0, "x");
  EXPECT_EQ(canvas.Line(), "x O");
  EXPECT_EQ(canvas.TextWidth("abc"), 3 * TTextCanvas::CharWidth);
}

TEST(TextCanvas, FarPositionsAreCut) {
  TTextCanvas canvas;
  canvas.TextOut(2000000000, 0, "gone");
  // Text that starts two columns before the limit keeps only its first two characters.
  canvas.TextOut((TTextCanvas::MaxColumns - 2) * TTextCanvas::CharWidth, 0, "abcd");
  EXPECT_EQ(canvas.Line().size(), TTextCanvas::MaxColumns);
  EXPECT_EQ(canvas.Line().substr(TTextCanvas::MaxColumns - 2), "ab");
}

} // namespace
} // namespace run::ui::console
