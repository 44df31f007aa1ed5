// A bar that fills from Min to Max. The position always lies in that range, as
// the window keeps it: a value outside is moved to the nearer end.
#pragma once

#include "ui/control.h"

namespace run::ui {

class TProgressBar : public TControl {
public:
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  void SetMin(int value);
  void SetMax(int value);
  void SetPosition(int value);

private:
  int Clamped(int value) const;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
};

} // namespace run::ui
