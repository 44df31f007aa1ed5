// The toolkit's canvas on GDI, painting into a bitmap in memory: regions cover
// exactly the pixels the toolkit's region holds (what is drawn is what answers a
// click), bitmaps keep their colours, and the transparent copy leaves out its key.
#include <gtest/gtest.h>

#include "ui/bitmap.h"
#include "ui/win32/gdi_canvas.h"

namespace run::ui::win32 {
namespace {

// The side of the square picture in pixels. Each 32-bit row is Size entries long, so pixel (x, y)
// is FBits[y * Size + x].
constexpr int Size = 40;

// A white 32-bit picture in a memory device context.
class MemoryPicture {
public:
  MemoryPicture() {
    const BITMAPINFO info = TopDownBitmapInfo(Size, Size);
    FDC = ::CreateCompatibleDC(nullptr);
    // CreateDIBSection stores the address of the pixel memory in FBits; the loop below writes
    // through that pointer.
    FBitmap = ::CreateDIBSection(FDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
    // The old object is kept so that the destructor can select it back before deleting the bitmap,
    // because a bitmap selected into a DC cannot be deleted.
    FOld = ::SelectObject(FDC, FBitmap);
    for (int i = 0; i < Size * Size; ++i) FBits[i] = 0xFFFFFF;
  }
  // Copying is disabled, so each DC and bitmap is freed exactly once.
  MemoryPicture(const MemoryPicture&) = delete;
  MemoryPicture& operator=(const MemoryPicture&) = delete;
  ~MemoryPicture() {
    ::SelectObject(FDC, FOld);
    ::DeleteObject(FBitmap);
    ::DeleteDC(FDC);
  }
  HDC DC() const { return FDC; }
  // 00BBGGRR, as the toolkit names colours.
  TColor Pixel(int x, int y) {
    ::GdiFlush();
    // GdiFlush finishes any batched drawing before the memory is read. The swap turns the stored
    // order into the toolkit's 00BBGGRR.
    return SwapRedBlue(FBits[y * Size + x]);
  }

private:
  HDC FDC;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
  std::uint32_t* FBits = nullptr;
};

TEST(GdiCanvas, RegionsPaintExactlyTheirPixels) {
  const struct {
    const char* Name;
    TRgn Region;
  } cases[] = {
      {"rectangle", TRgn::Rect({3, 4, 20, 9})},
      {"rounded rectangle", TRgn::RoundRect({2, 2, 37, 30}, 12, 9)},
      {"ellipse", TRgn::Ellipse({5, 1, 34, 38})},
      {"polygon, alternate", TRgn::Polygon({{2, 2}, {37, 10}, {5, 36}, {30, 30}}, fmAlternate)},
  };
  for (const auto& c : cases) {
    // Each case gets a new white picture, so an earlier region's red is not counted.
    MemoryPicture picture;
    TGdiCanvas canvas(picture.DC());
    canvas.BrushColor = clRed;
    canvas.FillRgn(c.Region);
    int wrong = 0;
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x)
        if ((picture.Pixel(x, y) == clRed) != c.Region.Contains(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0) << c.Name;
  }
}

TEST(GdiCanvas, FilledRectangleCoversLeftToRightLessOne) {
  MemoryPicture picture;
  TGdiCanvas canvas(picture.DC());
  canvas.BrushColor = clBlue;
  // The right and bottom edges are excluded. {10, 10, 12, 13} paints x 10 to 11 and y 10 to 12, so
  // (12, 12) and (11, 13) stay white.
  canvas.FillRect({10, 10, 12, 13});
  EXPECT_EQ(picture.Pixel(10, 10), clBlue);
  EXPECT_EQ(picture.Pixel(11, 12), clBlue);
  EXPECT_EQ(picture.Pixel(12, 12), clWhite);
  EXPECT_EQ(picture.Pixel(11, 13), clWhite);
}

TEST(GdiCanvas, BitmapsKeepTheirColoursAndTheTransparentCopyLeavesOutItsKey) {
  TBitmap bitmap(3, 2, clLime);
  bitmap.SetPixel(0, 0, clRed);
  bitmap.SetPixel(2, 1, 0x123456);
  MemoryPicture picture;
  TGdiCanvas canvas(picture.DC());
  canvas.CopyBitmap({5, 6}, bitmap, {0, 0, 3, 2});
  EXPECT_EQ(picture.Pixel(5, 6), clRed);
  EXPECT_EQ(picture.Pixel(6, 6), clLime);
  // The three bytes of 0x123456 differ, so a swap of red and blue would read 0x563412 and fail.
  EXPECT_EQ(picture.Pixel(7, 7), 0x123456u);
  EXPECT_EQ(picture.Pixel(8, 7), clWhite);

  // Every lime pixel of the bitmap is skipped. (1, 0) is lime, so its target (21, 20) keeps the
  // picture's white.
  canvas.CopyBitmapTransparent({20, 20}, bitmap, {0, 0, 3, 2}, clLime);
  EXPECT_EQ(picture.Pixel(20, 20), clRed);
  EXPECT_EQ(picture.Pixel(21, 20), clWhite);
  EXPECT_EQ(picture.Pixel(22, 21), 0x123456u);
}

TEST(GdiCanvas, TextIsMeasuredAndDrawnInTheCanvasFont) {
  MemoryPicture picture;
  TGdiCanvas canvas(picture.DC());
  const int normal = canvas.TextWidth("Dictionaries");
  canvas.Font.Bold = true;
  canvas.Font.SetHeight(16);
  // A bold face 16 pixels high must measure wider than the default font.
  EXPECT_GT(canvas.TextWidth("Dictionaries"), normal);
  EXPECT_GE(canvas.TextHeight("D"), 16);
  canvas.FontColor = clBlack;
  canvas.BrushStyle = bsClear;
  canvas.TextOut(2, 2, "\xC8");  // "Č" of code page 1250
  int ink = 0;
  // Counts non-white pixels in the 20-by-20 corner where the character was drawn; more than 5
  // shows that a glyph was painted.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ink += picture.Pixel(x, y) != clWhite;
  EXPECT_GT(ink, 5);
}

} // namespace
} // namespace run::ui::win32
