// A picture property: a bitmap kept with the bytes of its BMP file, streamed as the
// custom property "Data" (the graphic's class name as a short string, a 32-bit
// byte count, then the BMP file).
#pragma once

#include <functional>
#include <string>

#include "base/persistent.h"
#include "base/stream.h"
#include "ui/bitmap.h"

namespace run::ui {

class TPicture : public TPersistent {
  RUN_CLASS(TPicture)
public:
  // The bitmap, or nullptr while the picture is empty.
  const TBitmap *Bitmap() const { return FBitmap.Empty() ? nullptr : &FBitmap; }
  int Width() const { return FBitmap.Width(); }
  int Height() const { return FBitmap.Height(); }

  // The rest of the stream as a BMP file; "Bitmap image is not valid" leaves the
  // picture as it was.
  void LoadFromStream(TStream &stream);
  void Clear();
  void Assign(const TPersistent &source) override;

  // Called after every change.
  std::function<void()> OnChange;

private:
  friend struct TPictureStreaming;
  void SetBmp(std::string bytes);

  std::string FBmp;
  TBitmap FBitmap;
};

} // namespace run::ui
