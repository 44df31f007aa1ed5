// Without a window system every message box is text.
#include "platform/msgbox.h"

namespace run::platform {

int ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t type) {
  return ShowMessageBoxText(text, caption, type);
}

void ShowMessageBoxesAsText() {}

} // namespace run::platform
