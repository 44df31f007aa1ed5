// The host side of a test's disk, one implementation per backend
// (temp_disk_posix_fixture.cpp, temp_disk_win32_fixture.cpp); TempPrefix is its face.
#pragma once

#include <cstdint>
#include <string>

namespace run::testing {

class TTempDisk {
public:
  TTempDisk();
  TTempDisk(const TTempDisk &) = delete;
  TTempDisk &operator=(const TTempDisk &) = delete;

  bool Create(std::string &error);
  void Remove();
  // The host directory of the whole test machine.
  const std::string &Dir() const { return FDir; }

  static std::string OnDisk(const std::string &text);
  static std::string DriveC(const std::string &relative);
  static bool ReadOnlyHolds();
  static std::string ReadOnlyText();
  static std::string ErrorText(std::uint32_t code);
  static bool LimitDiskSpace(std::int64_t bytes);
  static bool MakeDirectoryLink(const std::string &target, const std::string &link);

private:
  std::string FDir;
  std::string FSaved;         // POSIX: the WINEPREFIX before the test
  void *FLock = nullptr;      // Windows: the mutex of the shared folder
  bool FSharedIsOurs = false; // Windows: the shared folder is the test's to remove
};

} // namespace run::testing
