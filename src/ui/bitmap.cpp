#include "ui/bitmap.h"

#include <climits>
#include <memory>

#include "base/exception.h"
#include "ui/stb_image_bmp.h"

namespace run::ui {

TBitmap::TBitmap(int width, int height, TColor fill)
    : FWidth(width), FHeight(height),
      FPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ColorToRGB(fill)) {}

TBitmap TBitmap::FromBmp(const void *data, std::size_t size) {
  const auto *bytes = static_cast<const unsigned char *>(data);
  const Exception invalid("Bitmap image is not valid");
  if (size > INT_MAX) throw invalid;
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels)) throw invalid;
  // A picture needs at least one bit of data per pixel; a header that promises more
  // than the file holds would only make the reader allocate for nothing.
  if (width <= 0 || height <= 0 || static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 8 > size)
    throw invalid;
  const std::unique_ptr<unsigned char, void (*)(void *)> pixels(
      stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 3), stbi_image_free);
  if (!pixels) throw invalid;
  TBitmap bitmap(width, height, clBlack);
  const unsigned char *p = pixels.get();
  for (TColor &color : bitmap.FPixels) {
    color = TColor{p[0]} | TColor{p[1]} << 8 | TColor{p[2]} << 16;
    p += 3;
  }
  return bitmap;
}

} // namespace run::ui
