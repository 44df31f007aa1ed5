// Whether a standard stream of the process is a terminal, which decides how the
// console backend draws and asks and whether a piped answer is echoed.
#pragma once

namespace run::platform {

bool StdinIsTerminal();
bool StdoutIsTerminal();
// What an isatty answer means: any value other than 0 is a terminal (the Windows C
// runtime answers with a flag value, not 1).
constexpr bool IsTerminalAnswer(int isattyAnswer) { return isattyAnswer != 0; }

} // namespace run::platform
