// Processes through posix_spawn. A Windows program (".exe", ".com", ".bat") is
// started through "wine" when it is installed, so a course application installed
// in the prefix runs where the installer put it.
#include "platform/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/posix/command_line.h"
#include "platform/posix/error.h"
#include "platform/posix/handles.h"

// The host process's environment, passed whole to each child.
extern char** environ;

namespace run::platform {

namespace {

class ProcessObject : public posix::KernelObject {
public:
  explicit ProcessObject(pid_t pid) : Pid(pid) {}
  // Polls without blocking; once the child is reaped Ended stays true, so waitpid is not called
  // for it again.
  bool Signaled() override {
    int status = 0;
    if (!Ended && ::waitpid(Pid, &status, WNOHANG) == Pid) {
      Ended = true;
      // A process ended by a signal reports 128 + the signal, as a shell does.
      Code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                               : 128 + static_cast<std::uint32_t>(WTERMSIG(status));
    }
    return Ended;
  }
  const pid_t Pid;
  bool Ended = false;
  // StillActive until Signaled sees the child end.
  std::uint32_t Code = StillActive;
};

// The last four characters decide, in any case: "SETUP.EXE" counts, a name shorter than four never
// does.
bool IsWindowsProgram(const std::string& host) {
  if (host.size() < 4) return false;
  const std::string extension = host.substr(host.size() - 4);
  return AnsiSameText(extension, ".exe") || AnsiSameText(extension, ".com") || AnsiSameText(extension, ".bat");
}

std::string WineProgram() {
  const char* path = std::getenv("PATH");
  // Takes the first PATH entry holding an executable wine; an unset PATH finds nothing.
  for (std::string dirs = path ? path : ""; !dirs.empty();) {
    const std::size_t colon = dirs.find(':');
    const std::string candidate = dirs.substr(0, colon) + "/wine";
    dirs = colon == std::string::npos ? "" : dirs.substr(colon + 1);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

} // namespace

Handle ProcessCreate(const std::string& commandLine) {
  std::string program, rest, host;
  posix::SplitProgram(commandLine, program, rest, host);
  // No host path to run reports file not found.
  if (host.empty()) {
    posix::Fail(errFileNotFound);
    return NullHandle;
  }
  std::vector<std::string> arguments = posix::SplitArguments(rest);
  // The argument vector starts with the host path; through wine it becomes wine, the host path,
  // then the arguments.
  arguments.insert(arguments.begin(), host);
  std::string executable = host;
  if (IsWindowsProgram(host)) {
    if (const std::string wine = WineProgram(); !wine.empty()) {
      executable = wine;
      arguments.insert(arguments.begin(), wine);
    }
  }
  std::vector<char*> argv;
  // argv points into arguments, which must stay alive and unchanged until posix_spawn returns.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawn returns its error number instead of setting errno.
  if (error != 0) {
    posix::FailErrno(error);
    return NullHandle;
  }
  return posix::AddObject(std::make_shared<ProcessObject>(pid));
}

bool ProcessExitCode(Handle process, std::uint32_t& code) {
  const auto object = posix::Find<ProcessObject>(process);
  if (!object) return posix::Fail(errInvalidHandle);
  // Polls once, so a process still running reports StillActive.
  object->Signaled();
  code = object->Code;
  return true;
}

bool ProcessStart(const std::string& commandLine) {
  const Handle process = ProcessCreate(commandLine);
  // Only whether the spawn succeeded is returned; the handle is not kept.
  HandleClose(process);
  return process != NullHandle;
}

} // namespace run::platform
