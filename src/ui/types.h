// The small value types of the GUI toolkit: rectangles, modal results, the
// enumerations of control settings and window messages.
#pragma once

#include <cstdint>

namespace run::ui {

// Pixels; Right and Bottom lie just outside the rectangle.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

inline TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// The result with which a modal form was closed; mrNone while it is open.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

// How a control is placed inside its parent's client area.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

enum TBorderIcon : std::uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = std::uint8_t;  // a set of TBorderIcon bits

enum TPosition { poDesigned, poScreenCenter };

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A window message: posted messages reach the form's Dispatch through the
// backend's message loop, performed ones at once.
struct TMessage {
  unsigned Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

} // namespace run::ui
