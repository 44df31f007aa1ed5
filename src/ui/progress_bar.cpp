/*
 * Every setter re-clamps the position into Min..Max before Changed; with Min 0 and Max 100,
 * SetPosition(150) stores 100.
 */
#include "ui/progress_bar.h"

#include <algorithm>

namespace run::ui {

int TProgressBar::Clamped(int value) const { return std::max(FMin, std::min(value, FMax)); }

void TProgressBar::SetMin(int value) {
  FMin = value;
  FPosition = Clamped(FPosition);
  Changed();
}

void TProgressBar::SetMax(int value) {
  FMax = value;
  FPosition = Clamped(FPosition);
  Changed();
}

void TProgressBar::SetPosition(int value) {
  FPosition = Clamped(value);
  Changed();
}

} // namespace run::ui
