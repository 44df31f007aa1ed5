/*
 * Implements modal forms. The border style sets the frame and caption sizes, and the client area
 * is derived from them. ShowModal marks the form shown and visible, runs the backend's modal loop
 * and returns the modal result that loop leaves. Messages reach Dispatch either queued through the
 * backend or at once. Destroying a form tells the current backend, if there is one.
 */
#include "ui/form.h"

#include "base/exception.h"
#include "ui/backend.h"

namespace run::ui {

namespace {
// The frame of each border style and the caption bar, in pixels, as Windows draws
// them at 96 dots per inch.
constexpr int CaptionHeight = 19;

int FrameWidth(TBorderStyle style) {
  switch (style) {
  case bsNone: return 0;
  case bsSizeable: return 4;
  case bsSingle:
  case bsDialog: return 3;
  }
  return 0;
}
} // namespace

TForm::TForm() : TWinControl(false) {}

TForm::~TForm() {
  if (TBackend* backend = CurrentBackend()) backend->FormDestroyed(*this);
}

void TForm::SetBorderStyle(TBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  Resized();
  Changed();
}

TRect TForm::ClientRect() const {
  const int frame = FrameWidth(FBorderStyle);
  const int caption = FBorderStyle == bsNone ? 0 : CaptionHeight;
  // With bsSizeable, a 400 x 300 form has frame 4 and caption 19, so the client area is 392 x 273.
  return Bounds(0, 0, Width() - 2 * frame, Height() - 2 * frame - caption);
}

void TForm::SetClientSize(int width, int height) {
  // Adds the current frame overhead back, so asking for 392 x 273 with bsSizeable gives a 400 x
  // 300 form.
  SetBounds(Left(), Top(), width + Width() - ClientWidth(), height + Height() - ClientHeight());
}

TModalResult TForm::ShowModal() {
  if (FShowing) throw Exception("TForm.ShowModal: Form is already shown");
  TBackend& backend = Backend();
  // The destructor clears FShowing and hides the form even when RunModal throws.
  struct Shown {
    TForm& Form;
    explicit Shown(TForm& form) : Form(form) {
      Form.FShowing = true;
      Form.SetVisible(true);
    }
    ~Shown() {
      Form.FShowing = false;
      Form.SetVisible(false);
    }
  } shown(*this);
  // Cleared so the result returned comes from this showing.
  FModalResult = mrNone;
  backend.RunModal(*this);
  return FModalResult;
}

void TForm::PostMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
  Backend().PostMessage(*this, TMessage{msg, wParam, lParam, 0});
}

std::intptr_t TForm::Perform(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
  TMessage message{msg, wParam, lParam, 0};
  Dispatch(message);
  return message.Result;
}

void TForm::Resized() {
  TWinControl::Resized();
  DoResize();
}

} // namespace run::ui
