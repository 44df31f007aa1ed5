// What the console shows of a form and what the user can answer: the visible
// controls in creation order (a container's controls right after it), and among
// them those the user can reach (visible and enabled, with every parent).
#pragma once

#include <vector>

#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"

namespace run::ui::console {

struct TFormParts {
  std::vector<TControl*> Shown;
  std::vector<TControl*> Lists;
  TEdit* Edit = nullptr;  // the first reachable edit
  std::vector<TButtonControl*> Buttons;
  TBitBtn* DefaultButton = nullptr;  // the first reachable one
  TBitBtn* CancelButton = nullptr;   // the first reachable one

  // A form that asks nothing (a progress window) is shown as a status line.
  bool AsksSomething() const { return Edit || !Lists.empty() || !Buttons.empty(); }
};

TFormParts FormParts(TForm& form);

} // namespace run::ui::console
