/*
 * Drops the calling thread to idle priority, ignoring whether the call succeeds.
 */
#include "platform/thread.h"

#include <windows.h>

namespace run::platform {

void SetCurrentThreadIdlePriority() { ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_IDLE); }

} // namespace run::platform
