// Buttons: the user clicks them by their caption.
//  - TBitBtn, a push button with a glyph; the kinds OK and Cancel carry the
//    standard glyph and text and close their form with their modal result.
//  - TFlatButton, a button without a frame until the mouse is over it; it only
//    calls OnClick.
#pragma once

#include "ui/control.h"

namespace run::ui {

class TButtonControl : public TControl {};

enum TBitBtnKind { bkCustom, bkOK, bkCancel };

class TBitBtn : public TButtonControl {
public:
  // bkOK: caption "OK", modal result OK, the default button (Enter);
  // bkCancel: caption "Cancel", modal result Cancel, the cancel button (Esc).
  explicit TBitBtn(TBitBtnKind kind = bkCustom);

  TBitBtnKind Kind() const { return FKind; }
  TModalResult ModalResult = mrNone;
  bool Default = false;
  bool Cancel = false;

  // Sets the form's modal result (when it has one), then calls OnClick.
  void Click() override;

private:
  TBitBtnKind FKind;
};

class TFlatButton : public TButtonControl {};

} // namespace run::ui
