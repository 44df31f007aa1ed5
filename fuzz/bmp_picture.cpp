// Any bytes read as a BMP picture: either a bitmap of the size the file gives, or
// "Bitmap image is not valid"; never a crash or a read outside the data.
#include <cstdint>
#include <cstdlib>

#include "base/exception.h"
#include "ui/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  try {
    const run::ui::TBitmap bitmap = run::ui::TBitmap::FromBmp(data, size);
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) std::abort();
    (void)bitmap.Pixel(bitmap.Width() - 1, bitmap.Height() - 1);
  } catch (const run::Exception &) {
  }
  return 0;
}
