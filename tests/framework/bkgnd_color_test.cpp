#include "framework/bkgnd_color.h"

#include <gtest/gtest.h>

#include "ui/console/text_canvas.h"

namespace run {
namespace {

TEST(SetBkgndColor, PaletteRelativeColoursResolveToTheirRgb) {
  const std::pair<ui::TColor, ui::TColor> cases[] = {
      {0x02336699, 0x00336699},          // PALETTERGB(0x99, 0x66, 0x33)
      {0x00336699, 0x00336699},          // a plain colour
      {ui::clWindow, ui::clWindow},      // a system colour (negative) is no palette colour
      {0x82000005, 0x82000005},
      {0x01000003, 0x01000003},          // a palette index is no palette-relative colour
  };
  for (const auto& [color, brush] : cases) {
    ui::console::TTextCanvas canvas;
    SetBkgndColor(canvas, color);
    EXPECT_EQ(canvas.BrushColor, brush) << std::hex << color;
  }
}

} // namespace
} // namespace run
