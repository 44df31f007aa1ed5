// Pictures in memory: a grid of colours read from a Windows bitmap (BMP) file.
#pragma once

#include <cstddef>
#include <vector>

#include "ui/canvas.h"

namespace run::ui {

class TBitmap {
public:
  TBitmap() = default;
  TBitmap(int width, int height, TColor fill);
  // A BMP file's bytes; anything else raises "Bitmap image is not valid".
  static TBitmap FromBmp(const void *data, std::size_t size);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FPixels.empty(); }
  // 00BBGGRR colours.
  TColor Pixel(int x, int y) const { return FPixels[Index(x, y)]; }
  void SetPixel(int x, int y, TColor color) { FPixels[Index(x, y)] = color; }

private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(x);
  }
  int FWidth = 0;
  int FHeight = 0;
  std::vector<TColor> FPixels;
};

} // namespace run::ui
