// Controls and the containers that hold them. A container owns its controls; a
// control's bounds are relative to its parent's client area.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/font.h"
#include "ui/types.h"

namespace run::ui {

class TForm;
class TWinControl;

class TControl {
public:
  TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

  TWinControl* Parent() const { return FParent; }
  // The form the control lies on (the control itself for a form), or nullptr.
  TForm* ParentForm();

  int Left() const { return FBounds.Left; }
  int Top() const { return FBounds.Top; }
  int Width() const { return FBounds.Width(); }
  int Height() const { return FBounds.Height(); }
  const TRect& BoundsRect() const { return FBounds; }
  void SetBounds(int left, int top, int width, int height);
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }

  // For a form its caption, for a label its text, for an edit its contents.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);

  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  // Whether the user can reach the control: it and every parent visible and enabled.
  bool Reachable() const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);

  // The parent's font until a font of the control's own is set.
  const TFont& Font() const;
  void SetFont(const TFont& font);

  std::string Hint;
  bool ShowHint = false;

  std::function<void()> OnClick;
  // What a user's click does; by default it calls OnClick.
  virtual void Click();

  // Paints the control at once (labels and bars while a long step runs).
  void Repaint();

protected:
  // Forms start hidden.
  explicit TControl(bool visible) : FVisible(visible) {}
  // Tells the backend that the control's look has changed.
  void Changed();
  // Called when SetBounds changed the size.
  virtual void Resized() {}
  // Called after SetVisible or SetEnabled changed the value.
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}

private:
  friend class TWinControl;
  TWinControl* FParent = nullptr;
  TRect FBounds;
  std::string FCaption;
  bool FVisible = true;
  bool FEnabled = true;
  TAlign FAlign = alNone;
  bool FParentFont = true;
  TFont FFont;
};

// A control that holds controls, in creation order (which is also the tab order).
class TWinControl : public TControl {
public:
  using TControl::TControl;

  // Creates a control of class T (constructed from args) as the last child.
  template <class T, class... Args> T& Add(Args&&... args) {
    auto control = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *control;
    Insert(std::move(control));
    return result;
  }

  const std::vector<std::unique_ptr<TControl>>& Controls() const { return FControls; }

  // The area that aligned controls share, in the control's own coordinates.
  virtual TRect ClientRect() const { return Bounds(0, 0, Width(), Height()); }
  // Places the aligned controls: top ones first, then bottom, left, right, and
  // the client one in what is left; each group in creation order.
  void AlignControls();

protected:
  void Resized() override;

private:
  friend class TControl;
  void Insert(std::unique_ptr<TControl> control);
  std::vector<std::unique_ptr<TControl>> FControls;
  bool FAligning = false;
};

} // namespace run::ui
