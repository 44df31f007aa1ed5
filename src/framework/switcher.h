// Switchers: graphic controls that show one cell of a bitmap array, chosen by their
// state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "datasrc/file_sourcer.h"
#include "framework/bmp_array.h"
#include "framework/region_control.h"

namespace run {

class TCustomSwitcher : public TRegionControl {
  RUN_CLASS(TCustomSwitcher)
public:
  // 40 x 30 pixels with an own, empty array.
  explicit TCustomSwitcher(TComponent *owner);
  ~TCustomSwitcher() override;

  // The external array (not owned), or nullptr while the switcher uses its own.
  TBmpArray *BitmapArray() const { return FExternal; }
  // Frees the own array; nullptr goes back to an own, empty one.
  void SetBitmapArray(TBmpArray *array);
  // File, rows and picture of the own array; setting the file name goes back to
  // an own array and loads the file through FileSourcer.
  const std::string &BAFileName() const { return FFileSourcer.FileName(); }
  void SetBAFileName(const std::string &name);
  std::int32_t BARows() const { return Array().Rows(); }
  void SetBARows(std::int32_t rows);
  ui::TPicture *BAPicture() { return FOwn ? &FOwn->Picture() : nullptr; }
  TFileSourcer &FileSourcer() { return FFileSourcer; }
  // The array in use.
  TBmpArray &Array() const { return FExternal ? *FExternal : *FOwn; }

  // The row of the array that shows a state; without a handler the state itself.
  std::function<int(int state)> OnStateToBmparrayIdx;
  // Draws the control instead of the built-in drawing.
  std::function<void(TCustomSwitcher &switcher, ui::TCanvas &canvas, ui::TPoint origin, int state)> OnPaintStatus;

  int State() const { return FState; }
  // Redraws when the new state shows another row.
  void SetState(int state);
  int RowOf(int state) const { return OnStateToBmparrayIdx ? OnStateToBmparrayIdx(state) : state; }

  void Paint(ui::TCanvas &canvas) override;
  // Draws a state; a failure is shown and raised again as
  // "TCustomSwitcher.PaintStatusEx: In <name>".
  void PaintStatusEx(ui::TCanvas &canvas, int state);
  void AfterLoad() override;

protected:
  // Invalidates; the animator paints at once instead.
  virtual void Redraw() { Invalidate(); }
  // Takes the state without drawing it; the next SetState draws.
  void SetStateQuiet(int state);
  // The array column drawn: BmpArrayColumn for an external array, 0 for the own one.
  int Column() const { return FExternal ? FBmpArrayColumn : 0; }
  std::int32_t FBmpArrayColumn = 0;

private:
  TFileSourcer *FileSourcerPart() { return &FFileSourcer; }
  void UseOwnArray();
  // The cell size of the array, or 30 x 30 when it has none.
  void AdjustSize();
  void DrawStatus(ui::TCanvas &canvas, int state);

  std::unique_ptr<TBmpArray> FOwn; // nullptr while an external array is used
  TBmpArray *FExternal = nullptr;
  TFileSourcer FFileSourcer;
  int FState = 0;
  bool FStale = false; // the state shown differs from the one drawn
};

class TSwitcher : public TCustomSwitcher {
  RUN_CLASS(TSwitcher)
public:
  using TCustomSwitcher::TCustomSwitcher;
  std::int32_t BmpArrayColumn() const { return FBmpArrayColumn; }
  void SetBmpArrayColumn(std::int32_t column);
};

} // namespace run
