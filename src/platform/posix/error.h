// Recording failures for LastError/LastErrorText.
#pragma once

#include <cstdint>
#include <string>

namespace run::platform::posix {

void SetLastError(std::uint32_t code, std::string text = {});
// errno as the nearest Win32 code; returns false so callers can `return FailErrno(e)`.
bool FailErrno(int error);
bool Fail(std::uint32_t code, std::string text = {});

} // namespace run::platform::posix
