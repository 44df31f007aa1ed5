/*
 * OK and Cancel kinds get their caption, modal result and Default or Cancel role when built; a
 * click first sets the parent form's modal result.
 */
#include "ui/button.h"

#include "ui/form.h"

namespace run::ui {

TBitBtn::TBitBtn(TBitBtnKind kind) : FKind(kind) {
  if (kind == bkOK) {
    SetCaption("OK");
    ModalResult = mrOk;
    Default = true;
  } else if (kind == bkCancel) {
    SetCaption("Cancel");
    ModalResult = mrCancel;
    Cancel = true;
  }
}

void TBitBtn::Click() {
  if (ModalResult != mrNone)
    if (TForm* form = ParentForm()) form->SetModalResult(ModalResult);
  TButtonControl::Click();
}

} // namespace run::ui
