/*
 * Asks isatty about stdin or stdout and lets IsTerminalAnswer turn its result into a bool.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace run::platform {

bool StdinIsTerminal() { return IsTerminalAnswer(::isatty(STDIN_FILENO)); }
bool StdoutIsTerminal() { return IsTerminalAnswer(::isatty(STDOUT_FILENO)); }

} // namespace run::platform
