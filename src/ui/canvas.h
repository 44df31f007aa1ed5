// The surface that owner-drawn controls paint on; each backend supplies its own.
#pragma once

#include <cstdint>
#include <string>

#include "ui/font.h"
#include "ui/types.h"

namespace run::ui {

// Colours as Windows numbers them: 00BBGGRR, or a system colour.
using TColor = std::uint32_t;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clHighlightText = 0x8000000E;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;

class TCanvas {
public:
  virtual ~TCanvas() = default;

  TFont Font;
  TColor FontColor = clWindowText;
  TColor BrushColor = clWindow;

  // Fills the rectangle with the brush colour.
  virtual void FillRect(const TRect& rect) = 0;
  // Writes an ANSI text with its top left corner at x, y in the font.
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) = 0;
  virtual int TextHeight(const std::string& text) = 0;
};

} // namespace run::ui
