/*
 * Unit tests of the controls on their own, with no backend installed: progress bar clamping, list
 * box selection, edit change events, BitBtn kinds and draw grid rows and cell geometry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/draw_grid.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/list_box.h"
#include "ui/progress_bar.h"

namespace run::ui {
namespace {

TEST(ProgressBar, KeepsThePositionWithinTheRange) {
  TProgressBar bar;
  const struct {
    int Min, Max, Set, Expected;
  } cases[] = {
      {0, 100, 50, 50}, {0, 100, 101, 100}, {0, 100, -1, 0}, {0, 4999, 5000, 4999}, {10, 20, 5, 10},
  };
  // SetMax comes before SetMin each round; in {10, 20, 5, 10} the 5 is raised to the minimum 10.
  for (const auto& c : cases) {
    bar.SetMax(c.Max);
    bar.SetMin(c.Min);
    bar.SetPosition(c.Set);
    EXPECT_EQ(bar.Position(), c.Expected) << c.Min << ".." << c.Max << " set " << c.Set;
  }
  // A smaller maximum pulls the position along.
  bar.SetMin(0);
  bar.SetMax(100);
  bar.SetPosition(80);
  // Lowering the maximum to 30 moves position 80 down to 30.
  bar.SetMax(30);
  EXPECT_EQ(bar.Position(), 30);
}

TEST(ListBox, SelectionStaysOnAnEntry) {
  TListBox list;
  EXPECT_EQ(list.AddItem("first", 7), 0);
  EXPECT_EQ(list.AddItem("second", 9), 1);
  EXPECT_EQ(list.ItemData(1), 9);
  list.SetItemIndex(1);
  EXPECT_EQ(list.ItemIndex(), 1);
  // Index 2 with two entries gives -1 rather than keeping 1.
  list.SetItemIndex(2);
  EXPECT_EQ(list.ItemIndex(), -1);
  list.SetItemIndex(0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ItemIndex(), -1);
}

TEST(Edit, ChangeHandlerRunsOnEveryChange) {
  TEdit edit;
  std::vector<std::string> seen;
  edit.OnChange = [&] { seen.push_back(edit.Text()); };
  edit.SetText("c:\\OruData");
  // The same text twice runs the handler only once.
  edit.SetText("c:\\OruData");
  edit.SetText("");
  EXPECT_EQ(seen, (std::vector<std::string>{"c:\\OruData", ""}));
}

TEST(BitBtn, KindsCloseTheirFormWithTheirResult) {
  TForm form;
  TBitBtn& ok = form.Add<TBitBtn>(bkOK);
  TBitBtn& cancel = form.Add<TBitBtn>(bkCancel);
  TBitBtn& custom = form.Add<TBitBtn>();
  EXPECT_EQ(ok.Caption(), "OK");
  EXPECT_TRUE(ok.Default);
  EXPECT_EQ(cancel.Caption(), "Cancel");
  EXPECT_TRUE(cancel.Cancel);
  int clicks = 0;
  custom.OnClick = [&] { ++clicks; };
  custom.Click();
  // A button with no kind runs its handler but leaves ModalResult at mrNone.
  EXPECT_EQ(form.ModalResult(), mrNone);
  EXPECT_EQ(clicks, 1);
  // The kind's result is already set when OnClick runs.
  cancel.OnClick = [&] { EXPECT_EQ(form.ModalResult(), mrCancel); };  // set before the handler runs
  cancel.Click();
  ok.Click();
  EXPECT_EQ(form.ModalResult(), mrOk);
}

TEST(DrawGrid, CurrentCellFollowsTheCounts) {
  TDrawGrid grid;
  grid.SetFixedCols(0);
  grid.SetFixedRows(0);
  grid.SetColCount(1);
  grid.SetRowCount(3);
  grid.SetRow(2);
  EXPECT_EQ(grid.Row(), 2);
  grid.SetRow(3);  // outside: ignored
  EXPECT_EQ(grid.Row(), 2);
  // Shrinking to two rows moves row 2 to 1; zero rows give -1; growing from -1 puts the current
  // cell at 0.
  grid.SetRowCount(2);
  EXPECT_EQ(grid.Row(), 1);
  grid.SetRowCount(0);
  EXPECT_EQ(grid.Row(), -1);
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 0);
}

TEST(DrawGrid, CellsLieInColumnsAndRowsWithGridLines) {
  TDrawGrid grid;
  grid.SetDefaultColWidth(16);
  grid.DefaultRowHeight = 13;
  grid.SetColWidth(1, 30);
  EXPECT_EQ(grid.CellRect(0, 0), Bounds(0, 0, 16, 13));
  // Column 0 is 16 wide and column 1 is 30, each followed by a one-pixel line, so x = 48; each row
  // is 13 plus its line, so y = 3 * 14 = 42; column 2 keeps the default width 16.
  EXPECT_EQ(grid.CellRect(2, 3), Bounds(16 + 1 + 30 + 1, 3 * 14, 16, 13));
  grid.SetColCount(1);  // a removed column loses its own width
  grid.SetColCount(2);
  EXPECT_EQ(grid.ColWidth(1), 16);
}

} // namespace
} // namespace run::ui
