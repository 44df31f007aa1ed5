/*
 * Implements the behaviour shared by all controls. Setters change a field only when the value
 * differs, then report the change through Changed to the current backend, if there is one. A
 * container's size change, and an aligned control's visibility or alignment change, lead to the
 * parent's AlignControls, which lays out the aligned children through their SetBounds. The
 * FAligning flag keeps those inner SetBounds calls from starting the layout again.
 */
#include "ui/control.h"

#include "ui/backend.h"
#include "ui/form.h"

namespace run::ui {

TForm* TControl::ParentForm() {
  TControl* control = this;
  while (control->FParent) control = control->FParent;
  // The result is nullptr when the topmost control is not a form.
  return dynamic_cast<TForm*>(control);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  const TRect bounds = Bounds(left, top, width, height);
  if (bounds == FBounds) return;
  // A pure move leaves the size alone, so a container's children are not realigned.
  const bool resized = bounds.Width() != FBounds.Width() || bounds.Height() != FBounds.Height();
  FBounds = bounds;
  if (resized) Resized();
  // An aligned control that changes its size moves its neighbours.
  if (FParent && FAlign != alNone && !FParent->FAligning) FParent->AlignControls();
  Changed();
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == FCaption) return;
  FCaption = caption;
  Changed();
}

void TControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  // Hidden controls take no space in the layout, so the neighbours move into or out of the freed
  // area.
  if (FParent && FAlign != alNone) FParent->AlignControls();
  Changed();
  VisibleChanged();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  Changed();
  EnabledChanged();
}

bool TControl::Reachable() const {
  for (const TControl* control = this; control; control = control->FParent)
    if (!control->FVisible || !control->FEnabled) return false;
  return true;
}

void TControl::SetAlign(TAlign align) {
  if (align == FAlign) return;
  FAlign = align;
  if (FParent) FParent->AlignControls();
}

const TFont& TControl::Font() const {
  // The parent's font is asked for recursively, so a chain of controls without their own font ends
  // at the nearest one that has one.
  if (FParentFont && FParent) return FParent->Font();
  return FFont;
}

void TControl::SetFont(const TFont& font) {
  FFont = font;
  FParentFont = false;
  Changed();
}

void TControl::Click() {
  if (OnClick) OnClick();
}

void TControl::Repaint() {
  if (TBackend* backend = CurrentBackend()) backend->Repaint(*this);
}

void TControl::Changed() {
  if (TBackend* backend = CurrentBackend()) backend->ControlChanged(*this);
}

void TWinControl::Insert(std::unique_ptr<TControl> control) {
  control->FParent = this;
  FControls.push_back(std::move(control));
  // An aligned newcomer takes its place at once.
  if (FControls.back()->FAlign != alNone) AlignControls();
}

void TWinControl::Resized() { AlignControls(); }

void TWinControl::AlignControls() {
  FAligning = true;
  struct Done {
    bool& Aligning;
    ~Done() { Aligning = false; }
  } done{FAligning};
  TRect area = ClientRect();
  const auto place = [&](TAlign align) {
    for (const auto& control : FControls) {
      // Hidden controls are skipped and keep their old bounds.
      if (control->FAlign != align || !control->FVisible) continue;
      const int w = control->Width();
      const int h = control->Height();
      switch (align) {
      case alTop:
        // Example with a client area 100 by 80: a top control 20 high gets (0, 0, 100, 20) and the
        // remaining area starts at 20, so an alClient control gets 100 by 60 below it.
        control->SetBounds(area.Left, area.Top, area.Width(), h);
        area.Top += h;
        break;
      case alBottom:
        control->SetBounds(area.Left, area.Bottom - h, area.Width(), h);
        area.Bottom -= h;
        break;
      case alLeft:
        control->SetBounds(area.Left, area.Top, w, area.Height());
        area.Left += w;
        break;
      case alRight:
        control->SetBounds(area.Right - w, area.Top, w, area.Height());
        area.Right -= w;
        break;
      case alClient:
        control->SetBounds(area.Left, area.Top, area.Width(), area.Height());
        break;
      case alNone:
        break;
      }
    }
  };
  for (const TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) place(align);
}

} // namespace run::ui
