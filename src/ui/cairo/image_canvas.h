// The software canvas of this host: Cairo paints into an RGB image without
// anti-aliasing; the image is written as PNG where a person should look at it.
#pragma once

#include <string>

#include "base/stream.h"
#include "ui/canvas.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace run::ui::cairo {

class TImageCanvas : public TCanvas {
public:
  // A white image.
  TImageCanvas(int width, int height);
  ~TImageCanvas() override;
  TImageCanvas(const TImageCanvas &) = delete;
  TImageCanvas &operator=(const TImageCanvas &) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The 00BBGGRR colour of a pixel inside the image.
  TColor Pixel(int x, int y) const;
  // Writes the image in the PNG format.
  void SaveToPng(TStream &stream) const;

  void FillRect(const TRect &rect) override;
  void Rectangle(const TRect &rect) override;
  void RoundRect(const TRect &rect, int ellipseW, int ellipseH) override;
  void Ellipse(const TRect &rect) override;
  void Polygon(const std::vector<TPoint> &points) override;
  void FillRgn(const TRgn &region) override;
  void FrameRgn(const TRgn &region, int w, int h) override;
  void SelectPalette(const TBitmap &bitmap) override;
  void CopyBitmap(TPoint position, const TBitmap &bitmap, const TRect &source) override;
  void CopyBitmapTransparent(TPoint position, const TBitmap &bitmap, const TRect &source, TColor transparent) override;
  void TextOut(int x, int y, const std::string &text) override;
  int TextWidth(const std::string &text) override;
  int TextHeight(const std::string &text) override;

private:
  // Brush fill and pen frame of a closed shape's region.
  void DrawShape(const TRgn &region);
  void PaintSpans(const TRgn &region, TColor color, bool frame, int w, int h);
  void SetColor(TColor color);
  void SelectFont();
  void CopyPixels(TPoint position, const TBitmap &bitmap, const TRect &source, const TColor *transparent);

  int FWidth;
  int FHeight;
  cairo_surface_t *FSurface;
  cairo_t *FCairo;
};

} // namespace run::ui::cairo
