// Named events shared between processes, shaped after CreateEvent, SetEvent and
// ResetEvent; waited for with WaitForObject (handle.h).
#pragma once

#include <string>

#include "platform/handle.h"

namespace run::platform {

// Opens the event of that name, creating it in the given state when no process
// holds it; NullHandle (LastError set) on failure.
Handle EventCreate(const std::string& name, bool manualReset, bool initialState);
bool EventSet(Handle event);
bool EventReset(Handle event);

} // namespace run::platform
