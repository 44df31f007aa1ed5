/*
 * Draws a control as one cell of a bitmap array. The array is either the switcher's own, whose
 * picture FileSourcer loads from BAFileName, or an external one it does not own; SetBitmapArray
 * and SetBAFileName switch between them. The state maps to a row, the column comes from Column,
 * and the cell size becomes the control size.
 */
#include "framework/switcher.h"

#include "base/error_display.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"

namespace run {

namespace {

// BAFileName and BARows are written only while no external array is set.
bool UsesOwnArray(const TPersistent &o) { return static_cast<const TCustomSwitcher &>(o).BitmapArray() == nullptr; }

} // namespace

const TClassInfo &TCustomSwitcher::StaticClass() {
  static const TClassInfo info = [] {
    // Set through SetBitmapArray, which frees the own array and resizes.
    TPropInfo bitmapArray = ReferenceProperty("BitmapArray", &TCustomSwitcher::FExternal);
    // A non-null object that is not a bitmap array is rejected; nullptr goes back to an own, empty
    // array.
    bitmapArray.SetObj = [](TPersistent &o, TPersistent *target) {
      auto *array = dynamic_cast<TBmpArray *>(target);
      if (target && !array) detail::InvalidPropertyValue();
      static_cast<TCustomSwitcher &>(o).SetBitmapArray(array);
    };
    return DeclareClass<TCustomSwitcher, TRegionControl>(
        "TCustomSwitcher", {
                               std::move(bitmapArray),
                               Property("BAFileName", &TCustomSwitcher::BAFileName, &TCustomSwitcher::SetBAFileName)
                                   .StoredIf(UsesOwnArray),
                               Property("BARows", &TCustomSwitcher::BARows, &TCustomSwitcher::SetBARows)
                                   .WithDefault(1)
                                   .StoredIf(UsesOwnArray),
                               ObjectProperty("BAPicture", &TCustomSwitcher::BAPicture),
                               ObjectProperty("FileSourcer", &TCustomSwitcher::FileSourcerPart),
                           });
  }();
  return info;
}

TCustomSwitcher::TCustomSwitcher(TComponent *owner)
    : TRegionControl(owner), FFileSourcer(this, [this](TStream *stream, const std::string &fileName) {
        // Loads go only into the own array; a null stream clears its picture, and a load error
        // comes back prefixed with the file name, for instance "a.bmp: <message>".
        if (!FOwn) return;
        if (!stream) return FOwn->Picture().Clear();
        try {
          FOwn->Picture().LoadFromStream(*stream);
        } catch (const Exception &error) {
          throw Exception(Format("%s: %s", fileName, error.Message));
        }
      }) {
  UseOwnArray();
  SetBounds(0, 0, 40, 30);
}

TCustomSwitcher::~TCustomSwitcher() = default;

void TCustomSwitcher::UseOwnArray() {
  FExternal = nullptr;
  FOwn = std::make_unique<TBmpArray>(nullptr);
  FOwn->OnChange = [this] {
    if (!Loading()) AdjustSize();
  };
}

void TCustomSwitcher::SetBitmapArray(TBmpArray *array) {
  if (array == FExternal) return;
  if (array) {
    // The own array is freed before the file name is cleared, so the sourcer's handler, if it
    // runs, finds no array and does nothing.
    FOwn.reset();
    FExternal = array;
    FFileSourcer.SetFileName("");
  } else {
    UseOwnArray();
  }
  if (!Loading()) AdjustSize();
  Redraw();
}

void TCustomSwitcher::SetBAFileName(const std::string &name) {
  // An external array is dropped first, so the file loads into a fresh own array.
  if (FExternal) UseOwnArray();
  FFileSourcer.SetFileName(name);
}

void TCustomSwitcher::SetBARows(std::int32_t rows) {
  if (FOwn) FOwn->SetRows(rows);
}

void TCustomSwitcher::AdjustSize() {
  const TBmpArray &array = Array();
  const bool empty = array.IsEmpty() || array.CellHeight() == 0;
  SetBounds(Left(), Top(), empty ? 30 : array.CellWidth(), empty ? 30 : array.CellHeight());
}

void TCustomSwitcher::SetState(int state) {
  // With OnStateToBmparrayIdx mapping states 0 to 3 to row 0 and 4 up to row 1, going from 2 to 3
  // only stores the state, while 3 to 4 redraws; a pending quiet change also forces a redraw.
  const bool redraw = FStale || RowOf(state) != RowOf(FState);
  FState = state;
  if (!redraw) return;
  FStale = false;
  Redraw();
}

void TCustomSwitcher::SetStateQuiet(int state) {
  // The flag stays set until SetState draws, however many quiet changes come between.
  FStale = FStale || RowOf(state) != RowOf(FState);
  FState = state;
}

void TCustomSwitcher::AfterLoad() {
  FFileSourcer.OwnerAfterLoad();
  // A '|' in the caption becomes a line break, so "On|Off" shows on two lines.
  std::string caption = Caption();
  for (std::size_t at; (at = caption.find('|')) != std::string::npos;)
    caption.replace(at, 1, "\r\n");
  SetCaption(caption);
  // Needed because the array's change handler does not resize while loading.
  AdjustSize();
}

void TCustomSwitcher::Paint(ui::TCanvas &canvas) {
  if (!Visible() && !Designing) return;
  // Without a handler, an empty array shows as a yellow box.
  if (!OnPaintStatus && Array().IsEmpty()) {
    canvas.BrushStyle = ui::bsSolid;
    canvas.BrushColor = ui::clYellow;
    canvas.FillRect(ClientRect());
    return;
  }
  PaintStatusEx(canvas, FState);
}

void TCustomSwitcher::PaintStatusEx(ui::TCanvas &canvas, int state) {
  try {
    DrawStatus(canvas, state);
  } catch (const std::exception &error) {
    ShowException(error);
    throw Exception(Format("TCustomSwitcher.PaintStatusEx: In %s", Name()));
  }
}

void TCustomSwitcher::DrawStatus(ui::TCanvas &canvas, int state) {
  if (OnPaintStatus) return OnPaintStatus(*this, canvas, {0, 0}, state);
  const TBmpArray &array = Array();
  const int row = RowOf(state);
  canvas.Font = Font();
  if (!array.IsEmpty() && Column() >= 0 && Column() < array.Collumns()) {
    // States past the last row show the last row.
    array.DrawCell(canvas, {0, 0}, std::min(row, array.Rows() - 1), Column());
    if (Caption().empty() || Style != pbs_TextButton) return;
    canvas.BrushStyle = ui::bsClear;
    canvas.TextCentered(ClientRect(), Caption());
    return;
  }
  // Without a usable cell, rows 0 to 4 fill white, silver, silver, yellow, silver; any other row,
  // say 7, uses the button shadow colour, and the caption is drawn whatever the style.
  static constexpr ui::TColor RowColors[] = {ui::clWhite, ui::clSilver, ui::clSilver, ui::clYellow, ui::clSilver};
  canvas.BrushStyle = ui::bsSolid;
  canvas.BrushColor = row >= 0 && row < 5 ? RowColors[row] : ui::clBtnShadow;
  canvas.Rectangle(ClientRect());
  if (!Caption().empty()) canvas.TextCentered(ClientRect(), Caption());
}

const TClassInfo &TSwitcher::StaticClass() {
  static const TClassInfo info = DeclareClass<TSwitcher, TCustomSwitcher>(
      "TSwitcher", {
                       Property("State", &TSwitcher::State, &TSwitcher::SetState),
                       Property("BmpArrayColumn", &TSwitcher::BmpArrayColumn, &TSwitcher::SetBmpArrayColumn),
                   });
  return info;
}

void TSwitcher::SetBmpArrayColumn(std::int32_t column) {
  // The column matters only with an external array; for the own one Column stays 0.
  if (column == FBmpArrayColumn) return;
  FBmpArrayColumn = column;
  Redraw();
}

} // namespace run
