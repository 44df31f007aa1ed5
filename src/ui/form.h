// Modal forms: a top-level window with a caption, a border and a modal result.
// A form is shown with ShowModal, which returns once a button with a modal result
// is clicked, a handler sets ModalResult, or the user closes the window (Cancel).
// Forms have no scroll bars.
#pragma once

#include <cstdint>

#include "ui/control.h"

namespace run::ui {

class TForm : public TWinControl {
public:
  TForm();
  ~TForm() override;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  TBorderIcons BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = poDesigned;

  // The client area is the bounds less the frame and the caption of the border style.
  TRect ClientRect() const override;
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientSize(int width, int height);

  // Raises "TForm.ShowModal: Form is already shown" when the form is on screen.
  TModalResult ShowModal();
  bool Showing() const { return FShowing; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result) { FModalResult = result; }
  // What the close box does: ends the modal loop with Cancel.
  void Close() { FModalResult = mrCancel; }

  // Queues the message for Dispatch, after whatever the loop has pending.
  void PostMessage(unsigned msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
  // Dispatches the message at once and returns its result.
  std::intptr_t Perform(unsigned msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

  // Handlers for subclasses. Dispatch gets every message; DoShow runs when the
  // form has come on screen, DoResize after the size has changed.
  virtual void Dispatch(TMessage& /*message*/) {}
  virtual void DoShow() {}
  virtual void DoResize() {}

protected:
  void Resized() override;

private:
  TBorderStyle FBorderStyle = bsSizeable;
  TModalResult FModalResult = mrNone;
  bool FShowing = false;
};

} // namespace run::ui
