/*
 * Drives a switcher through a list of its states with an owned timer. FillFrames lists the states
 * from StartingIndex to the array's last row. SetActive rebuilds that list, shows its first entry
 * and runs the timer only while the animator is visible. Tick then steps FPosition through the
 * list, wrapping or stopping according to ARepeat. While loading, SetActive only records the value
 * in FActiveRead, and AfterLoad applies it after the base class has loaded.
 */
#include "framework/animator.h"

#include "base/properties.h"

namespace run {

const TEnumInfo &RepeatStyleEnum() {
  static const TEnumInfo info{{"rs_Repeat", "rs_StopKeepLastStatus", "rs_StopKeepFirstStatus"}};
  return info;
}

const TClassInfo &TAnimator::StaticClass() {
  static const TClassInfo info = DeclareClass<TAnimator, TCustomSwitcher>(
      "TAnimator",
      {
          Property("AFrameInterval", &TAnimator::AFrameInterval, &TAnimator::SetAFrameInterval).WithDefault(200),
          Property("AKeepPlane", &TAnimator::AKeepPlane, &TAnimator::SetAKeepPlane),
          Property("Active", &TAnimator::Active, &TAnimator::SetActive),
          Property("ARepeat", &TAnimator::ARepeat, RepeatStyleEnum(), rs_Repeat),
          Property("StartingIndex", &TAnimator::StartingIndex),
      });
  return info;
}

// The timer has no owner and lives in FTimer, so it is destroyed with the animator; this keeps the
// captured this valid for every callback it makes.
TAnimator::TAnimator(TComponent *owner) : TCustomSwitcher(owner), FTimer(std::make_unique<TMyTimer>(nullptr)) {
  FTimer->SetInterval(200);
  FTimer->OnTimer = [this](TMyTimer *sender) { Tick(sender); };
}

TAnimator::~TAnimator() = default;

void TAnimator::FillFrames() {
  FFrames.clear();
  // Example: StartingIndex 2 and an array of 5 rows give frames 2, 3, 4. A StartingIndex at or
  // past Rows leaves the list empty, and Tick then does nothing.
  for (int state = StartingIndex; state < Array().Rows(); ++state)
    FFrames.push_back(state);
}

void TAnimator::AfterLoad() {
  TCustomSwitcher::AfterLoad();
  FillFrames();
  // Only an enabled animator is moved to its starting state here; a disabled one keeps the state
  // loading left.
  if (Enabled()) SetState(StartingIndex);
  SetActive(FActiveRead);
}

void TAnimator::SetActive(bool active) {
  if (Loading()) {
    FActiveRead = active;
    return;
  }
  if (!active) {
    FActive = false;
    FTimer->SetEnabled(false);
    return;
  }
  if (!Enabled()) return;
  // Taken afresh, so that an animator made in code animates its current array.
  FillFrames();
  FActive = true;
  FPosition = 0;
  if (!FFrames.empty()) SetState(FFrames.front());
  // Visible() decides only whether the timer runs now; VisibleChanged starts or stops it later
  // while FActive stays true.
  FTimer->SetEnabled(Visible());
}

// A catch-up tick (no sender) only advances the state. Stopping draws the frame it
// stops on even then, since no drawing tick follows a stopped timer.
void TAnimator::Tick(TMyTimer *sender) {
  if (FFrames.empty()) return;
  try {
    bool draw = sender != nullptr;
    // Example with three frames and rs_StopKeepLastStatus: the position goes to 1, then 2. The
    // next tick reaches 3, which equals the size, so the timer stops and frame 2 is drawn.
    if (++FPosition >= FFrames.size()) {
      switch (ARepeat) {
      case rs_Repeat:
        FPosition = 0;
        break;
      case rs_StopKeepLastStatus:
        SetActive(false);
        FPosition = FFrames.size() - 1;
        draw = true;
        break;
      case rs_StopKeepFirstStatus:
        SetActive(false);
        FPosition = 0;
        draw = true;
        break;
      }
    }
    if (draw)
      SetState(FFrames[FPosition]);
    else
      SetStateQuiet(FFrames[FPosition]);
  } catch (...) {
    // An exception from setting the state stops the timer before it is rethrown, so the same
    // failing frame is not tried again on each tick.
    SetActive(false);
    throw;
  }
}

void TAnimator::Click() {
  SetActive(false);
  TCustomSwitcher::Click();
}

void TAnimator::VisibleChanged() { FTimer->SetEnabled(Visible() && FActive); }

void TAnimator::EnabledChanged() {
  // Re-enabling shows the starting state but does not restart the animation; disabling stops it
  // and shows state 0 rather than StartingIndex.
  if (Enabled()) return SetState(StartingIndex);
  SetActive(false);
  SetState(0);
}

} // namespace run
