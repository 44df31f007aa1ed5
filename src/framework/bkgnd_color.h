// The background brush of the framework's controls.
#pragma once

#include "ui/canvas.h"

namespace run {

// A palette-relative colour (positive, with bit 25 set, as PALETTERGB makes it)
// asks for the nearest colour of the selected palette. The toolkit's canvases hold
// true colours, where that is the colour itself; only a palette device (which no
// backend draws on) would map it further. Any other colour, system colours
// included, becomes the brush colour as it is.
constexpr ui::TColor PaletteRelative = 0x02000000;
void SetBkgndColor(ui::TCanvas& canvas, ui::TColor color);

} // namespace run
