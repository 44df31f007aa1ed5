/*
 * Starts exe with params as one command line and waits in 100 ms slices, calling step and pumping
 * messages between them, then returns its exit code, or E_Fail when it cannot start.
 */
#include "base/format.h"
#include "platform/messages.h"
#include "platform/process.h"

namespace run::platform {

std::int32_t RunAndWait(const std::string& exe, const std::string& params, const std::function<void()>& step) {
  const Handle process = ProcessCreate(Format("%s %s", exe, params));
  if (process == NullHandle) return E_Fail;
  while (WaitForObject(process, 100) == WaitResult::Timeout) {
    if (step) step();
    ProcessMessages();
  }
  std::uint32_t code = 0;
  ProcessExitCode(process, code);
  HandleClose(process);
  return static_cast<std::int32_t>(code);
}

} // namespace run::platform
