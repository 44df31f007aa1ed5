#include "platform/terminal.h"

#include <windows.h>

namespace run::platform {

namespace {
// A console handle has a console mode; a pipe, a file or Wine's redirected streams do not.
bool IsConsole(DWORD stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}
} // namespace

bool StdinIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }
bool StdoutIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

} // namespace run::platform
