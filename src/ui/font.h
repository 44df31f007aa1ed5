// Fonts of controls and canvases. A control starts with its parent's font.
#pragma once

#include <cstdint>
#include <string>

namespace run::ui {

// Character sets as Windows numbers them.
enum TFontCharset : std::uint8_t { DEFAULT_CHARSET = 1, EASTEUROPE_CHARSET = 238 };

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;  // points
  bool Bold = false;
  TFontCharset Charset = DEFAULT_CHARSET;

  // Character height in pixels at 96 dots per inch, rounded to the nearest point.
  int Height() const { return (Size * 96 + 36) / 72; }
  void SetHeight(int pixels) { Size = (pixels * 72 + 48) / 96; }

  bool operator==(const TFont&) const = default;
};

} // namespace run::ui
