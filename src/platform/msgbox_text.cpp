// A message box as text on standard error; when a person sits at the terminal
// (standard input is one), the box waits for Enter as the OK button. Texts are ANSI
// and shown in the terminal's encoding.
#include <cstdio>

#include "base/codepage.h"
#include "platform/msgbox.h"
#include "platform/terminal.h"

namespace run::platform {

int ShowMessageBoxText(const std::string& text, const std::string& caption, std::uint32_t type) {
  const char* kind = (type & 0xF0) == mbIconError ? "Error" : (type & 0xF0) == mbIconInformation ? "Information" : "Message";
  std::fprintf(stderr, "\n[%s] %s\n%s\n", AnsiToTerminal(caption).c_str(), kind, AnsiToTerminal(text).c_str());
  if (StdinIsTerminal()) {
    std::fputs("[OK: press Enter]\n", stderr);
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
  }
  std::fflush(stderr);
  return idOK;
}

} // namespace run::platform
