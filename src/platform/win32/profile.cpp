/*
 * Reads a string from the system's win.ini profile, giving def when the key is absent; longer
 * values come back cut to 4095 characters.
 */
#include "platform/profile.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

std::string ProfileString(const std::string& section, const std::string& key, const std::string& def) {
  wchar_t buffer[4096];
  const DWORD length = ::GetProfileStringW(win32::Wide(section).c_str(), win32::Wide(key).c_str(),
                                           win32::Wide(def).c_str(), buffer, 4096);
  return win32::Narrow(buffer, static_cast<int>(length));
}

} // namespace run::platform
