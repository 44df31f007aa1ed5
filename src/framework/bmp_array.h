// A bitmap array: one picture cut into a grid of equal cells, from which buttons,
// indicators and animations draw their states.
#pragma once

#include <functional>
#include <string>

#include "base/component.h"
#include "datasrc/file_sourcer.h"
#include "ui/canvas.h"
#include "ui/picture.h"

namespace run {

class TBmpArray : public TComponent {
  RUN_CLASS(TBmpArray)
public:
  explicit TBmpArray(TComponent *owner);

  // Loaded into Picture through the file sourcer.
  const std::string &FileName() const { return FFileSourcer.FileName(); }
  void SetFileName(const std::string &name) { FFileSourcer.SetFileName(name); }
  TFileSourcer &FileSourcer() { return FFileSourcer; }
  // Values of 0 or less are ignored.
  std::int32_t Collumns() const { return FCollumns; }
  void SetCollumns(std::int32_t value);
  std::int32_t Rows() const { return FRows; }
  void SetRows(std::int32_t value);
  ui::TPicture &Picture() { return FPicture; }
  const ui::TPicture &Picture() const { return FPicture; }

  // The picture's size over the grid, rounded to the nearest integer (halves to even).
  int CellWidth() const;
  int CellHeight() const;
  // An array whose cells are less than a pixel wide.
  bool IsEmpty() const { return CellWidth() < 1; }

  // The cell's rectangle in the picture; "TBmpArray.GetItemRect: BmpArray Indexes
  // out of range (%s)" with the array's name outside the grid.
  ui::TRect GetItemRect(int col, int row) const;
  // The same with the arguments the other way round; "Index out of range
  // (TBmpArray.BmpRect) (%s)".
  ui::TRect BmpRect(int row, int col) const;
  // "TBmpArray.GetBitmap: Missing bitmap" while the picture is empty.
  const ui::TBitmap &GetBitmap() const;
  // Copies cell (row, col) with its top left at position, leaving out the
  // transparent colour in the second form.
  void DrawCell(ui::TCanvas &canvas, ui::TPoint position, int row, int col) const;
  void DrawCellTransparent(ui::TCanvas &canvas, ui::TPoint position, int row, int col, ui::TColor transparent) const;

  void AfterLoad() override;

  // Called whenever the picture or the grid changes.
  std::function<void()> OnChange;

private:
  TFileSourcer *FileSourcerPart() { return &FFileSourcer; }
  ui::TPicture *PicturePart() { return &FPicture; }
  void Changed();

  TFileSourcer FFileSourcer;
  std::int32_t FCollumns = 1;
  std::int32_t FRows = 1;
  ui::TPicture FPicture;
};

} // namespace run
