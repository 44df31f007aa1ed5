/*
 * Formats errors for the standard message box and holds the application title used as its caption.
 */
#include "base/error_display.h"

#include "base/exception.h"
#include "base/text.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace run {

namespace {
std::string& Title() {
  // Worked out once from the program's path on first use; SetApplicationTitle then overwrites the
  // same string.
  static std::string title = [] {
    const std::string path = platform::ModuleFileName();
    // Takes the text after the last backslash or colon; when there is neither, npos + 1 is 0 and
    // the whole path is used.
    const std::string file = path.substr(path.find_last_of("\\:") + 1);
    const std::string name = file.substr(0, file.find('.'));
    return name.empty() ? name : name.substr(0, 1) + LowerCase(name.substr(1));
  }();
  return title;
}
} // namespace

std::string ExceptionText(const std::string& message) {
  // The unsigned cast makes bytes above 127 count as above '.', so they also get a full stop.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void ShowException(const std::exception& error) {
  // A silent abort shows nothing.
  if (dynamic_cast<const EAbort*>(&error)) return;
  platform::ShowMessageBox(ExceptionText(error.what()), ApplicationTitle(), platform::mbOK | platform::mbIconError);
}

const std::string& ApplicationTitle() { return Title(); }

void SetApplicationTitle(const std::string& title) { Title() = title; }

} // namespace run
