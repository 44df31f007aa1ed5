// The surface that controls paint on; each backend supplies its own. Shapes follow
// the Windows drawing functions: the brush fills the shape's region (ui/region.h),
// the pen draws a frame of its width inside the shape, a filled rectangle covers
// left..right-1 and top..bottom-1, and nothing is anti-aliased.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/font.h"
#include "ui/region.h"
#include "ui/types.h"

namespace run::ui {

class TBitmap;

// Colours as Windows numbers them: 00BBGGRR, a palette-relative colour (bit 25
// set), or a system colour (the high bit set and the COLOR_ index below).
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clHighlightText = 0x8000000E;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clBtnShadow = 0x80000010;

// The 00BBGGRR value of a colour: system colours as in the Windows standard
// scheme, palette-relative colours by their RGB part.
TColor ColorToRGB(TColor color);

enum TPenStyle { psSolid, psClear };
enum TBrushStyle { bsSolid, bsClear };

class TCanvas {
public:
  virtual ~TCanvas() = default;

  TFont Font;
  TColor FontColor = clWindowText;
  TColor BrushColor = clWindow;
  TBrushStyle BrushStyle = bsSolid; // clear: shapes are not filled, texts keep what lies under them
  TColor PenColor = clBlack;
  int PenWidth = 1;
  TPenStyle PenStyle = psSolid;
  TFillMode PolyFillMode = fmAlternate;

  // Fills the rectangle with the brush colour.
  virtual void FillRect(const TRect &rect) = 0;
  virtual void Rectangle(const TRect &rect) = 0;
  virtual void RoundRect(const TRect &rect, int ellipseW, int ellipseH) = 0;
  virtual void Ellipse(const TRect &rect) = 0;
  // The polygon's region in PolyFillMode; the pen draws lines through the vertices.
  virtual void Polygon(const std::vector<TPoint> &points) = 0;
  // Paints the region with the brush; frames it inside with the brush, w columns
  // and h rows wide.
  virtual void FillRgn(const TRgn &region) = 0;
  virtual void FrameRgn(const TRgn &region, int w, int h) = 0;
  // Realises the bitmap's palette in the canvas before its cells are copied.
  virtual void SelectPalette(const TBitmap &bitmap) = 0;
  // Copies the source rectangle of the bitmap with its top left at position;
  // the transparent form leaves out the pixels of that colour.
  virtual void CopyBitmap(TPoint position, const TBitmap &bitmap, const TRect &source) = 0;
  virtual void CopyBitmapTransparent(TPoint position, const TBitmap &bitmap, const TRect &source,
                                     TColor transparent) = 0;
  // Writes an ANSI text with its top left corner at x, y in the font.
  virtual void TextOut(int x, int y, const std::string &text) = 0;
  virtual int TextWidth(const std::string &text) = 0;
  virtual int TextHeight(const std::string &text) = 0;

  // The text on one line, centred in the rectangle both ways.
  void TextCentered(const TRect &rect, const std::string &text);
};

} // namespace run::ui
