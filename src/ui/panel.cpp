/*
 * Changing the bevel realigns the children, since a bevel shrinks the client area by one pixel per
 * side.
 */
#include "ui/panel.h"

namespace run::ui {

void TPanel::SetBevelOuter(TBevelCut bevel) {
  if (bevel == FBevelOuter) return;
  FBevelOuter = bevel;
  AlignControls();
  Changed();
}

TRect TPanel::ClientRect() const {
  const int bevel = FBevelOuter == bvNone ? 0 : 1;
  return {bevel, bevel, Width() - bevel, Height() - bevel};
}

} // namespace run::ui
