// Static texts. A label sizes itself to its text unless it has a fixed size.
#pragma once

#include "ui/control.h"

namespace run::ui {

class TLabel : public TControl {
public:
  TAlignment Alignment = taLeftJustify;
  // False for a fixed size: the bounds stay as set whatever the text.
  bool AutoSize = true;
  bool WordWrap = false;
};

} // namespace run::ui
