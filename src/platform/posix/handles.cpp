// There is no way to sleep on a process and a file-backed event at once, so waits
// poll, at most 10 ms apart. With a message pump installed, MsgWaitForObject reports
// Message every 100 ms, so the toolkit's pending work runs as it would on Windows.
#include "platform/posix/handles.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/error.h"
#include "platform/messages.h"
#include "platform/posix/error.h"

namespace run::platform {

namespace {
std::mutex gLock;
std::map<Handle, std::shared_ptr<posix::KernelObject>> gObjects;
Handle gNext = 4;
MessagePump gPump = nullptr;

WaitResult Wait(Handle handle, std::uint32_t milliseconds, bool messages) {
  using Clock = std::chrono::steady_clock;
  const std::shared_ptr<posix::KernelObject> object = posix::FindObject(handle);
  if (!object) {
    posix::Fail(errInvalidHandle);
    return WaitResult::Failed;
  }
  const auto start = Clock::now();
  const auto limit = std::chrono::milliseconds(milliseconds);
  const auto messageAt = start + std::chrono::milliseconds(100);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (object->Signaled()) return WaitResult::Signaled;
    const auto now = Clock::now();
    if (milliseconds != Infinite && now - start >= limit) return WaitResult::Timeout;
    if (messages && gPump && now >= messageAt) return WaitResult::Message;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(10));
  }
}
} // namespace

namespace posix {

Handle AddObject(std::shared_ptr<KernelObject> object) {
  const std::lock_guard guard(gLock);
  const Handle handle = gNext;
  gNext += 4;
  gObjects[handle] = std::move(object);
  return handle;
}

std::shared_ptr<KernelObject> FindObject(Handle handle) {
  const std::lock_guard guard(gLock);
  const auto found = gObjects.find(handle);
  return found == gObjects.end() ? nullptr : found->second;
}

} // namespace posix

WaitResult WaitForObject(Handle handle, std::uint32_t milliseconds) { return Wait(handle, milliseconds, false); }

WaitResult MsgWaitForObject(Handle handle, std::uint32_t milliseconds) { return Wait(handle, milliseconds, true); }

void HandleClose(Handle handle) {
  const std::lock_guard guard(gLock);
  gObjects.erase(handle);
}

void SetMessagePump(MessagePump pump) { gPump = pump; }

void ProcessMessages() {
  if (gPump) gPump();
}

} // namespace run::platform
