/*
 * Sets a canvas's brush, dropping the top byte from positive palette-relative colours.
 */
#include "framework/bkgnd_color.h"

#include <cstdint>

namespace run {

void SetBkgndColor(ui::TCanvas& canvas, ui::TColor color) {
  const bool paletteRelative = static_cast<std::int32_t>(color) > 0 && (color & PaletteRelative);
  canvas.BrushColor = paletteRelative ? color & 0x00FFFFFF : color;
}

} // namespace run
