/*
 * Milliseconds since system start from GetTickCount, which wraps to zero after about 49.7 days.
 */
#include "platform/tick.h"

#include <windows.h>

namespace run::platform {

std::uint32_t TickCount() { return ::GetTickCount(); }

} // namespace run::platform
