// The Windows host side of a test's disk: a temporary directory (removed afterwards)
// stands for drive C:, and OnDisk rewrites paths on C: into it. Paths below
// C:\windows stay the Windows directory's, which the code reaches by itself: the
// shared folder there must be absent before a test and is removed after it, and a
// named mutex lets one test at a time, of all test programs, use it.
#ifdef _WIN32
#include "platform/temp_disk.h"

#include <windows.h>

#include <filesystem>

#include "platform/error.h"

namespace run::testing {
namespace {

std::string &Current() {
  static std::string dir;
  return dir;
}

bool IsDriveC(const std::string &text, std::size_t i) {
  return i + 2 < text.size() && (text[i] == 'C' || text[i] == 'c') && text[i + 1] == ':' && text[i + 2] == '\\';
}

bool EqualNoCase(const std::string &a, const std::string &b) {
  return a.size() == b.size() &&
         ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::string WindowsDirectory() {
  wchar_t buffer[MAX_PATH];
  const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
  return std::filesystem::path(std::wstring(buffer, length)).string();
}

std::string SharedFolder() { return WindowsDirectory() + "\\Oru"; }

// Read-only files are made writable first: Windows refuses to delete them.
void RemoveTree(const std::string &dir) {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove_all(dir, ignored);
}

} // namespace

// The name is known from the start, so fixtures may use OnDisk in their members.
TTempDisk::TTempDisk() {
  static int count = 0;
  wchar_t temp[MAX_PATH];
  const DWORD length = ::GetTempPathW(MAX_PATH, temp);
  FDir = std::filesystem::path(std::wstring(temp, length)).string() + "run-disk-" +
         std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count);
  Current() = FDir + "\\drive_c";
}

bool TTempDisk::Create(std::string &error) {
  FLock = ::CreateMutexW(nullptr, FALSE, L"run-tests-shared-folder");
  if (!FLock || ::WaitForSingleObject(FLock, INFINITE) == WAIT_FAILED) {
    error = "cannot take the mutex of the shared folder";
    return false;
  }
  if (std::filesystem::exists(SharedFolder())) {
    error = SharedFolder() + " exists before the test, which would change it";
    return false;
  }
  FSharedIsOurs = true;
  std::error_code failed;
  std::filesystem::create_directories(Current(), failed);
  if (failed) error = "cannot make " + Current() + ": " + failed.message();
  return !failed;
}

void TTempDisk::Remove() {
  RemoveTree(FDir);
  if (FSharedIsOurs) RemoveTree(SharedFolder());
  if (FLock) {
    ::ReleaseMutex(FLock);
    ::CloseHandle(FLock);
  }
}

std::string TTempDisk::OnDisk(const std::string &text) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    if (IsDriveC(text, i)) {
      const bool windows = EqualNoCase(text.substr(i + 3, 7), "windows") &&
                           (i + 10 == text.size() || text[i + 10] == '\\' || text[i + 10] == '\'');
      result += windows ? WindowsDirectory() : Current();
      i += windows ? 10 : 2;
    } else {
      result += text[i++];
    }
  }
  return result;
}

std::string TTempDisk::DriveC(const std::string &relative) {
  std::string path = "C:\\" + relative;
  for (char &c : path)
    if (c == '/') c = '\\';
  return OnDisk(path);
}

// Wine keeps the read-only attribute in the host file's mode, which a process of
// root writes anyway; found out once by trying.
bool TTempDisk::ReadOnlyHolds() {
  static const bool holds = [] {
    const std::string probe = Current() + "\\read-only-probe";
    HANDLE file = ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ::CloseHandle(file);
    ::SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_READONLY);
    file = ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool refused = file == INVALID_HANDLE_VALUE;
    if (!refused) ::CloseHandle(file);
    ::SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(probe.c_str());
    return refused;
  }();
  return holds;
}

std::string TTempDisk::ReadOnlyText() { return ErrorText(ERROR_ACCESS_DENIED); }

std::string TTempDisk::ErrorText(std::uint32_t code) {
  ::SetLastError(code);
  return platform::LastErrorText();
}

// Windows offers no way to fill a disk on purpose.
bool TTempDisk::LimitDiskSpace(std::int64_t) { return false; }

// Wine's CreateSymbolicLink answers success and makes nothing, hence the check.
bool TTempDisk::MakeDirectoryLink(const std::string &target, const std::string &link) {
  const std::wstring linkName = std::filesystem::path(link).wstring();
  return ::CreateSymbolicLinkW(linkName.c_str(), std::filesystem::path(target).wstring().c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
         ::GetFileAttributesW(linkName.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace run::testing
#endif
