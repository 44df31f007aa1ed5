/*
 * Paints an owner-drawn bitmap button from its draw-item record. It draws a black outline for the
 * default button, then a push frame that shows the pressed state, then the glyph and caption
 * centred together as one block, then a focus rectangle. The glyph is drawn as 2-pixel polylines
 * in a 12-pixel box. Every kind except bkCustom reserves room for a glyph, though only bkOK and
 * bkCancel draw any strokes.
 */
#include "ui/win32/button_face.h"

#include <vector>

#include "platform/win32/wide.h"
#include "ui/win32/gdi_font.h"

namespace run::ui::win32 {

namespace {
constexpr int GlyphSize = 12;
constexpr int GlyphGap = 4;

// Lines through the points, in the glyph's box with its top left at (x, y).
void GlyphLines(HDC dc, int x, int y, COLORREF color, const std::vector<std::vector<POINT>>& strokes) {
  HPEN pen = ::CreatePen(PS_SOLID, 2, color);
  HGDIOBJ old = ::SelectObject(dc, pen);
  // Each stroke is copied by value, so shifting its points by (x, y) leaves the caller's
  // coordinates untouched.
  for (std::vector<POINT> stroke : strokes) {
    for (POINT& point : stroke) {
      point.x += x;
      point.y += y;
    }
    ::Polyline(dc, stroke.data(), static_cast<int>(stroke.size()));
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void DrawGlyph(HDC dc, TBitBtnKind kind, int x, int y, bool enabled) {
  if (kind == bkOK)
    GlyphLines(dc, x, y, enabled ? RGB(0, 128, 0) : ::GetSysColor(COLOR_GRAYTEXT), {{{1, 6}, {4, 10}, {11, 1}}});
  else if (kind == bkCancel)
    GlyphLines(dc, x, y, enabled ? RGB(192, 0, 0) : ::GetSysColor(COLOR_GRAYTEXT),
               {{{2, 1}, {10, 10}}, {{10, 1}, {2, 10}}});
}
} // namespace

void DrawButtonFace(const TBitBtn& button, const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  // The default button gives up one pixel on each side to its black outline, so the frame, the
  // centring and the focus rectangle all use the smaller rectangle.
  if (button.Default) {
    ::FrameRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::InflateRect(&rect, -1, -1);
  }
  ::DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

  const std::wstring caption = platform::win32::Wide(button.Caption());
  HGDIOBJ oldFont = ::SelectObject(dc, GdiFont(button.Font()));
  SIZE text{};
  ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
  const bool glyph = button.Kind() != bkCustom;
  const int width = static_cast<int>(text.cx) + (glyph ? GlyphSize + GlyphGap : 0);
  const int shift = pushed ? 1 : 0;
  // Example: a 50-pixel caption with a glyph gives a width of 66. In a rectangle from 0 to 100, x
  // starts at 17 (18 when pushed), the glyph covers 17 to 29 and the text starts at 33.
  int x = (rect.left + rect.right - width) / 2 + shift;
  const int middle = (rect.top + rect.bottom) / 2 + shift;
  if (glyph) {
    DrawGlyph(dc, button.Kind(), x, middle - GlyphSize / 2, enabled);
    x += GlyphSize + GlyphGap;
  }
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  ::TextOutW(dc, x, middle - static_cast<int>(text.cy) / 2, caption.c_str(), static_cast<int>(caption.size()));
  ::SelectObject(dc, oldFont);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = rect;
    ::InflateRect(&focus, -4, -4);
    ::DrawFocusRect(dc, &focus);
  }
}

} // namespace run::ui::win32
