/*
 * Keeps the grid's counts, column widths and current cell consistent, and paints single cells.
 * Each count setter clamps negative values to 0 and calls KeepCurrentCell, which drops the widths
 * of columns that no longer exist, moves the current cell back into the selectable range and
 * reports the change. DrawCell derives the cell's rectangle and state and hands both to
 * OnDrawCell.
 */
#include "ui/draw_grid.h"

#include <algorithm>

namespace run::ui {

namespace {
// value within [low, count), or -1 when that range is empty.
int ClampToRange(int value, int low, int count) { return low >= count ? -1 : std::clamp(value, low, count - 1); }
bool InRange(int value, int low, int count) { return value >= low && value < count; }
} // namespace

void TDrawGrid::SetColCount(int count) {
  FColCount = std::max(count, 0);
  KeepCurrentCell();
}

void TDrawGrid::SetRowCount(int count) {
  FRowCount = std::max(count, 0);
  KeepCurrentCell();
}

void TDrawGrid::SetFixedCols(int count) {
  FFixedCols = std::max(count, 0);
  KeepCurrentCell();
}

void TDrawGrid::SetFixedRows(int count) {
  FFixedRows = std::max(count, 0);
  KeepCurrentCell();
}

void TDrawGrid::KeepCurrentCell() {
  if (FColWidths.size() > static_cast<std::size_t>(FColCount)) FColWidths.resize(static_cast<std::size_t>(FColCount));
  // With RowCount 1 and FixedRows 1 the row becomes -1; a later SetRowCount(3) clamps -1 up to row
  // 1.
  FCol = ClampToRange(FCol, FFixedCols, FColCount);
  FRow = ClampToRange(FRow, FFixedRows, FRowCount);
  Changed();
}

void TDrawGrid::SetDefaultColWidth(int width) {
  FDefaultColWidth = width;
  FColWidths.clear();
  Changed();
}

int TDrawGrid::ColWidth(int col) const {
  const auto index = static_cast<std::size_t>(col);
  return col >= 0 && index < FColWidths.size() ? FColWidths[index] : FDefaultColWidth;
}

void TDrawGrid::SetColWidth(int col, int width) {
  if (!InRange(col, 0, FColCount)) return;
  const auto index = static_cast<std::size_t>(col);
  // Columns between the last stored width and col get the default width; SetDefaultColWidth drops
  // all stored widths.
  if (FColWidths.size() <= index) FColWidths.resize(index + 1, FDefaultColWidth);
  FColWidths[index] = width;
  Changed();
}

void TDrawGrid::SetCol(int col) {
  if (!InRange(col, FFixedCols, FColCount)) return;
  FCol = col;
  Changed();
}

void TDrawGrid::SetRow(int row) {
  if (!InRange(row, FFixedRows, FRowCount)) return;
  FRow = row;
  Changed();
}

TRect TDrawGrid::CellRect(int col, int row) const {
  int left = 0;
  // With width 64 and a 1-pixel grid line, column 2 starts at 130, and row 3 starts at 75.
  for (int c = 0; c < col; ++c) left += ColWidth(c) + GridLineWidth;
  const int top = row * (DefaultRowHeight + GridLineWidth);
  return Bounds(left, top, ColWidth(col), DefaultRowHeight);
}

TGridDrawState TDrawGrid::CellState(int col, int row) const {
  // The fixed test comes first, so a fixed cell is not reported as selected.
  if (col < FFixedCols || row < FFixedRows) return gdFixed;
  if (col == FCol && row == FRow) return gdSelected | gdFocused;
  return 0;
}

void TDrawGrid::DrawCell(TCanvas& canvas, int col, int row) {
  const TRect rect = CellRect(col, row);
  const TGridDrawState state = CellState(col, row);
  if (DefaultDrawing) {
    canvas.BrushColor = (state & gdSelected) ? clHighlight : clWindow;
    canvas.FillRect(rect);
  }
  if (OnDrawCell) OnDrawCell(canvas, col, row, rect, state);
}

} // namespace run::ui
