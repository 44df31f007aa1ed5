/*
 * Tests TBmpArray, which divides one bitmap into a grid of Collumns × Rows cells. It covers cell
 * sizes and rectangles with their error messages, drawing a single cell plainly or with a
 * transparent colour, saving the picture with the component and loading it back, and loading the
 * picture from a file. SetPicture loads a solid-colour BMP built in memory into the array's
 * picture.
 */
#include "framework/bmp_array.h"

#include <gtest/gtest.h>

#include "base/config_io.h"
#include "framework/register_graphics.h"
#include "message_of.h"
#include "platform/temp_prefix.h"
#include "ui/pixel_picture.h"

namespace run {
namespace {

using testing::MessageOf;

void SetPicture(TBmpArray &array, int width, int height, ui::TColor color = ui::clRed) {
  TMemoryStream bmp(
      testing::MakeBmp(width, height, std::vector<ui::TColor>(static_cast<std::size_t>(width * height), color)));
  array.Picture().LoadFromStream(bmp);
}

// Each cell size is the picture size divided by the count, rounded half to even. So 100/3 gives
// 33, 101/2 = 50.5 gives 50, 103/2 = 51.5 gives 52, 30/4 = 7.5 gives 8, and 5/10 = 0.5 gives 0. A
// zero width makes the array empty.
TEST(BmpArray, CellSizeIsRoundedHalfToEven) {
  const struct {
    int Width, Height, Cols, Rows, CellWidth, CellHeight;
  } cases[] = {
      {100, 30, 3, 1, 33, 30},
      {101, 30, 2, 4, 50, 8},
      {103, 30, 2, 4, 52, 8},
      {5, 5, 10, 1, 0, 5},
  };
  for (const auto &c : cases) {
    TBmpArray array(nullptr);
    SetPicture(array, c.Width, c.Height);
    array.SetCollumns(c.Cols);
    array.SetRows(c.Rows);
    EXPECT_EQ(array.CellWidth(), c.CellWidth) << c.Width << "/" << c.Cols;
    EXPECT_EQ(array.CellHeight(), c.CellHeight) << c.Height << "/" << c.Rows;
    EXPECT_EQ(array.IsEmpty(), c.CellWidth < 1);
  }
  EXPECT_TRUE(TBmpArray(nullptr).IsEmpty());
}

TEST(BmpArray, CellRectanglesAndTheirMessages) {
  TBmpArray array(nullptr);
  array.SetName("Lamps");
  EXPECT_EQ(MessageOf([&] { array.GetBitmap(); }), "TBmpArray.GetBitmap: Missing bitmap");
  SetPicture(array, 100, 30);
  array.SetCollumns(3);
  // Counts below 1 are ignored, so the array keeps 3 columns and its default of 1 row.
  array.SetCollumns(0); // ignored
  array.SetRows(-1);    // ignored
  EXPECT_EQ(array.Collumns(), 3);
  EXPECT_EQ(array.Rows(), 1);
  // GetItemRect takes the column first. Column 2 at a width of 33 starts at 66 and ends at 66 + 33
  // = 99.
  EXPECT_EQ(array.GetItemRect(2, 0), (ui::TRect{66, 0, 99, 30}));
  // BmpRect takes the row first, so BmpRect(0, 2) is the same cell as GetItemRect(2, 0).
  EXPECT_EQ(array.BmpRect(0, 2), array.GetItemRect(2, 0));
  EXPECT_EQ(MessageOf([&] { array.GetItemRect(3, 0); }),
            "TBmpArray.GetItemRect: BmpArray Indexes out of range (Lamps)");
  EXPECT_EQ(MessageOf([&] { array.GetItemRect(0, -1); }),
            "TBmpArray.GetItemRect: BmpArray Indexes out of range (Lamps)");
  // Row 1 does not exist when there is only one row.
  EXPECT_EQ(MessageOf([&] { array.BmpRect(1, 0); }), "Index out of range (TBmpArray.BmpRect) (Lamps)");
}

TEST(BmpArray, DrawsCellsPlainAndTransparent) {
  TBmpArray array(nullptr);
  // Two 2 x 2 cells in a row: blue with a lime corner, yellow with a lime corner.
  TMemoryStream bmp(testing::MakeBmp(4, 2,
                                     {ui::clLime, ui::clBlue, ui::clYellow, ui::clLime, //
                                      ui::clBlue, ui::clBlue, ui::clYellow, ui::clYellow}));
  array.Picture().LoadFromStream(bmp);
  array.SetRows(2);
  array.SetCollumns(2);
  array.SetRows(1);
  ui::cairo::TImageCanvas canvas(4, 2);
  // DrawCell also takes the row first: cell column 1 is the yellow one, drawn at the left.
  array.DrawCell(canvas, {0, 0}, 0, 1);
  // The lime corner of the blue cell is skipped, which leaves "." (unpainted) at the top left of
  // the right half.
  array.DrawCellTransparent(canvas, {2, 0}, 0, 0, ui::clLime);
  EXPECT_EQ(testing::PictureOf(canvas), "yg.b\nyybb\n");
}

TEST(BmpArray, PictureIsStreamedWithTheArray) {
  // The graphics classes must be registered so that StringToObject can create a TBmpArray by its
  // class name.
  RegisterGraphicClasses();
  TBmpArray array(nullptr);
  array.SetName("Lamps");
  SetPicture(array, 6, 4, ui::clBlue);
  array.SetRows(2);
  std::unique_ptr<TComponent> copy(StringToObject(ObjectToString(&array)));
  auto &read = dynamic_cast<TBmpArray &>(*copy);
  EXPECT_EQ(read.Rows(), 2);
  ASSERT_NE(read.Picture().Bitmap(), nullptr);
  EXPECT_EQ(read.Picture().Width(), 6);
  EXPECT_EQ(read.GetBitmap().Pixel(5, 3), ui::clBlue);
  // When the picture data cannot be read, the message names the object and the property path.
  EXPECT_EQ(MessageOf([] {
              StringToObject("object A: TBmpArray\n  Picture.Data = {07544269746D617004000000424D0000}\nend\n");
            }),
            "Error reading A.Picture.Data: Bitmap image is not valid");
}

class BmpArrayFile : public testing::TempPrefix {};

TEST_F(BmpArrayFile, FileNameLoadsThePictureThroughTheFileSourcer) {
  RegisterGraphicClasses();
  // A 9 × 3 lime picture with 3 columns gives cells 3 wide, and its last pixel can still be read.
  WriteHost(DriveC("lamps.bmp"), testing::MakeBmp(9, 3, std::vector<ui::TColor>(27, ui::clLime)));
  std::unique_ptr<TComponent> read(
      StringToObject("object A: TBmpArray\n  FileName = 'C:\\lamps.bmp'\n"
                     "  FileSourcer.RuntimeStyle = [fss_LoadFromFile]\n  Collumns = 3\nend\n"));
  auto &array = dynamic_cast<TBmpArray &>(*read);
  EXPECT_EQ(array.CellWidth(), 3);
  EXPECT_EQ(array.GetBitmap().Pixel(8, 2), ui::clLime);
}

} // namespace
} // namespace run
