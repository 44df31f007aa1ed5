// Whether a standard stream of the process is a terminal, which decides how the
// console backend draws and asks and whether a piped answer is echoed.
#pragma once

namespace run::platform {

bool StdinIsTerminal();
bool StdoutIsTerminal();

} // namespace run::platform
