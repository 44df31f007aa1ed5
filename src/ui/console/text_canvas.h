// A canvas that turns what an owner-drawn cell paints into one line of text: each
// text lands in the character column of its x position (TextWidth counts
// CharWidth pixels a character), later texts overwrite earlier ones, FillRect
// erases, colours, fonts, shapes and pictures are ignored.
#pragma once

#include <string>

#include "ui/canvas.h"

namespace run::ui::console {

class TTextCanvas : public TCanvas {
public:
  static constexpr int CharWidth = 8;
  static constexpr int LineHeight = 13;
  // Texts are cut at this column.
  static constexpr std::size_t MaxColumns = 1024;

  void FillRect(const TRect& rect) override;
  void Rectangle(const TRect&) override {}
  void RoundRect(const TRect&, int, int) override {}
  void Ellipse(const TRect&) override {}
  void Polygon(const std::vector<TPoint>&) override {}
  void FillRgn(const TRgn&) override {}
  void FrameRgn(const TRgn&, int, int) override {}
  void SelectPalette(const TBitmap&) override {}
  void CopyBitmap(TPoint, const TBitmap&, const TRect&) override {}
  void CopyBitmapTransparent(TPoint, const TBitmap&, const TRect&, TColor) override {}
  void TextOut(int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;

  // What has been painted, without trailing blanks (ANSI).
  std::string Line() const;
  void Clear() { FLine.clear(); }

private:
  std::string FLine;
};

} // namespace run::ui::console
