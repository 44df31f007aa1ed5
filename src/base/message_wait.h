// Waiting without blocking the user interface (module LowUtils).
#pragma once

#include "platform/handle.h"

namespace run {

// Waits for the handle (a process, an event) with no time limit, processing window
// messages as they arrive; raises "LowUtils.WaitWithMessageLoop" when the wait fails.
void WaitWithMessageLoop(platform::Handle handle);

} // namespace run
