/*
 * Starts programs from one command line shown in a normal window, with no inherited handles. The
 * thread handle is closed as soon as the process starts; ProcessCreate hands the process handle to
 * the caller for waiting and HandleClose, while ProcessStart closes it too and only reports
 * whether the start worked.
 */
#include "platform/process.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

namespace {
bool Start(const std::string& commandLine, PROCESS_INFORMATION& info) {
  // CreateProcessW may write into the command line, so it gets a mutable copy.
  std::wstring line = win32::Wide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return false;
  ::CloseHandle(info.hThread);
  return true;
}
} // namespace

Handle ProcessCreate(const std::string& commandLine) {
  PROCESS_INFORMATION info{};
  return Start(commandLine, info) ? reinterpret_cast<Handle>(info.hProcess) : NullHandle;
}

bool ProcessExitCode(Handle process, std::uint32_t& code) {
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(reinterpret_cast<HANDLE>(process), &exitCode)) return false;
  code = exitCode;
  return true;
}

bool ProcessStart(const std::string& commandLine) {
  PROCESS_INFORMATION info{};
  if (!Start(commandLine, info)) return false;
  ::CloseHandle(info.hProcess);
  return true;
}

} // namespace run::platform
