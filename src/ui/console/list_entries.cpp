/*
 * Maps the console's entry numbers, which start at 1, onto two kinds of list: a list box's items,
 * which start at 0, and a draw grid's rows below its fixed rows. Every function except IsList
 * expects a control that IsList accepts; for any other control, the reference dynamic_cast throws
 * std::bad_cast.
 */
#include "ui/console/list_entries.h"

#include "ui/console/text_canvas.h"
#include "ui/draw_grid.h"
#include "ui/list_box.h"

namespace run::ui::console {

bool IsList(const TControl& control) {
  return dynamic_cast<const TListBox*>(&control) || dynamic_cast<const TDrawGrid*>(&control);
}

int EntryCount(TControl& list) {
  if (auto* box = dynamic_cast<TListBox*>(&list)) return box->Count();
  auto& grid = dynamic_cast<TDrawGrid&>(list);
  // A grid whose rows are all fixed has no entries; RowCount 5 with FixedRows 1 gives 4.
  return grid.RowCount() > grid.FixedRows() ? grid.RowCount() - grid.FixedRows() : 0;
}

std::string EntryText(TControl& list, int entry) {
  if (auto* box = dynamic_cast<TListBox*>(&list)) return box->Item(entry - 1);
  auto& grid = dynamic_cast<TDrawGrid&>(list);
  TTextCanvas canvas;
  canvas.Font = grid.Font();
  // Entry 1 is row FixedRows. Every column is painted onto one fresh canvas, so the cells land
  // side by side by their x positions.
  for (int col = 0; col < grid.ColCount(); ++col) grid.DrawCell(canvas, col, grid.FixedRows() + entry - 1);
  return canvas.Line();
}

int SelectedEntry(const TControl& list) {
  if (auto* box = dynamic_cast<const TListBox*>(&list)) return box->ItemIndex() + 1;
  auto& grid = dynamic_cast<const TDrawGrid&>(list);
  // Row -1 means there is no selectable row; with FixedRows 1, Row 3 is entry 3.
  return grid.Row() < 0 ? 0 : grid.Row() - grid.FixedRows() + 1;
}

void SelectEntry(TControl& list, int entry) {
  if (auto* box = dynamic_cast<TListBox*>(&list)) box->SetItemIndex(entry - 1);
  else dynamic_cast<TDrawGrid&>(list).SetRow(dynamic_cast<TDrawGrid&>(list).FixedRows() + entry - 1);
  list.Click();
}

bool SendListKey(TControl& list, char key) {
  auto* grid = dynamic_cast<TDrawGrid*>(&list);
  return grid && grid->KeyPress(key);
}

} // namespace run::ui::console
