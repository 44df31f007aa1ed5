// With a message pump installed (a toolkit that keeps its own pending work),
// MsgWaitForObject also reports Message every 100 ms, so that work runs while a
// wait goes on; without one, only the thread's window messages end the wait.
#include <windows.h>

#include "platform/handle.h"
#include "platform/messages.h"

namespace run::platform {

namespace {
MessagePump gPump = nullptr;

WaitResult ResultOf(DWORD result) {
  if (result == WAIT_OBJECT_0) return WaitResult::Signaled;
  if (result == WAIT_OBJECT_0 + 1) return WaitResult::Message;
  if (result == WAIT_TIMEOUT) return WaitResult::Timeout;
  return WaitResult::Failed;
}
} // namespace

WaitResult WaitForObject(Handle handle, std::uint32_t milliseconds) {
  return ResultOf(::WaitForSingleObject(reinterpret_cast<HANDLE>(handle), milliseconds));
}

WaitResult MsgWaitForObject(Handle handle, std::uint32_t milliseconds) {
  const HANDLE object = reinterpret_cast<HANDLE>(handle);
  const bool pumpDue = gPump && (milliseconds == INFINITE || milliseconds > 100);
  const WaitResult result =
      ResultOf(::MsgWaitForMultipleObjects(1, &object, FALSE, pumpDue ? 100 : milliseconds, QS_ALLINPUT));
  return pumpDue && result == WaitResult::Timeout ? WaitResult::Message : result;
}

void HandleClose(Handle handle) {
  if (handle != NullHandle) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

void SetMessagePump(MessagePump pump) { gPump = pump; }

void ProcessMessages() {
  if (gPump) return gPump();
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

} // namespace run::platform
