// A container for other controls, with an optional caption and a raised bevel.
#pragma once

#include "ui/control.h"

namespace run::ui {

class TPanel : public TWinControl {
public:
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut bevel);

  // The bevel takes one pixel on every side.
  TRect ClientRect() const override;

private:
  TBevelCut FBevelOuter = bvRaised;
};

} // namespace run::ui
