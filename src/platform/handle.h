// Waitable kernel objects (processes, events), shaped after WaitForSingleObject,
// MsgWaitForMultipleObjects and CloseHandle.
#pragma once

#include <cstdint>

namespace run::platform {

using Handle = std::intptr_t;
constexpr Handle NullHandle = 0;
constexpr std::uint32_t Infinite = 0xFFFFFFFF;

enum class WaitResult { Signaled, Message, Timeout, Failed };

// Signaled, Timeout or Failed.
WaitResult WaitForObject(Handle handle, std::uint32_t milliseconds);
// As WaitForObject, but also ends with Message when window messages wait to be
// processed (ProcessMessages, messages.h).
WaitResult MsgWaitForObject(Handle handle, std::uint32_t milliseconds);
void HandleClose(Handle handle);

} // namespace run::platform
