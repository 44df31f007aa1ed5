/*
 * Tests TRegionPool against region files built in memory with MakeRegionFile. It covers what each
 * shape loads and how a bad file stops loading, and checks that a shape's hit test matches its
 * drawn fill. It also checks how TRegionObj maps region types to shape classes, how data objects
 * are read and how a pool loads by file name. Load feeds a file through LoadFromStream and turns
 * any exception into its message, so failures compare as strings. Tests that stream a pool to text
 * with ObjectToString or read it back with StringToObject call RegisterGraphicClasses first.
 */
#include <gtest/gtest.h>

#include "base/config_io.h"
#include "base/properties.h"
#include "framework/region_file_builder.h"
#include "framework/region_pool.h"
#include "framework/register_graphics.h"
#include "message_of.h"
#include "platform/temp_prefix.h"
#include "ui/cairo/image_canvas.h"

namespace run {
namespace {

using testing::MakeRegionFile;
using testing::MessageOf;
using testing::TRegionRecord;

// Button has a non-zero Level and TabOrder, so their order in the record can be checked. Dial's
// Data is form text for one object. Arrow's points lie inside its rectangle.
const testing::TRegionRecord Button{0, {10, 20, 50, 60}, "Button1", "", {}, 3, 4};
const testing::TRegionRecord Dial{1, {0, 0, 30, 20}, "Dial", "object Note: TRegionPool\nend\n", {}};
const testing::TRegionRecord Arrow{2, {2, 2, 12, 10}, "Arrow", "", {{2, 2}, {12, 6}, {2, 10}}};

// Loads a region file from memory; the message of the failure, or "".
std::string Load(TRegionPool &pool, const std::string &file) {
  TReadOnlyMemoryStream stream(file.data(), file.size());
  const std::string message = MessageOf([&] { pool.LoadFromStream(stream); });
  // MessageOf reports "<no exception>" when nothing was thrown; a successful load becomes "" here.
  return message == "<no exception>" ? "" : message;
}

TEST(RegionFile, LoadsEachShapeWithItsOriginAtItsCorner) {
  TRegionPool pool(nullptr);
  ASSERT_EQ(Load(pool, MakeRegionFile({Button, Dial, Arrow}, "ORU")), "");
  ASSERT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.HeaderText(), "ORU");
  const auto type = [&](int i) { return static_cast<TRegionObj *>(pool.RegionList().Items(i))->RegionType(); };
  EXPECT_EQ(type(0), rt_Rectangle);
  EXPECT_EQ(type(1), rt_Circle);
  EXPECT_EQ(type(2), rt_Polyline);
  auto &button = dynamic_cast<TRectRegion &>(*pool.Regions(0));
  EXPECT_EQ(button.Name, "Button1");
  EXPECT_EQ(button.Rect().Rect(), (ui::TRect{10, 20, 50, 60}));
  EXPECT_EQ(button.Level, 3);
  EXPECT_EQ(button.TabOrder, 4);
  // A rectangle's origin is the top-left corner of the rectangle it was loaded with.
  EXPECT_EQ(button.GetOrigin(), (ui::TPoint{10, 20}));
  EXPECT_EQ(dynamic_cast<TRectRegion &>(*pool.Regions(1)).Data(), Dial.Data);
  EXPECT_EQ(dynamic_cast<TPolyRegion &>(*pool.Regions(2)).Points(), Arrow.Points);
}

TEST(RegionFile, EdgeCases) {
  const std::string two = MakeRegionFile({Button, Dial});
  std::string unknown = MakeRegionFile({Button, Arrow});
  // The header is 46 bytes, then Button's type (2), six fields (12), name length (2), "Button1"
  // (7) and data length (2), with no Data. That gives offset 71, the low byte of Arrow's type.
  unknown[46 + 2 + 2 * 6 + 2 + Button.Name.size() + 2] = 3; // the second record's type
  std::string longText = MakeRegionFile({}, "abc");
  // Byte 35 is the second byte of the 32-bit text length at 34, so the length becomes 256 + 3 =
  // 259.
  longText[35] = 1; // 259 bytes of header text in a file of 49 bytes
  const struct {
    const char *Case;
    std::string File;
    int Count;
    std::string Message;
    std::string HeaderText;
  } cases[] = {
      {"no regions keep the header text", MakeRegionFile({}, "kept text"), 0, "", "kept text"},
      {"a negative count means none", MakeRegionFile({Button}, "", -1 & 0xFFFF), 0, "", ""},
      {"type 3 stops loading", unknown, 1, "TRegionPool.LoadFromStream: Unknown Poly type", ""},
      {"a cut record keeps the shapes before it", two.substr(0, two.size() - 3), 1, "Stream read error", ""},
      {"header text beyond the end", longText, 0, "Stream read error", ""},
      {"a short header", two.substr(0, 40), 0, "Stream read error", ""},
  };
  for (const auto &c : cases) {
    TRegionPool pool(nullptr);
    // Starting from three loaded shapes shows that each load first empties the pool and resets its
    // header text, even when it fails. A -1 & 0xFFFF count (65535) loads nothing. A file cut
    // inside Dial keeps Button.
    Load(pool, MakeRegionFile({Arrow, Arrow, Arrow})); // replaced by every load
    EXPECT_EQ(Load(pool, c.File), c.Message) << c.Case;
    EXPECT_EQ(pool.Count(), c.Count) << c.Case;
    EXPECT_EQ(pool.HeaderText(), c.HeaderText) << c.Case;
  }
}

TEST(RegionFile, PolygonWithoutPointsIsNotWrittenAsPoints) {
  RegisterGraphicClasses();
  TRegionPool pool(nullptr);
  pool.SetName("Pool");
  TRegionRecord empty = Arrow;
  empty.Points.clear();
  ASSERT_EQ(Load(pool, MakeRegionFile({empty})), "");
  EXPECT_TRUE(dynamic_cast<TPolyRegion &>(*pool.Regions(0)).Points().empty());
  EXPECT_EQ(ObjectToString(&pool).find("Points"), std::string::npos);

  ASSERT_EQ(Load(pool, MakeRegionFile({Arrow, Button})), "");
  const std::string text = ObjectToString(&pool);
  EXPECT_NE(text.find("Region.Points"), std::string::npos) << text;
  std::unique_ptr<TComponent> copy(StringToObject(text));
  auto &read = dynamic_cast<TRegionPool &>(*copy);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(dynamic_cast<TPolyRegion &>(*read.Regions(0)).Points(), Arrow.Points);
  EXPECT_EQ(dynamic_cast<TRectRegion &>(*read.Regions(1)).Rect().Rect(), Button.Rect);
  EXPECT_EQ(read.Regions(1)->Name, "Button1");
}

// A name match ignores case and must be whole. With duplicate names, the first index is returned,
// so "button1" finds 1, not 2.
TEST(RegionPool, IndexOfIgnoresCase) {
  TRegionPool pool(nullptr);
  ASSERT_EQ(Load(pool, MakeRegionFile({Dial, Button, Button})), "");
  EXPECT_EQ(pool.IndexOf("button1"), 1);
  EXPECT_EQ(pool.IndexOf("DIAL"), 0);
  EXPECT_EQ(pool.IndexOf("Button"), -1);
}

// A shape moved away from its origin is moved back before it is used, keeping its size.
// SetLeft(30) leaves a 20-wide rectangle, which returns to x 10, giving 10..30. The arrow moved by
// 100 likewise returns until SetOrigin moves the origin itself.
TEST(Region, ShapesGoBackToTheirOriginBeforeUse) {
  TRegionPool pool(nullptr);
  ASSERT_EQ(Load(pool, MakeRegionFile({Button, Arrow})), "");
  auto &button = dynamic_cast<TRectRegion &>(*pool.Regions(0));
  button.Rect().SetLeft(30);
  EXPECT_TRUE(button.Contains(10, 20));
  EXPECT_EQ(button.GetBounds(), (ui::TRect{10, 20, 30, 60}));

  auto &arrow = dynamic_cast<TPolyRegion &>(*pool.Regions(1));
  EXPECT_TRUE(arrow.Contains(3, 6));
  arrow.MoveBy(100, 0); // moved, but its origin stays: the next use brings it back
  EXPECT_TRUE(arrow.Contains(3, 6));
  EXPECT_EQ(arrow.Points().front(), (ui::TPoint{2, 2}));
  arrow.SetOrigin({102, 2});
  EXPECT_TRUE(arrow.Contains(103, 6));
  EXPECT_FALSE(arrow.Contains(3, 6));
  EXPECT_EQ(arrow.Points().front(), (ui::TPoint{102, 2}));
}

// Each shape filled with a clear pen: the black pixels are exactly those it contains.
TEST(Region, ContainsAgreesWithTheDrawnFill) {
  TRectRegion rect;
  rect.Rect().SetRect({3, 4, 31, 22});
  TRoundedRectRegion rounded;
  rounded.Rect().SetRect({1, 1, 38, 28});
  rounded.SetEllipseW(14);
  rounded.SetEllipseH(9);
  TCircleRegion circle;
  circle.Rect().SetRect({2, 3, 37, 26});
  TCircleRegion dot;
  dot.Rect().SetRect({10, 10, 13, 12});
  TPolyRegion convex;
  convex.SetPoints({{1, 1}, {38, 7}, {30, 28}, {4, 20}});
  TPolyRegion concave; // an arrow with a notch
  concave.SetPoints({{0, 10}, {20, 0}, {20, 6}, {39, 6}, {39, 22}, {20, 22}, {20, 29}, {9, 20}, {14, 14}});
  for (TRegion *region : std::initializer_list<TRegion *>{&rect, &rounded, &circle, &dot, &convex, &concave}) {
    // A 40x30 canvas with a clear pen, so only the fill turns pixels black. Each pixel where black
    // and Contains disagree counts as one difference. The 3x2 dot tests the smallest circle.
    ui::cairo::TImageCanvas canvas(40, 30);
    canvas.PenStyle = ui::psClear;
    canvas.BrushColor = ui::clBlack;
    region->Fill(canvas);
    int differences = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        differences += (canvas.Pixel(x, y) == ui::clBlack) != region->Contains(x, y);
    EXPECT_EQ(differences, 0) << region->ClassName();
  }
}

// The pentagram's inner pentagon is covered twice. Fill uses the winding rule, so the centre
// (20,15) is black. Contains uses alternate (even-odd), so the centre is a miss. Every pixel
// Contains accepts must still be black.
TEST(Region, SelfIntersectingPolygonIsDrawnWindingAndHitAlternate) {
  TPolyRegion star;
  star.SetPoints({{20, 0}, {32, 29}, {0, 10}, {39, 10}, {8, 29}});
  ui::cairo::TImageCanvas canvas(40, 30);
  canvas.PenStyle = ui::psClear;
  canvas.BrushColor = ui::clBlack;
  star.Fill(canvas);
  EXPECT_EQ(canvas.PolyFillMode, ui::fmAlternate); // the canvas's mode is put back
  EXPECT_EQ(canvas.Pixel(20, 15), ui::clBlack);
  EXPECT_FALSE(star.Contains(20, 15));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (star.Contains(x, y)) {
        EXPECT_EQ(canvas.Pixel(x, y), ui::clBlack) << x << "," << y;
      }
}

// Outline draws only the frame: the circle's middle keeps the canvas's white, and the top edge at
// (10,0) turns black. The red solid brush is not used, and its style is set back afterwards.
TEST(Region, OutlineDrawsTheFrameWithAClearBrush) {
  TCircleRegion circle;
  circle.Rect().SetRect({0, 0, 20, 20});
  ui::cairo::TImageCanvas canvas(20, 20);
  canvas.BrushColor = ui::clRed;
  circle.Outline(canvas);
  EXPECT_EQ(canvas.BrushStyle, ui::bsSolid);
  EXPECT_EQ(canvas.Pixel(10, 10), ui::clWhite);
  EXPECT_EQ(canvas.Pixel(10, 0), ui::clBlack);
}

// A TRectRegion subclass that no region type maps to; it is declared with the class registry like
// the real shapes.
class TOtherRegion : public TRectRegion {
  RUN_CLASS(TOtherRegion)
};
const TClassInfo &TOtherRegion::StaticClass() {
  static const TClassInfo info = DeclareClass<TOtherRegion, TRectRegion>("TOtherRegion", {});
  return info;
}

// Setting a type creates the matching shape class. rt_None removes the shape. A value outside the
// enum raises an error, and a shape of an unmapped class makes RegionType raise.
TEST(RegionObj, RegionTypeFollowsTheShapesClass) {
  TCollection regions(TRegionObj::StaticClass());
  auto &item = static_cast<TRegionObj &>(*regions.Add());
  EXPECT_EQ(item.RegionType(), rt_None);
  const struct {
    TRegionType Type;
    const char *ClassName;
  } cases[] = {{rt_Rectangle, "TRectRegion"},
               {rt_Circle, "TCircleRegion"},
               {rt_Polyline, "TPolyRegion"},
               {rt_RoundedRectangle, "TRoundedRectRegion"}};
  for (const auto &c : cases) {
    item.SetRegionType(c.Type);
    ASSERT_NE(item.Region(), nullptr);
    EXPECT_EQ(item.Region()->ClassName(), c.ClassName);
    EXPECT_EQ(item.RegionType(), c.Type);
  }
  item.SetRegionType(rt_None);
  EXPECT_EQ(item.Region(), nullptr);
  EXPECT_EQ(MessageOf([&] { item.SetRegionType(static_cast<TRegionType>(7)); }), "TRegionObj.SetRegionTypeEx");
  item.SetRegion(std::make_unique<TOtherRegion>());
  EXPECT_EQ(MessageOf([&] { item.RegionType(); }), "TRegionObj.GetRegionTypeEx: Missing RegionType");
}

// Data is parsed into objects only when DataObjects is called. An unknown class or truncated text
// gives an empty list instead of an exception.
TEST(RectRegion, DataObjectsAreReadOnFirstUseAndNeverRaise) {
  RegisterGraphicClasses();
  TRectRegion region;
  region.SetData("object A: TRegionPool\nend\nobject B: TRegionPool\nend\n");
  ASSERT_EQ(region.DataObjects().size(), 2u);
  EXPECT_EQ(region.DataObjects()[1]->Name(), "B");
  region.SetData("object A: TNoSuchClass\nend\n");
  EXPECT_TRUE(region.DataObjects().empty());
  region.SetData("object");
  EXPECT_TRUE(region.DataObjects().empty());
}

class RegionPoolFile : public testing::TempPrefix {};

TEST_F(RegionPoolFile, FileNameLoadsAnExistingFile) {
  RegisterGraphicClasses();
  // DriveC gives the host path that the pool sees as C:\, so C:\shapes.rgn names the file written
  // here.
  WriteHost(DriveC("shapes.rgn"), MakeRegionFile({Button, Dial}, "text"));
  TRegionPool pool(nullptr);
  pool.SetFileName("C:\\shapes.rgn");
  EXPECT_EQ(pool.Count(), 2);
  pool.SetFileName("C:\\missing.rgn"); // at run time a missing file changes nothing
  EXPECT_EQ(pool.Count(), 2);
  // While Designing, a missing file raises an error naming the path.
  pool.Designing = true;
  EXPECT_EQ(MessageOf([&] { pool.SetFileName("C:\\gone.rgn"); }), "Region file does not exist C:\\gone.rgn");

  // Setting FileName while reading form text loads the file too.
  std::unique_ptr<TComponent> read(StringToObject("object Pool: TRegionPool\n  FileName = 'C:\\shapes.rgn'\nend\n"));
  EXPECT_EQ(dynamic_cast<TRegionPool &>(*read).Count(), 2);
}

} // namespace
} // namespace run
