/*
 * Draws onto TImageCanvas and compares the pixels, via PictureOf, with expected pictures or
 * literal text. It covers filled and outlined shapes, both polygon fill modes, region frames, the
 * right and bottom edges of a filled rectangle, bitmap copies with a transparent colour and
 * clipping, centred text drawn without anti-aliasing, system colour mapping, and the rejection of
 * damaged BMP data.
 */
#include "ui/cairo/image_canvas.h"

#include <gtest/gtest.h>

#include <functional>

#include "message_of.h"
#include "ui/bitmap.h"
#include "ui/pixel_picture.h"

namespace run::ui::cairo {
namespace {

using testing::ExpectedPicture;
using testing::PictureOf;

struct TDrawing {
  const char *Name;
  std::function<void(TCanvas &)> Draw;
};

void RedOnBlack(TCanvas &canvas) {
  canvas.BrushColor = clRed;
  canvas.PenColor = clBlack;
}
void OutlineOnly(TCanvas &canvas) {
  canvas.BrushStyle = bsClear;
  canvas.PenColor = clBlue;
}
// The star's edges cross, so star_alternate and star_winding give different pictures in the
// middle.
const std::vector<TPoint> Star{{6, 0}, {9, 11}, {0, 4}, {12, 4}, {3, 11}};

// Each shape filled (red brush, black pen) and outlined (clear brush, blue pen) on
// a 13 x 12 image; the expected pictures were checked pixel by pixel.
const TDrawing Drawings[] = {
    {"rectangle_filled",
     [](TCanvas &c) {
       RedOnBlack(c);
       c.Rectangle({1, 2, 11, 9});
     }},
    {"rectangle_outlined",
     [](TCanvas &c) {
       OutlineOnly(c);
       c.PenWidth = 2;
       c.Rectangle({1, 2, 11, 9});
     }},
    {"round_rect_filled",
     [](TCanvas &c) {
       RedOnBlack(c);
       c.RoundRect({0, 0, 13, 11}, 8, 6);
     }},
    {"round_rect_outlined",
     [](TCanvas &c) {
       OutlineOnly(c);
       c.RoundRect({0, 0, 13, 11}, 8, 6);
     }},
    {"ellipse_filled",
     [](TCanvas &c) {
       RedOnBlack(c);
       c.Ellipse({1, 1, 12, 10});
     }},
    {"ellipse_outlined",
     [](TCanvas &c) {
       OutlineOnly(c);
       c.Ellipse({1, 1, 12, 10});
     }},
    {"polygon_filled",
     [](TCanvas &c) {
       RedOnBlack(c);
       c.Polygon({{1, 1}, {11, 3}, {4, 10}});
     }},
    {"polygon_outlined",
     [](TCanvas &c) {
       OutlineOnly(c);
       c.Polygon({{1, 1}, {11, 3}, {4, 10}});
     }},
    {"star_alternate",
     [](TCanvas &c) {
       RedOnBlack(c);
       // With the pen clear only the fill is drawn.
       c.PenStyle = psClear;
       c.Polygon(Star);
     }},
    {"star_winding",
     [](TCanvas &c) {
       RedOnBlack(c);
       c.PenStyle = psClear;
       c.PolyFillMode = fmWinding;
       c.Polygon(Star);
     }},
    {"region_framed",
     [](TCanvas &c) {
       c.BrushColor = clLime;
       c.FrameRgn(TRgn::Ellipse({0, 0, 13, 12}), 2, 1);
     }},
};

TEST(ImageCanvas, ShapesMatchTheirExpectedPictures) {
  for (const TDrawing &drawing : Drawings) {
    // A new 13 x 12 canvas for each drawing, so no shape shows through into another's picture.
    TImageCanvas canvas(13, 12);
    drawing.Draw(canvas);
    EXPECT_EQ(PictureOf(canvas), ExpectedPicture(drawing.Name)) << drawing.Name;
  }
}

TEST(ImageCanvas, FilledRectangleCoversLeftToRightMinusOne) {
  TImageCanvas canvas(6, 4);
  canvas.BrushColor = clBlack;
  // Right and bottom are left out: {1, 1, 4, 3} fills x 1 to 3 and y 1 to 2.
  canvas.FillRect({1, 1, 4, 3});
  EXPECT_EQ(PictureOf(canvas), "......\n.###..\n.###..\n......\n");
}

TEST(ImageCanvas, CellCopiesLeaveOutTheTransparentColour) {
  // Two 3 x 2 cells side by side: red with a lime corner, blue with a lime corner.
  const std::string bmp = testing::MakeBmp(6, 2,
                                           {clLime, clRed, clRed, clBlue, clBlue, clLime, //
                                            clRed, clRed, clRed, clBlue, clBlue, clBlue});
  const TBitmap bitmap = TBitmap::FromBmp(bmp.data(), bmp.size());
  TImageCanvas canvas(5, 3);
  canvas.BrushColor = clYellow;
  canvas.FillRect({0, 0, 5, 3});
  // A plain copy keeps lime, so the blue cell's lime corner lands at (2, 0). The transparent copy
  // of the red cell to (2, 1) skips its lime corner, leaving the blue already at (2, 1).
  canvas.CopyBitmap({0, 0}, bitmap, {3, 0, 6, 2});
  canvas.CopyBitmapTransparent({2, 1}, bitmap, {0, 0, 3, 2}, clLime);
  EXPECT_EQ(PictureOf(canvas), "bbgyy\n"
                               "bbbrr\n"
                               "yyrrr\n");
  // Parts outside the image or the bitmap are left out.
  canvas.CopyBitmap({-2, 2}, bitmap, {0, 0, 9, 9});
  EXPECT_EQ(PictureOf(canvas), "bbgyy\nbbbrr\nrbbgr\n");
}

TEST(ImageCanvas, TextIsCentredInItsRectangle) {
  TImageCanvas canvas(60, 20);
  canvas.FontColor = clBlack;
  canvas.BrushStyle = bsClear;
  canvas.TextCentered({0, 0, 60, 20}, "Hi");
  int left = 60, right = -1, top = 20, bottom = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (canvas.Pixel(x, y) == clBlack) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no text drawn";
  // The sum of the text's left and right edges is compared with 59, the sum for the exact centre,
  // so the text's midpoint is within 2 pixels of it across and 3 pixels up or down.
  EXPECT_LE(std::abs((left + right) - 59), 4);
  EXPECT_LE(std::abs((top + bottom) - 19), 6);
  for (int y = 0; y < 20; ++y) // no anti-aliasing: only black and white
    for (int x = 0; x < 60; ++x)
      EXPECT_TRUE(canvas.Pixel(x, y) == clBlack || canvas.Pixel(x, y) == clWhite);
}

TEST(ImageCanvas, SystemColoursAreTheStandardScheme) {
  EXPECT_EQ(ColorToRGB(clBtnShadow), clGray);
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(0x02000000 | clRed), clRed); // palette-relative
}

TEST(Bitmap, DamagedFilesAreNotValid) {
  std::string bmp = testing::MakeBmp(4, 4, std::vector<TColor>(16, clRed));
  EXPECT_EQ(TBitmap::FromBmp(bmp.data(), bmp.size()).Pixel(3, 3), clRed);
  // Empty data, a bare signature, a cut header and a wrong signature all give the same message.
  for (const std::string &bad : {std::string(), std::string("BM"), bmp.substr(0, 30), "GIF89a" + bmp}) {
    EXPECT_EQ(testing::MessageOf([&] { TBitmap::FromBmp(bad.data(), bad.size()); }), "Bitmap image is not valid");
  }
  bmp[19] = '\x10'; // 4100 x 4 pixels with the data of 4 x 4
  EXPECT_EQ(testing::MessageOf([&] { TBitmap::FromBmp(bmp.data(), bmp.size()); }), "Bitmap image is not valid");
}

} // namespace
} // namespace run::ui::cairo
