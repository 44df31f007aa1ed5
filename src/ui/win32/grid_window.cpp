/*
 * Runs the window class of draw grids. The first row shown lives in the window's extra bytes.
 * SetTopRow clamps it, updates the scroll bar and repaints, and Paint shifts the viewport so the
 * grid draws each cell at its own position. Mouse, key, character, wheel and scroll messages
 * become top-row changes or the grid's current cell, Click and KeyPress. Exceptions from click,
 * key and character handling are shown rather than passed out of the window procedure.
 */
#include "ui/win32/grid_window.h"

#include <algorithm>

#include "base/error_display.h"
#include "ui/win32/control_windows.h"
#include "ui/win32/gdi_canvas.h"

namespace run::ui::win32 {

const wchar_t* const GridClassName = L"RunToolkitGrid";

namespace {

// At least 1, so the divisions by the pitch never divide by zero.
int RowPitch(const TDrawGrid& grid) { return std::max(1, grid.DefaultRowHeight + grid.GridLineWidth); }

int TopRow(HWND window) { return static_cast<int>(::GetWindowLongPtrW(window, 0)); }

int VisibleRows(const TDrawGrid& grid, HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  // Only whole rows count, and at least one: a 100-pixel client with a 21-pixel pitch shows 4.
  return std::max(1, static_cast<int>(client.bottom) / RowPitch(grid));
}

// Scrolls so that top is the first row shown, within the rows there are.
void SetTopRow(TDrawGrid& grid, HWND window, int top) {
  const int visible = VisibleRows(grid, window);
  // Example: 10 rows with 4 visible allow top rows 0 to 6; with fewer rows than fit, top is 0.
  top = std::clamp(top, 0, std::max(0, grid.RowCount() - visible));
  ::SetWindowLongPtrW(window, 0, top);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  // SIF_DISABLENOSCROLL keeps the bar shown but disabled when all rows fit.
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = std::max(0, grid.RowCount() - 1);
  info.nPage = static_cast<UINT>(visible);
  info.nPos = top;
  ::SetScrollInfo(window, SB_VERT, &info, TRUE);
  ::InvalidateRect(window, nullptr, TRUE);
}

void Paint(TDrawGrid& grid, HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  TGdiCanvas canvas(dc);
  canvas.Font = grid.Font();
  canvas.BrushColor = clWindow;
  canvas.FillRect(Bounds(0, 0, client.right, client.bottom));
  const int top = TopRow(window);
  // Cells are drawn where the grid places them with every row on screen; the
  // origin moves the first row shown to the top.
  ::SetViewportOrgEx(dc, 0, -top * RowPitch(grid), nullptr);
  // One row beyond the whole visible ones covers the partly shown row at the bottom.
  const int last = std::min(grid.RowCount(), top + VisibleRows(grid, window) + 1);
  for (int row = top; row < last; ++row)
    for (int col = 0; col < grid.ColCount(); ++col) {
      // Canvas state is reset before each cell, so one cell's colours or font do not carry into
      // the next.
      canvas.Font = grid.Font();
      canvas.BrushColor = clWindow;
      canvas.BrushStyle = bsSolid;
      canvas.FontColor = clWindowText;
      grid.DrawCell(canvas, col, row);
    }
  // The owner draws the cells; the grid marks the current one while it has the focus.
  if (::GetFocus() == window && grid.Row() >= top && grid.Row() < last && grid.Col() >= 0) {
    const TRect cell = grid.CellRect(grid.Col(), grid.Row());
    // The cell rectangle is in grid coordinates, matching the shifted viewport; its right edge is
    // cut at the client width.
    const RECT focus{cell.Left, cell.Top, std::min<LONG>(client.right, cell.Right), cell.Bottom};
    ::DrawFocusRect(dc, &focus);
  }
  ::EndPaint(window, &paint);
}

void Guarded(void (*handler)(TDrawGrid&, HWND, WPARAM, LPARAM), TDrawGrid& grid, HWND window, WPARAM w, LPARAM l) {
  try {
    handler(grid, window, w, l);
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void MouseDown(TDrawGrid& grid, HWND window, WPARAM, LPARAM lParam) {
  ::SetFocus(window);
  // HIWORD is cast to short to keep the coordinate signed. Example: top 5, y 45 and pitch 20 give
  // row 7.
  const int row = TopRow(window) + static_cast<short>(HIWORD(lParam)) / RowPitch(grid);
  if (row >= grid.RowCount()) return;
  int x = static_cast<short>(LOWORD(lParam));
  int col = 0;
  // The last column takes every x beyond the others. Example: widths 50 and 60 with a 1-pixel line
  // put x = 70 in column 1.
  while (col < grid.ColCount() - 1 && x >= grid.ColWidth(col) + grid.GridLineWidth)
    x -= grid.ColWidth(col++) + grid.GridLineWidth;
  grid.SetRow(row);
  grid.SetCol(col);
  grid.Click();
}

void KeyDown(TDrawGrid& grid, HWND window, WPARAM key, LPARAM) {
  const int page = VisibleRows(grid, window);
  int row = grid.Row();
  switch (key) {
  case VK_UP: row -= 1; break;
  case VK_DOWN: row += 1; break;
  case VK_PRIOR: row -= page; break;
  case VK_NEXT: row += page; break;
  case VK_HOME: row = 0; break;
  case VK_END: row = grid.RowCount() - 1; break;
  default: return;
  }
  // Keys never make a fixed row current: the row is clamped between FixedRows and the last row.
  grid.SetRow(std::clamp(row, grid.FixedRows(), std::max(grid.FixedRows(), grid.RowCount() - 1)));
}

void Char(TDrawGrid& grid, HWND, WPARAM key, LPARAM) {
  // Only 7-bit characters reach KeyPress.
  if (key < 0x80) grid.KeyPress(static_cast<char>(key));
}

void Scroll(TDrawGrid& grid, HWND window, WPARAM request, LPARAM) {
  const int top = TopRow(window);
  const int page = VisibleRows(grid, window);
  switch (LOWORD(request)) {
  case SB_LINEUP: SetTopRow(grid, window, top - 1); break;
  case SB_LINEDOWN: SetTopRow(grid, window, top + 1); break;
  case SB_PAGEUP: SetTopRow(grid, window, top - page); break;
  case SB_PAGEDOWN: SetTopRow(grid, window, top + page); break;
  case SB_THUMBTRACK:
  // The thumb position is the 16-bit value in the high word.
  case SB_THUMBPOSITION: SetTopRow(grid, window, HIWORD(request)); break;
  default: break;
  }
}

LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* grid = dynamic_cast<TDrawGrid*>(ControlOf(window));
  if (!grid) return ::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
  case WM_PAINT: Paint(*grid, window); return 0;
  // Paint fills the whole client itself, so the background is not erased first.
  case WM_ERASEBKGND: return 1;
  case WM_LBUTTONDOWN: Guarded(MouseDown, *grid, window, wParam, lParam); return 0;
  case WM_KEYDOWN: Guarded(KeyDown, *grid, window, wParam, lParam); return 0;
  case WM_CHAR: Guarded(Char, *grid, window, wParam, lParam); return 0;
  case WM_VSCROLL: Scroll(*grid, window, wParam, lParam); return 0;
  case WM_MOUSEWHEEL:
    // Each 120-unit wheel notch moves three rows, upward for a positive delta; a smaller delta
    // rounds to no movement.
    SetTopRow(*grid, window, TopRow(window) - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
    return 0;
  // A resize changes the visible row count, so the top row is clamped again and the page size
  // updated.
  case WM_SIZE: SetTopRow(*grid, window, TopRow(window)); return 0;
  // The grid asks for arrow keys and characters, so the dialog manager passes them on.
  case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: ::InvalidateRect(window, nullptr, FALSE); return 0;
  default: return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

} // namespace

void RegisterGridClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = GridProc;
  windowClass.cbWndExtra = sizeof(LONG_PTR);  // the first row shown
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = GridClassName;
  ::RegisterClassExW(&windowClass);
}

void GridChanged(TDrawGrid& grid, HWND window) {
  const int top = TopRow(window);
  const int visible = VisibleRows(grid, window);
  int wanted = top;
  // The current row is brought into view with the least scrolling. Example: top 0, 4 visible and
  // row 6 give top 3.
  if (grid.Row() >= 0 && grid.Row() < top) wanted = grid.Row();
  if (grid.Row() >= top + visible) wanted = grid.Row() - visible + 1;
  SetTopRow(grid, window, wanted);
}

} // namespace run::ui::win32
