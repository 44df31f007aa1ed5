// The system tick counter, shaped after GetTickCount: milliseconds, wrapping at 2^32.
#pragma once

#include <cstdint>

namespace run::platform {

std::uint32_t TickCount();

} // namespace run::platform
