// The toolkit's canvas on a GDI device context (a window's paint context). Pens
// draw inside the shape as the canvas promises (PS_INSIDEFRAME); regions are
// filled span by span, so GDI paints exactly the pixels the toolkit's region holds.
#pragma once

#include <cstdint>

#include "ui/canvas.h"
#include "ui/win32/gdi_font.h"

namespace run::ui::win32 {

// The header of a top-down 32-bit bitmap of width x height pixels, each pixel the
// bytes blue, green, red and one unused.
BITMAPINFO TopDownBitmapInfo(int width, int height);
// A colour as 00BBGGRR turned into such a pixel, and a pixel back into a colour.
constexpr std::uint32_t SwapRedBlue(std::uint32_t value) {
  return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

class TGdiCanvas : public TCanvas {
public:
  explicit TGdiCanvas(HDC dc) : FDC(dc) {}

  void FillRect(const TRect& rect) override;
  void Rectangle(const TRect& rect) override;
  void RoundRect(const TRect& rect, int ellipseW, int ellipseH) override;
  void Ellipse(const TRect& rect) override;
  void Polygon(const std::vector<TPoint>& points) override;
  void FillRgn(const TRgn& region) override;
  void FrameRgn(const TRgn& region, int w, int h) override;
  void SelectPalette(const TBitmap& bitmap) override;
  void CopyBitmap(TPoint position, const TBitmap& bitmap, const TRect& source) override;
  void CopyBitmapTransparent(TPoint position, const TBitmap& bitmap, const TRect& source, TColor transparent) override;
  void TextOut(int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;

private:
  // Draws a shape with the canvas's pen and brush selected.
  template <class F> void Shape(F&& draw);
  SIZE Extent(const std::string& text);
  void FillSpans(const TRgn& region, bool frame, int w, int h);

  HDC FDC;
};

} // namespace run::ui::win32
