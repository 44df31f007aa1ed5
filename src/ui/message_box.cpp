/*
 * Shows an OK box titled with the application title, with an error icon for mtError and an
 * information icon otherwise.
 */
#include "ui/message_box.h"

#include "base/error_display.h"
#include "platform/msgbox.h"

namespace run::ui {

void MessageDlg(const std::string& text, TMsgDlgType type) {
  const std::uint32_t icon = type == mtError ? platform::mbIconError : platform::mbIconInformation;
  platform::ShowMessageBox(text, ApplicationTitle(), platform::mbOK | icon);
}

} // namespace run::ui
