/*
 * Resolves Windows colour numbers to 00BBGGRR values and centres one-line text with the canvas's
 * own measurements.
 */
#include "ui/canvas.h"

#include <array>

namespace run::ui {

TColor ColorToRGB(TColor color) {
  // The Windows standard scheme, by COLOR_ index.
  static constexpr std::array<TColor, 25> SystemColors{
      0xC0C0C0, 0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
      0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080,
      0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xC0C0C0, 0x000000, 0xE1FFFF};
  // A system colour looks up its low-byte index, giving black past the table; any other colour
  // keeps its low 24 bits, which drops the palette-relative flag.
  if (color & 0x80000000u) {
    const TColor index = color & 0xFF;
    return index < SystemColors.size() ? SystemColors[index] : clBlack;
  }
  return color & 0xFFFFFF;
}

void TCanvas::TextCentered(const TRect &rect, const std::string &text) {
  TextOut(rect.Left + (rect.Width() - TextWidth(text)) / 2, rect.Top + (rect.Height() - TextHeight(text)) / 2, text);
}

} // namespace run::ui
