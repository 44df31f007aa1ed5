// Recording failures for LastError/LastErrorText.
#pragma once

#include <cstdint>
#include <string>

namespace run::platform::posix {

void SetLastError(std::uint32_t code, std::string text = {});
// errno as the nearest Win32 code; returns false so callers can `return FailErrno(e)`.
bool FailErrno(int error);
bool Fail(std::uint32_t code, std::string text = {});

// Why writing, replacing or deleting a read-only file fails (errAccessDenied).
inline constexpr const char* ReadOnlyText = "Access is denied: the file is read-only.";

} // namespace run::platform::posix
