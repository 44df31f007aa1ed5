// The window of a draw grid: it paints each cell through the grid's DrawCell on a
// GDI canvas, scrolls by rows, and turns clicks and keys into the grid's current
// cell, its Click and its KeyPress ("+", "-", "*", Enter for an outline).
#pragma once

#include "ui/draw_grid.h"

#include "ui/win32/windows_api.h"

namespace run::ui::win32 {

extern const wchar_t* const GridClassName;

void RegisterGridClass();
// The grid's rows or current cell changed: scroll range, current row in view, repaint.
void GridChanged(TDrawGrid& grid, HWND window);

} // namespace run::ui::win32
