// The POSIX host side of a test's disk: a temporary Wine prefix; the code under test
// reaches its drive C: through WINEPREFIX, so Windows paths stay as they are.
#ifndef _WIN32
#include "platform/temp_disk.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/error.h"
#include "platform/posix/disk_space.h"
#include "platform/posix/error.h"
#include "platform/posix/prefix.h"

namespace run::testing {
namespace {

std::string &Current() {
  static std::string dir;
  return dir;
}

} // namespace

TTempDisk::TTempDisk() = default;

bool TTempDisk::Create(std::string &error) {
  if (const char *old = std::getenv("WINEPREFIX")) FSaved = old;
  char dir[] = "/tmp/run-prefix-XXXXXX";
  if (!::mkdtemp(dir)) {
    error = "cannot make a temporary prefix under /tmp";
    return false;
  }
  FDir = dir;
  Current() = FDir;
  ::setenv("WINEPREFIX", dir, 1);
  platform::posix::PrefixDir(); // lays out drive_c and dosdevices
  return true;
}

void TTempDisk::Remove() {
  std::error_code ignored;
  if (!FDir.empty()) std::filesystem::remove_all(FDir, ignored);
  if (FSaved.empty())
    ::unsetenv("WINEPREFIX");
  else
    ::setenv("WINEPREFIX", FSaved.c_str(), 1);
}

std::string TTempDisk::OnDisk(const std::string &text) { return text; }

std::string TTempDisk::DriveC(const std::string &relative) { return Current() + "/drive_c/" + relative; }

// The backend refuses to write a read-only file itself, so even root cannot.
bool TTempDisk::ReadOnlyHolds() { return true; }

std::string TTempDisk::ReadOnlyText() { return platform::posix::ReadOnlyText; }

std::string TTempDisk::ErrorText(std::uint32_t code) {
  platform::posix::SetLastError(code);
  return platform::LastErrorText();
}

bool TTempDisk::LimitDiskSpace(std::int64_t bytes) {
  platform::posix::SetDiskSpace(bytes);
  return true;
}

bool TTempDisk::MakeDirectoryLink(const std::string &target, const std::string &link) {
  std::error_code failed;
  std::filesystem::create_directory_symlink(target, link, failed);
  return !failed;
}

} // namespace run::testing
#endif
