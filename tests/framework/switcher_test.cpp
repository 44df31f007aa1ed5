/*
 * Tests TSwitcher and TAnimator. It covers how their size, shown row and redraws follow the bitmap
 * array and the state, how painting failures are reported and how form text reads them back. It
 * also covers how an animator steps through its frames on the timer manager. SwitcherTest installs
 * a TCountingBackend to count what the controls ask of the screen, and points the timer manager's
 * clock at Now. Time then passes only through Elapse, which advances Now and ticks once. TearDown
 * stops the timer driver before restoring the real clock and the saved backend.
 */
#include <gtest/gtest.h>

#include "base/config_io.h"
#include "framework/animator.h"
#include "framework/register_graphics.h"
#include "message_of.h"
#include "platform/tick.h"
#include "ui/backend.h"
#include "ui/pixel_picture.h"

namespace run {
namespace {

using testing::MessageOf;

// Counts what the controls ask of the screen: paints now and paints later.
class TCountingBackend : public ui::TBackend {
public:
  // Repaint calls count as immediate paints; ControlChanged calls count as invalidations.
  int Repaints = 0;
  int Invalidations = 0;
  void RunModal(ui::TForm &) override {}
  void PostMessage(ui::TForm &, const ui::TMessage &) override {}
  void ProcessMessages() override {}
  void ControlChanged(ui::TControl &) override { ++Invalidations; }
  void Repaint(ui::TControl &) override { ++Repaints; }
  void FormDestroyed(ui::TForm &) override {}
};

class SwitcherTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGraphicClasses();
    auto backend = std::make_unique<TCountingBackend>();
    Screen = backend.get();
    // SetBackend hands back the previous backend, kept in Saved so TearDown can put it back.
    Saved = ui::SetBackend(std::move(backend));
    TimerManager().Clock = [this] { return Now; };
  }
  void TearDown() override {
    TimerManager().SetMode(tm_None);
    TimerManager().Clock = &platform::TickCount;
    ui::SetBackend(std::move(Saved));
  }
  // A picture of one column with a colour a row.
  static void SetRows(TCustomSwitcher &switcher, const std::vector<ui::TColor> &rows, int cellWidth = 4) {
    // Each row is cellWidth pixels wide and two pixels tall. Three rows of width 9 make a 9x6
    // bitmap of 54 pixels, one cell 9x2.
    std::vector<ui::TColor> pixels;
    for (ui::TColor color : rows)
      pixels.insert(pixels.end(), static_cast<std::size_t>(cellWidth * 2), color);
    TMemoryStream bmp(testing::MakeBmp(cellWidth, static_cast<int>(rows.size()) * 2, pixels));
    switcher.BAPicture()->LoadFromStream(bmp);
    switcher.SetBARows(static_cast<int>(rows.size()));
  }
  // The colour in the middle of what the switcher paints.
  static ui::TColor Shown(TCustomSwitcher &switcher) {
    ui::cairo::TImageCanvas canvas(switcher.Width(), switcher.Height());
    switcher.Paint(canvas);
    return canvas.Pixel(switcher.Width() / 2, switcher.Height() / 2);
  }
  // Reads a copy of the animator, as a form file would bring it.
  static std::unique_ptr<TAnimator> Read(const TAnimator &animator) {
    return std::unique_ptr<TAnimator>(dynamic_cast<TAnimator *>(StringToObject(ObjectToString(&animator))));
  }
  // Lets ms milliseconds pass and ticks the timer manager once.
  void Elapse(std::uint32_t ms) {
    Now += ms;
    TimerManager().Tick();
  }

  TCountingBackend *Screen = nullptr;
  std::unique_ptr<ui::TBackend> Saved;
  std::uint32_t Now = 1000;
};

TEST_F(SwitcherTest, SizeFollowsTheArrayCell) {
  TSwitcher switcher(nullptr);
  // Without a picture, a switcher is 40x30.
  EXPECT_EQ(switcher.Width(), 40);
  EXPECT_EQ(switcher.Height(), 30);
  switcher.SetBounds(5, 6, 40, 30);
  SetRows(switcher, {ui::clRed, ui::clBlue, ui::clLime}, 9);
  // Loading rows sizes the switcher to one cell, 9 by 6 / 3 = 2, keeping its position.
  EXPECT_EQ(switcher.BoundsRect(), ui::Bounds(5, 6, 9, 2));
  TBmpArray empty(nullptr);
  switcher.SetBitmapArray(&empty);
  // An empty array set from outside gives 30x30 bounds and leaves the switcher with no picture of
  // its own.
  EXPECT_EQ(switcher.BoundsRect(), ui::Bounds(5, 6, 30, 30));
  EXPECT_EQ(switcher.BAPicture(), nullptr);
}

TEST_F(SwitcherTest, StatesShowTheirRowsAndLateRowsTheLastOne) {
  TSwitcher switcher(nullptr);
  // An empty array paints a yellow placeholder.
  EXPECT_EQ(Shown(switcher), ui::clYellow); // the placeholder of an empty array
  SetRows(switcher, {ui::clRed, ui::clBlue, ui::clLime, ui::clBlack});
  const struct {
    int State;
    ui::TColor Color;
  } cases[] = {{0, ui::clRed}, {2, ui::clLime}, {3, ui::clBlack}, {7, ui::clBlack}};
  for (const auto &c : cases) {
    switcher.SetState(c.State);
    EXPECT_EQ(Shown(switcher), c.Color) << c.State;
  }
  switcher.OnStateToBmparrayIdx = [](int state) { return state == 1 ? 7 : 0; };
  switcher.SetState(1);
  EXPECT_EQ(Shown(switcher), ui::clBlack); // row 7 of 4 rows shows row 3
}

TEST_F(SwitcherTest, OnlyAChangedRowRedraws) {
  TSwitcher switcher(nullptr);
  SetRows(switcher, {ui::clRed, ui::clBlue});
  // Rows come from state / 10, so state 5 stays on row 0 and state 12 moves to row 1.
  switcher.OnStateToBmparrayIdx = [](int state) { return state / 10; };
  Screen->Invalidations = 0;
  switcher.SetState(5); // row 0 still
  EXPECT_EQ(Screen->Invalidations, 0);
  switcher.SetState(12);
  EXPECT_EQ(Screen->Invalidations, 1);
  // A row change asks only for a later paint, never an immediate one.
  EXPECT_EQ(Screen->Repaints, 0);
}

TEST_F(SwitcherTest, WithoutACellTheRowColoursAreDrawn) {
  TBmpArray array(nullptr);
  TMemoryStream bmp(testing::MakeBmp(4, 4, std::vector<ui::TColor>(16, ui::clRed)));
  array.Picture().LoadFromStream(bmp);
  TSwitcher switcher(nullptr);
  switcher.SetBitmapArray(&array);
  // With no cell to draw, each state is drawn in a fixed colour; the table lists the colour
  // expected for each state tried. Column 0 brings back the red cell.
  switcher.SetBmpArrayColumn(1); // outside the array's one column
  const struct {
    int State;
    ui::TColor Color;
  } cases[] = {{0, ui::clWhite},  {1, ui::clSilver}, {2, ui::clSilver}, {3, ui::clYellow},
               {4, ui::clSilver}, {5, ui::clGray},   {-1, ui::clGray}};
  for (const auto &c : cases) {
    switcher.SetState(c.State);
    EXPECT_EQ(Shown(switcher), c.Color) << c.State;
  }
  switcher.SetState(0);
  switcher.SetBmpArrayColumn(0);
  EXPECT_EQ(Shown(switcher), ui::clRed);
}

TEST_F(SwitcherTest, PaintingFailuresNameTheSwitcher) {
  TSwitcher switcher(nullptr);
  switcher.SetName("Lamp");
  int painted = -1;
  // OnPaintStatus receives the state being painted.
  switcher.OnPaintStatus = [&](TCustomSwitcher &, ui::TCanvas &, ui::TPoint, int state) { painted = state; };
  switcher.SetState(4);
  Shown(switcher);
  EXPECT_EQ(painted, 4);
  switcher.OnPaintStatus = [](TCustomSwitcher &, ui::TCanvas &, ui::TPoint, int) { throw Exception("broken"); };
  // An exception from the handler is raised again with a message naming the switcher.
  EXPECT_EQ(MessageOf([&] { Shown(switcher); }), "TCustomSwitcher.PaintStatusEx: In Lamp");
}

TEST_F(SwitcherTest, ReadingTurnsBarsIntoLineBreaks) {
  TSwitcher switcher(nullptr);
  // The bar in the caption becomes CRLF when read, while the size and row count survive.
  switcher.SetCaption("Two|lines");
  SetRows(switcher, {ui::clRed, ui::clBlue}, 6);
  std::unique_ptr<TComponent> read(StringToObject(ObjectToString(&switcher)));
  auto &copy = dynamic_cast<TSwitcher &>(*read);
  EXPECT_EQ(copy.Caption(), "Two\r\nlines");
  EXPECT_EQ(copy.Width(), 6);
  EXPECT_EQ(copy.BARows(), 2);
}

// An active animator on a 6-row array with a 100 ms frame interval, read as a form
// file brings it.
std::unique_ptr<TAnimator> ReadAnimator(TRepeatStyle style, int startingIndex = 2) {
  TAnimator animator(nullptr);
  // Six rows of a 4x2 cell make a 4x12 bitmap, 48 pixels.
  std::vector<ui::TColor> pixels(6 * 8, ui::clRed);
  TMemoryStream bmp(testing::MakeBmp(4, 12, pixels));
  animator.BAPicture()->LoadFromStream(bmp);
  animator.SetBARows(6);
  animator.StartingIndex = startingIndex;
  animator.ARepeat = style;
  animator.SetAFrameInterval(100);
  animator.SetActive(true);
  animator.SetActive(false); // written as read: started again after loading
  std::string text = ObjectToString(&animator);
  // rfind finds the closing end of the object, so Active = True becomes its last property and
  // reading starts the animator.
  text.insert(text.rfind("end"), "  Active = True\n");
  return std::unique_ptr<TAnimator>(dynamic_cast<TAnimator *>(StringToObject(text)));
}

TEST_F(SwitcherTest, AnimatorRepeatStyles) {
  const struct {
    TRepeatStyle Style;
    std::vector<int> States; // after each of six ticks
    bool ActiveAtEnd;
  } cases[] = {
      {rs_Repeat, {3, 4, 5, 2, 3, 4}, true},
      {rs_StopKeepLastStatus, {3, 4, 5, 5, 5, 5}, false},
      {rs_StopKeepFirstStatus, {3, 4, 5, 2, 2, 2}, false},
  };
  for (const auto &c : cases) {
    const auto animator = ReadAnimator(c.Style);
    ASSERT_EQ(animator->Frames(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(animator->State(), 2);
    EXPECT_TRUE(animator->Active());
    std::vector<int> states;
    for (int i = 0; i < 6; ++i) {
      Elapse(100);
      states.push_back(animator->State());
    }
    EXPECT_EQ(states, c.States) << c.Style;
    EXPECT_EQ(animator->Active(), c.ActiveAtEnd) << c.Style;
    EXPECT_EQ(animator->Timer().Enabled(), c.ActiveAtEnd) << c.Style;
  }
}

TEST_F(SwitcherTest, LateTicksAdvanceFramesButDrawOnce) {
  for (const bool keepPlane : {true, false}) {
    const auto animator = ReadAnimator(rs_Repeat, 0);
    animator->SetAKeepPlane(keepPlane);
    Screen->Repaints = 0;
    // 450 ms is four intervals. With KeepPlane the three missed frames are stepped too, taking
    // state 0 to 4; without it the state moves one frame to 1. Either way there is a single
    // repaint.
    Elapse(450);
    EXPECT_EQ(animator->State(), keepPlane ? 4 : 1);
    EXPECT_EQ(Screen->Repaints, 1);
  }
}

TEST_F(SwitcherTest, ClicksAndEnablingStopTheAnimation) {
  const auto animator = ReadAnimator(rs_Repeat);
  int clicks = 0;
  animator->OnClick = [&] { ++clicks; };
  // A click stops the animation and still calls OnClick.
  animator->Click();
  EXPECT_FALSE(animator->Active());
  EXPECT_EQ(clicks, 1);

  animator->SetActive(true);
  // Hiding disables the timer and showing enables it again while the animator is active.
  animator->SetVisible(false);
  EXPECT_FALSE(animator->Timer().Enabled());
  animator->SetVisible(true);
  EXPECT_TRUE(animator->Timer().Enabled());
  Elapse(100);
  // Disabling stops the animation and shows state 0; SetActive has no effect until the animator is
  // enabled again. Re-enabling brings back state 2, the StartingIndex.
  animator->SetEnabled(false);
  EXPECT_FALSE(animator->Active());
  EXPECT_EQ(animator->State(), 0);
  animator->SetActive(true); // not while disabled
  EXPECT_FALSE(animator->Active());
  animator->SetEnabled(true);
  EXPECT_EQ(animator->State(), 2);
}

} // namespace
} // namespace run
