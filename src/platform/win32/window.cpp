/*
 * Reports whether any top-level window of the given class exists, whatever its title.
 */
#include "platform/window.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

bool WindowClassExists(const std::string& className) {
  return ::FindWindowW(win32::Wide(className).c_str(), nullptr) != nullptr;
}

} // namespace run::platform
