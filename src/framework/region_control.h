// The base of the graphic controls as far as the switchers need it: a streamable
// component that is also a positioned, paintable toolkit control with a caption, a
// font, a style and a click event.
#pragma once

#include <functional>

#include "base/component.h"
#include "ui/canvas.h"
#include "ui/control.h"

namespace run {

// The painted-button styles; pbs_TextButton draws the caption over the picture.
enum TPaintedButtonStyle { pbs_Button, pbs_CheckBox, pbs_RadioButton, pbs_TextButton };
const TEnumInfo &PaintedButtonStyleEnum();

class TRegionControl : public TComponent, public ui::TControl {
  RUN_CLASS(TRegionControl)
public:
  explicit TRegionControl(TComponent *owner) : TComponent(owner) {}

  TPaintedButtonStyle Style = pbs_Button;
  // Set by a design environment: a control being designed paints also when hidden.
  bool Designing = false;
  std::function<void(int x, int y)> OnMouseUp;

  // Paints the control on a canvas whose origin is the control's top left corner.
  virtual void Paint(ui::TCanvas &canvas) = 0;
  ui::TRect ClientRect() const { return ui::Bounds(0, 0, Width(), Height()); }

protected:
  // Asks for a paint later, as a window's invalidation does; Repaint paints now.
  void Invalidate() { Changed(); }
};

} // namespace run
