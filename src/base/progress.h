// The progress handler of reading streams and downloads: called with the position,
// the total and the caller's tag, all signed 32-bit; a start is announced with
// (-1, -1, tag). It may be absent (empty).
#pragma once

#include <cstdint>
#include <functional>

namespace run {

using TProgressHandler = std::function<void(std::int32_t position, std::int32_t total, std::int32_t tag)>;

} // namespace run
