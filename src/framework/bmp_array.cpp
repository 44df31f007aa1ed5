/*
 * Holds one picture and a grid size, and derives each cell's rectangle from them. The file
 * sourcer's callback loads the picture from a stream, or clears it when no stream comes. The
 * picture's change event and the grid setters all reach OnChange through Changed. Drawing takes
 * the bitmap, selects its palette on the canvas and copies one cell's rectangle.
 */
#include "framework/bmp_array.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"

namespace run {

namespace {

// a / b rounded to the nearest integer, halves to even (b > 0, a >= 0).
int RoundedQuotient(int a, int b) {
  const int q = a / b;
  const int twice = 2 * (a % b);
  // Examples: (100, 3) gives 33, since twice the remainder is 2 < 3. (10, 4) gives 2, a half with
  // an even q. (14, 4) gives 4, a half with q 3 odd, so it rounds up.
  return twice > b || (twice == b && q % 2 == 1) ? q + 1 : q;
}

} // namespace

const TClassInfo &TBmpArray::StaticClass() {
  static const TClassInfo info = DeclareClass<TBmpArray, TComponent>(
      "TBmpArray", {
                       Property("FileName", &TBmpArray::FileName, &TBmpArray::SetFileName),
                       ObjectProperty("FileSourcer", &TBmpArray::FileSourcerPart),
                       Property("Collumns", &TBmpArray::Collumns, &TBmpArray::SetCollumns).WithDefault(1),
                       Property("Rows", &TBmpArray::Rows, &TBmpArray::SetRows).WithDefault(1),
                       ObjectProperty("Picture", &TBmpArray::PicturePart),
                   });
  return info;
}

TBmpArray::TBmpArray(TComponent *owner)
    : TComponent(owner), FFileSourcer(this, [this](TStream *stream, const std::string &fileName) {
        if (!stream) return FPicture.Clear();
        try {
          FPicture.LoadFromStream(*stream);
        } catch (const Exception &error) {
          // The file name is put before the load error's message; only Exception is wrapped again,
          // and other exceptions pass through unchanged.
          throw Exception(Format("%s: %s", fileName, error.Message));
        }
      }) {
  FPicture.OnChange = [this] { Changed(); };
}

void TBmpArray::Changed() {
  if (OnChange) OnChange();
}

void TBmpArray::SetCollumns(std::int32_t value) {
  // Rejecting zero and negative sizes keeps the divisions in CellWidth and CellHeight off zero; an
  // unchanged value raises no OnChange.
  if (value <= 0 || value == FCollumns) return;
  FCollumns = value;
  Changed();
}

void TBmpArray::SetRows(std::int32_t value) {
  if (value <= 0 || value == FRows) return;
  FRows = value;
  Changed();
}

int TBmpArray::CellWidth() const { return RoundedQuotient(FPicture.Width(), FCollumns); }

int TBmpArray::CellHeight() const { return RoundedQuotient(FPicture.Height(), FRows); }

ui::TRect TBmpArray::GetItemRect(int col, int row) const {
  if (col < 0 || col >= FCollumns || row < 0 || row >= FRows)
    throw Exception(Format("TBmpArray.GetItemRect: BmpArray Indexes out of range (%s)", Name()));
  // Cells sit at multiples of the rounded cell size. Example: a picture 100 pixels wide over 3
  // columns gives cells 33 wide, so column 2 starts at x 66.
  return ui::Bounds(CellWidth() * col, CellHeight() * row, CellWidth(), CellHeight());
}

ui::TRect TBmpArray::BmpRect(int row, int col) const {
  if (col < 0 || col >= FCollumns || row < 0 || row >= FRows)
    throw Exception(Format("Index out of range (TBmpArray.BmpRect) (%s)", Name()));
  // The range check above runs first with its own message, so GetItemRect's message never appears
  // through this path.
  return GetItemRect(col, row);
}

const ui::TBitmap &TBmpArray::GetBitmap() const {
  // Both draw methods call this first, so an empty picture raises before the canvas is touched.
  if (!FPicture.Bitmap()) throw Exception("TBmpArray.GetBitmap: Missing bitmap");
  return *FPicture.Bitmap();
}

void TBmpArray::DrawCell(ui::TCanvas &canvas, ui::TPoint position, int row, int col) const {
  const ui::TBitmap &bitmap = GetBitmap();
  canvas.SelectPalette(bitmap);
  canvas.CopyBitmap(position, bitmap, GetItemRect(col, row));
}

void TBmpArray::DrawCellTransparent(ui::TCanvas &canvas, ui::TPoint position, int row, int col,
                                    ui::TColor transparent) const {
  const ui::TBitmap &bitmap = GetBitmap();
  canvas.SelectPalette(bitmap);
  canvas.CopyBitmapTransparent(position, bitmap, GetItemRect(col, row), transparent);
}

// Forwards the end of loading to the file sourcer.
void TBmpArray::AfterLoad() { FFileSourcer.OwnerAfterLoad(); }

} // namespace run
