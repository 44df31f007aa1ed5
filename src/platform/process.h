// Processes, shaped after CreateProcess (command line only) and GetExitCodeProcess.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/handle.h"

namespace run::platform {

constexpr std::uint32_t StillActive = 259;
constexpr std::int32_t E_Fail = static_cast<std::int32_t>(0x80004005);

// Starts the command line as Windows does without an application name: the program
// is the quoted first word, or else the shortest run of words naming an existing
// file (".exe" added when it has no extension); a bare name is looked for in the
// system and Windows directories and the host's PATH. The process handle waits
// until it ends; NullHandle (LastError set) when it cannot be started.
Handle ProcessCreate(const std::string& commandLine);
// StillActive while the process runs.
bool ProcessExitCode(Handle process, std::uint32_t& code);
// Starts the command line, shown normally, and does not wait for it.
bool ProcessStart(const std::string& commandLine);

// Starts "Exe Params" and waits for it in 100 ms steps, calling step after every
// step and processing window messages; the exit code, or E_Fail when it cannot start.
std::int32_t RunAndWait(const std::string& exe, const std::string& params, const std::function<void()>& step);

} // namespace run::platform
