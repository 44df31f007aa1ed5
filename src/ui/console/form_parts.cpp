/*
 * Walks a form's control tree depth first, in creation order, and fills one TFormParts. Every
 * visible control goes into Shown, and the reachable ones also into Lists, Buttons, Edit and the
 * default and cancel slots. A hidden container's children are skipped along with it, but a
 * disabled container's children still go into Shown.
 */
#include "ui/console/form_parts.h"

#include "ui/console/list_entries.h"

namespace run::ui::console {

namespace {
void Collect(const TWinControl& container, TFormParts& parts) {
  for (const auto& child : container.Controls()) {
    TControl& control = *child;
    if (!control.Visible()) continue;
    parts.Shown.push_back(&control);
    if (control.Reachable()) {
      if (IsList(control)) parts.Lists.push_back(&control);
      // Only the first edit and the first Default or Cancel button found are kept.
      if (auto* edit = dynamic_cast<TEdit*>(&control); edit && !parts.Edit) parts.Edit = edit;
      if (auto* button = dynamic_cast<TButtonControl*>(&control)) parts.Buttons.push_back(button);
      if (auto* bitBtn = dynamic_cast<TBitBtn*>(&control)) {
        if (bitBtn->Default && !parts.DefaultButton) parts.DefaultButton = bitBtn;
        if (bitBtn->Cancel && !parts.CancelButton) parts.CancelButton = bitBtn;
      }
    }
    if (auto* inner = dynamic_cast<const TWinControl*>(&control)) Collect(*inner, parts);
  }
}
} // namespace

TFormParts FormParts(TForm& form) {
  TFormParts parts;
  Collect(form, parts);
  return parts;
}

} // namespace run::ui::console
