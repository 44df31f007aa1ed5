// Single-line text entry. The text is the control's Caption; every change of it,
// by the user or by code, calls OnChange.
#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace run::ui {

class TEdit : public TControl {
public:
  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& text);

  std::function<void()> OnChange;
};

} // namespace run::ui
