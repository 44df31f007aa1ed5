/*
 * Asks isatty about standard input and output and hands the result to IsTerminalAnswer.
 */
#include "ui/console/terminal.h"

#include <unistd.h>

namespace run::ui::console {

bool StdinIsTerminal() { return IsTerminalAnswer(::isatty(STDIN_FILENO)); }
bool StdoutIsTerminal() { return IsTerminalAnswer(::isatty(STDOUT_FILENO)); }

} // namespace run::ui::console
