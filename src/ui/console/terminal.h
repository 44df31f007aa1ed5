// Whether a standard stream of the process is a terminal, which decides how the
// console backend draws and asks.
#pragma once

namespace run::ui::console {

bool StdinIsTerminal();
bool StdoutIsTerminal();

} // namespace run::ui::console
