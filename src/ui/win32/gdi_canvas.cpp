/*
 * Implements the toolkit canvas on a device context it does not own. Each call builds its pen,
 * brush or font from the canvas's current properties and selects them through TSelected guards,
 * which restore the previous objects when the call returns. Plain fills and region rows use
 * ExtTextOutW's opaque background instead of a brush. Bitmaps are copied either as one top-down
 * 32-bit block or, with a transparent key, one pixel at a time.
 */
#include "ui/win32/gdi_canvas.h"

#include "platform/win32/wide.h"
#include "ui/bitmap.h"

namespace run::ui::win32 {

namespace {
COLORREF Rgb(TColor color) { return ColorToRGB(color); }  // 00BBGGRR is a COLORREF

// A GDI object selected into the context for the lifetime of the guard, then deleted.
class TSelected {
public:
  TSelected(HDC dc, HGDIOBJ object, bool owned) : FDC(dc), FObject(object), FOwned(owned) {
    FOld = ::SelectObject(dc, object);
  }
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;
  // The old object is selected back before an owned object is deleted, because GDI cannot delete
  // an object still selected into a context. Stock objects and cached fonts are passed as not
  // owned.
  ~TSelected() {
    ::SelectObject(FDC, FOld);
    if (FOwned) ::DeleteObject(FObject);
  }

private:
  HDC FDC;
  HGDIOBJ FObject;
  HGDIOBJ FOld;
  bool FOwned;
};

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  // ETO_OPAQUE with no text fills the rectangle with the background colour, so no brush is needed;
  // the right and bottom edges are exclusive.
  const RECT rect{left, top, right, bottom};
  ::SetBkColor(dc, color);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}
} // namespace

BITMAPINFO TopDownBitmapInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows top-down, so the first row in memory is the top of the image.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void TGdiCanvas::FillRect(const TRect& rect) {
  // A clear brush fills nothing; the pen plays no part here.
  if (BrushStyle == bsClear) return;
  FillBox(FDC, rect.Left, rect.Top, rect.Right, rect.Bottom, Rgb(BrushColor));
}

template <class F> void TGdiCanvas::Shape(F&& draw) {
  // Clear styles use stock null objects, which the guards leave undeleted. The guards unwind brush
  // first, after draw returns or throws.
  HGDIOBJ pen = PenStyle == psClear ? ::GetStockObject(NULL_PEN)
                                    : ::CreatePen(PS_INSIDEFRAME, PenWidth, Rgb(PenColor));
  HGDIOBJ brush = BrushStyle == bsClear ? ::GetStockObject(NULL_BRUSH) : ::CreateSolidBrush(Rgb(BrushColor));
  TSelected selectedPen(FDC, pen, PenStyle != psClear);
  TSelected selectedBrush(FDC, brush, BrushStyle != bsClear);
  draw();
}

void TGdiCanvas::Rectangle(const TRect& rect) {
  Shape([&] { ::Rectangle(FDC, rect.Left, rect.Top, rect.Right, rect.Bottom); });
}

void TGdiCanvas::RoundRect(const TRect& rect, int ellipseW, int ellipseH) {
  Shape([&] { ::RoundRect(FDC, rect.Left, rect.Top, rect.Right, rect.Bottom, ellipseW, ellipseH); });
}

void TGdiCanvas::Ellipse(const TRect& rect) {
  Shape([&] { ::Ellipse(FDC, rect.Left, rect.Top, rect.Right, rect.Bottom); });
}

void TGdiCanvas::Polygon(const std::vector<TPoint>& points) {
  std::vector<POINT> vertices;
  for (const TPoint& point : points) vertices.push_back(POINT{point.X, point.Y});
  ::SetPolyFillMode(FDC, PolyFillMode == fmWinding ? WINDING : ALTERNATE);
  Shape([&] { ::Polygon(FDC, vertices.data(), static_cast<int>(vertices.size())); });
}

void TGdiCanvas::FillSpans(const TRgn& region, bool frame, int w, int h) {
  const TRect box = region.Box();
  const COLORREF color = Rgb(BrushColor);
  // Every row of the region's box is painted as one-pixel-high runs from first up to, but not
  // including, second. For FillRgn, w and h are 0 and unused.
  for (int y = box.Top; y < box.Bottom; ++y)
    for (const TRgn::TSpan& span : frame ? region.FrameSpans(y, w, h) : region.RowSpans(y))
      FillBox(FDC, span.first, y, span.second, y + 1, color);
}

void TGdiCanvas::FillRgn(const TRgn& region) { FillSpans(region, false, 0, 0); }

void TGdiCanvas::FrameRgn(const TRgn& region, int w, int h) { FillSpans(region, true, w, h); }

void TGdiCanvas::SelectPalette(const TBitmap& /*bitmap*/) {
  // The screen has true colour: bitmaps carry their colours, no palette to realise.
}

void TGdiCanvas::CopyBitmap(TPoint position, const TBitmap& bitmap, const TRect& source) {
  const int width = source.Width();
  const int height = source.Height();
  if (width <= 0 || height <= 0) return;
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // SwapRedBlue puts each pixel into the blue, green, red byte order of the DIB. For example,
  // 0x0000FF becomes 0x00FF0000, stored as bytes 00 00 FF 00.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bits[static_cast<std::size_t>(y * width + x)] = SwapRedBlue(bitmap.Pixel(source.Left + x, source.Top + y));
  const BITMAPINFO info = TopDownBitmapInfo(width, height);
  ::SetDIBitsToDevice(FDC, position.X, position.Y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
}

void TGdiCanvas::CopyBitmapTransparent(TPoint position, const TBitmap& bitmap, const TRect& source,
                                       TColor transparent) {
  const TColor key = Rgb(transparent);
  // Pixels equal to the key are skipped; every other pixel is set on its own with SetPixelV.
  for (int y = source.Top; y < source.Bottom; ++y)
    for (int x = source.Left; x < source.Right; ++x)
      if (bitmap.Pixel(x, y) != key)
        ::SetPixelV(FDC, position.X + x - source.Left, position.Y + y - source.Top, bitmap.Pixel(x, y));
}

void TGdiCanvas::TextOut(int x, int y, const std::string& text) {
  const std::wstring wide = platform::win32::Wide(text);
  // The cached font is selected without ownership and restored on return; the text colour and
  // background mode and colour stay set on the context.
  TSelected font(FDC, GdiFont(Font), false);
  ::SetTextColor(FDC, Rgb(FontColor));
  ::SetBkMode(FDC, BrushStyle == bsClear ? TRANSPARENT : OPAQUE);
  ::SetBkColor(FDC, Rgb(BrushColor));
  ::TextOutW(FDC, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

SIZE TGdiCanvas::Extent(const std::string& text) {
  const std::wstring wide = platform::win32::Wide(text);
  TSelected font(FDC, GdiFont(Font), false);
  SIZE size{};
  ::GetTextExtentPoint32W(FDC, wide.c_str(), static_cast<int>(wide.size()), &size);
  return size;
}

// TextWidth and TextHeight each measure the text separately through Extent.
int TGdiCanvas::TextWidth(const std::string& text) { return Extent(text).cx; }

int TGdiCanvas::TextHeight(const std::string& text) { return Extent(text).cy; }

} // namespace run::ui::win32
