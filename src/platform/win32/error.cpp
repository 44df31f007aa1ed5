/*
 * Reads the thread's last error code and turns it into the system's message text, trimming
 * trailing line breaks and spaces, or "Error <code>" when the system has no text. The code is
 * restored afterwards, so LastError answers the same after LastErrorText.
 */
#include "platform/error.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

std::uint32_t LastError() { return ::GetLastError(); }

std::string LastErrorText() {
  const DWORD code = ::GetLastError();
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length ? win32::Narrow(buffer, static_cast<int>(length)) : "Error " + std::to_string(code);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  ::SetLastError(code);  // reading the text leaves the code for the next reader
  return text;
}

} // namespace run::platform
