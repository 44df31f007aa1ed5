// Animators: switchers that step through a range of states on a framework timer.
#pragma once

#include <memory>
#include <vector>

#include "framework/switcher.h"
#include "framework/timer_manager.h"

namespace run {

enum TRepeatStyle { rs_Repeat, rs_StopKeepLastStatus, rs_StopKeepFirstStatus };
const TEnumInfo &RepeatStyleEnum();

class TAnimator : public TCustomSwitcher {
  RUN_CLASS(TAnimator)
public:
  explicit TAnimator(TComponent *owner);
  ~TAnimator() override;

  // The timer's interval in milliseconds, 200 in a new animator; 0 or less is ignored.
  std::int32_t AFrameInterval() const { return FTimer->Interval(); }
  void SetAFrameInterval(std::int32_t value) { FTimer->SetInterval(value); }
  // Missed frames advance the state without being drawn.
  bool AKeepPlane() const { return FTimer->KeepPlane; }
  void SetAKeepPlane(bool value) { FTimer->KeepPlane = value; }
  // Starting (only while enabled) shows the first frame and runs the timer while
  // the animator is visible; while it is being read the value waits for AfterLoad.
  bool Active() const { return FActive; }
  void SetActive(bool active);
  TRepeatStyle ARepeat = rs_Repeat;
  std::int32_t StartingIndex = 0;

  // The states StartingIndex to the array's Rows - 1.
  const std::vector<int> &Frames() const { return FFrames; }
  TMyTimer &Timer() { return *FTimer; }

  void AfterLoad() override;
  // Stops the animation before the click is handled.
  void Click() override;

protected:
  void Redraw() override { Repaint(); }
  void VisibleChanged() override;
  void EnabledChanged() override;

private:
  void FillFrames();
  void Tick(TMyTimer *sender);

  std::unique_ptr<TMyTimer> FTimer;
  std::vector<int> FFrames;
  std::size_t FPosition = 0;
  bool FActive = false;
  bool FActiveRead = false;
};

} // namespace run
