// Message boxes with one OK button, captioned with the application title. They
// are the platform layer's message boxes, which every backend shares; the
// standard error box of an exception is run::ShowException (base/error_display.h).
#pragma once

#include <string>

namespace run::ui {

enum TMsgDlgType { mtInformation, mtError };

void MessageDlg(const std::string& text, TMsgDlgType type);

} // namespace run::ui
