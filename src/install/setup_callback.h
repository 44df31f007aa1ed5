// How install items talk to the progress window: byte counters, the progress and
// step callbacks, and the window's interface.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace run {

// Byte counters of a run. Counted in 64 bits so that updates past 2 GiB do not turn
// into negative progress; stored sizes (DestSize) stay 32-bit.
struct TSetupProgressTotals {
  std::int64_t TotalBytes = 0;
  std::int64_t DoneBytes = 0;
  std::int64_t CurrentBytes = 0;
};

// Position -1: the current file is finished; -2: "Run program..."; otherwise the
// bytes of the current file read so far. Always answers true.
using TSetupProgressProc = std::function<bool(std::int64_t position, std::int64_t size, TSetupProgressTotals *totals)>;
using TSetupStepProc = std::function<void(std::int32_t reserved)>;

class ISetupCallBack {
public:
  virtual ~ISetupCallBack() = default;
  // Both texts are language-tagged.
  virtual void ShowProgressText(const std::string &msg, const std::string &fileName) = 0;
  virtual TSetupProgressProc GetProgressProc() = 0;
  virtual TSetupProgressTotals *GetProgressTotals() = 0;
  virtual TSetupStepProc GetStepProc() = 0;
  virtual void SetProgressRange(std::int32_t min, std::int32_t max) = 0;
  virtual void DirectXRestartNotice(const std::string &appDescr) = 0;
};

} // namespace run
