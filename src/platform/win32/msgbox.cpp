/*
 * Shows a message box; once ShowMessageBoxesAsText has been called, every later box goes to the
 * text form for the rest of the process.
 */
#include "platform/msgbox.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

namespace {
bool AsText = false;
}

int ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t type) {
  if (AsText) return ShowMessageBoxText(text, caption, type);
  return ::MessageBoxW(nullptr, win32::Wide(text).c_str(), win32::Wide(caption).c_str(), type);
}

void ShowMessageBoxesAsText() { AsText = true; }

} // namespace run::platform
