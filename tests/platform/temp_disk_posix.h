// The POSIX host side of a test's disk: a temporary Wine prefix; the code under test
// reaches its drive C: through WINEPREFIX, so Windows paths stay as they are.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/posix/disk_space.h"
#include "platform/posix/prefix.h"

namespace run::testing {

class TTempDisk {
public:
  bool Create(std::string& error) {
    if (const char* old = std::getenv("WINEPREFIX")) FSaved = old;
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
  void Remove() {
    std::error_code ignored;
    if (!FDir.empty()) std::filesystem::remove_all(FDir, ignored);
    if (FSaved.empty()) ::unsetenv("WINEPREFIX");
    else ::setenv("WINEPREFIX", FSaved.c_str(), 1);
  }
  const std::string& Dir() const { return FDir; }

  static std::string OnDisk(const std::string& text) { return text; }
  static std::string DriveC(const std::string& relative) { return Current() + "/drive_c/" + relative; }
  static bool LimitDiskSpace(std::int64_t bytes) {
    platform::posix::SetDiskSpace(bytes);
    return true;
  }

private:
  static std::string& Current() {
    static std::string dir;
    return dir;
  }
  std::string FDir, FSaved;
};

} // namespace run::testing
