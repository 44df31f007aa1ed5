#include <gtest/gtest.h>

#include "ui/form.h"
#include "ui/label.h"
#include "ui/panel.h"

namespace run::ui {
namespace {

// The selection dialog's frame: a top and a bottom panel, two outlines at the left
// and in the client area, and a button column between them.
class SelectorForm : public TForm {
public:
  SelectorForm() {
    SetBorderStyle(bsDialog);
    SetClientSize(520, 331);
    Top = &Add<TPanel>();
    Top->SetBounds(0, 0, 520, 19);
    Top->SetAlign(alTop);
    Bottom = &Add<TPanel>();
    Bottom->SetBounds(0, 294, 520, 37);
    Bottom->SetAlign(alBottom);
    From = &Add<TPanel>();
    From->SetBounds(0, 19, 235, 275);
    From->SetAlign(alLeft);
    Middle = &Add<TPanel>();
    Middle->SetBevelOuter(bvNone);
    Middle->SetBounds(235, 19, 38, 275);
    Middle->SetAlign(alLeft);
    To = &Add<TPanel>();
    To->SetAlign(alClient);
    Inner = &To->Add<TPanel>();
    Inner->SetAlign(alClient);
  }
  void DoResize() override {
    ++Resizes;
    if (From) From->SetWidth((ClientWidth() - Middle->Width()) / 2);
  }
  TPanel* Top = nullptr;
  TPanel* Bottom = nullptr;
  TPanel* From = nullptr;
  TPanel* Middle = nullptr;
  TPanel* To = nullptr;
  TPanel* Inner = nullptr;
  int Resizes = 0;
};

TEST(Layout, AlignedControlsShareTheClientArea) {
  SelectorForm form;
  EXPECT_EQ(form.ClientWidth(), 520);
  EXPECT_EQ(form.ClientHeight(), 331);
  EXPECT_EQ(form.Top->BoundsRect(), Bounds(0, 0, 520, 19));
  EXPECT_EQ(form.Bottom->BoundsRect(), Bounds(0, 294, 520, 37));
  EXPECT_EQ(form.From->BoundsRect(), Bounds(0, 19, 235, 275));
  EXPECT_EQ(form.Middle->BoundsRect(), Bounds(235, 19, 38, 275));
  EXPECT_EQ(form.To->BoundsRect(), Bounds(273, 19, 247, 275));
  // A raised bevel takes a pixel on each side of the panel's own client area.
  EXPECT_EQ(form.Inner->BoundsRect(), Bounds(1, 1, 245, 273));
}

TEST(Layout, ResizingRealignsAndCallsTheResizeHandler) {
  SelectorForm form;
  const int before = form.Resizes;
  form.SetClientSize(600, 400);
  EXPECT_EQ(form.Resizes, before + 1);
  // The handler halves what the middle column leaves; the client outline takes the rest.
  EXPECT_EQ(form.From->BoundsRect(), Bounds(0, 19, 281, 344));
  EXPECT_EQ(form.Middle->BoundsRect(), Bounds(281, 19, 38, 344));
  EXPECT_EQ(form.To->BoundsRect(), Bounds(319, 19, 281, 344));
  EXPECT_EQ(form.Bottom->BoundsRect(), Bounds(0, 363, 600, 37));
  // Moving without resizing is no resize.
  form.SetBounds(10, 10, form.Width(), form.Height());
  EXPECT_EQ(form.Resizes, before + 1);
}

TEST(Layout, HiddenControlsGiveUpTheirPlace) {
  SelectorForm form;
  form.Top->SetVisible(false);
  EXPECT_EQ(form.From->BoundsRect(), Bounds(0, 0, 235, 294));
}

TEST(Layout, BorderStyleDecidesTheFrame) {
  TForm form;
  form.SetBounds(0, 0, 321, 187);
  const struct {
    TBorderStyle Style;
    int ClientWidth, ClientHeight;
  } cases[] = {{bsNone, 321, 187}, {bsSingle, 315, 162}, {bsDialog, 315, 162}, {bsSizeable, 313, 160}};
  for (const auto& c : cases) {
    form.SetBorderStyle(c.Style);
    EXPECT_EQ(form.ClientWidth(), c.ClientWidth) << c.Style;
    EXPECT_EQ(form.ClientHeight(), c.ClientHeight) << c.Style;
    EXPECT_EQ(form.Width(), 321);  // the outer bounds stay
  }
}

TEST(Layout, ControlsUseTheirParentsFontUntilTheyHaveTheirOwn) {
  TForm form;
  TPanel& panel = form.Add<TPanel>();
  TLabel& plain = panel.Add<TLabel>();
  TLabel& bold = panel.Add<TLabel>();
  TFont font = bold.Font();
  font.Bold = true;
  bold.SetFont(font);
  TFont arial;
  arial.Name = "Arial";
  arial.SetHeight(16);
  form.SetFont(arial);
  EXPECT_EQ(plain.Font().Name, "Arial");
  EXPECT_EQ(plain.Font().Size, 12);
  EXPECT_EQ(plain.Font().Height(), 16);
  EXPECT_EQ(bold.Font().Name, "MS Sans Serif");
  EXPECT_TRUE(bold.Font().Bold);
  EXPECT_EQ(TFont().Height(), 11);  // 8 points at 96 dots per inch
}

} // namespace
} // namespace run::ui
