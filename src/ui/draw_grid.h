// A grid of cells that its owner draws. Rows and columns below FixedRows and
// FixedCols are headers that do not scroll and cannot be selected; the current
// cell is (Col, Row).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/canvas.h"
#include "ui/control.h"

namespace run::ui {

enum TGridDrawStateBit : std::uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = std::uint8_t;

class TDrawGrid : public TControl {
public:
  int ColCount() const { return FColCount; }
  void SetColCount(int count);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int count);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int count);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int count);

  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int width);
  int DefaultRowHeight = 24;
  int GridLineWidth = 1;
  // A column's own width, or the default one.
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);

  // The current cell, -1 while there is no selectable row or column; a value
  // outside the selectable cells is ignored.
  int Col() const { return FCol; }
  void SetCol(int col);
  int Row() const { return FRow; }
  void SetRow(int row);

  // Whether the grid paints the cell's background (and fixed cells' text) before
  // OnDrawCell; owner-drawn grids usually switch it off.
  bool DefaultDrawing = true;

  using TDrawCellEvent = std::function<void(TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState state)>;
  TDrawCellEvent OnDrawCell;

  // A key pressed while the grid has the focus, on its current cell; false when
  // the grid has no use for it. Plain grids move with the arrow keys only.
  virtual bool KeyPress(char /*key*/) { return false; }
  // Whether "+" and "-" expand and collapse rows (a tree).
  virtual bool HasRowKeys() const { return false; }

  // The cell's rectangle in the grid's coordinates, as if every column and row were
  // on screen from the top left.
  TRect CellRect(int col, int row) const;
  // Paints one cell on a backend's canvas: the default background when
  // DefaultDrawing is on, then OnDrawCell.
  void DrawCell(TCanvas& canvas, int col, int row);

private:
  TGridDrawState CellState(int col, int row) const;
  void KeepCurrentCell();

  int FColCount = 5;
  int FRowCount = 5;
  int FFixedCols = 1;
  int FFixedRows = 1;
  int FDefaultColWidth = 64;
  std::vector<int> FColWidths;  // empty: every column has the default width
  int FCol = 1;
  int FRow = 1;
};

} // namespace run::ui
