// A fresh disk for one test, so no test ever touches the machine's own files. The
// same test sources build for both backends: on POSIX the disk is drive C: of a
// temporary Wine prefix (WINEPREFIX points to it); on Windows a temporary directory
// stands for drive C:. Tests name files by Windows paths on C: and hand them to the
// code under test through OnDisk; DriveC gives the host paths for preparing and
// checking files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/temp_disk.h"

namespace run::testing {

class TempPrefix : public ::testing::Test {
public:
  static void WriteHost(const std::string& hostPath, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    std::ofstream(hostPath, std::ios::binary) << bytes;
  }
  static std::string ReadHost(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The text with its paths on drive C: as the code under test reaches this test's
  // disk ("C:\Medium\a.txt"); paths below C:\windows stay the Windows directory's.
  static std::string OnDisk(const std::string &text) { return TTempDisk::OnDisk(text); }
  // Lets file writes put down only so many more bytes (< 0: no limit), as on a disk
  // that fills up; false where the backend has no such seam.
  static bool LimitDiskSpace(std::int64_t bytes) { return TTempDisk::LimitDiskSpace(bytes); }
  // Makes a host file read-only, or writable again; false when the host lets the code
  // under test write read-only files anyway, so a test has nothing to check.
  static bool SetReadOnly(const std::string &hostPath, bool readOnly) {
    using std::filesystem::perms;
    std::filesystem::permissions(hostPath, perms::owner_write | perms::group_write | perms::others_write,
                                 readOnly ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
    return TTempDisk::ReadOnlyHolds();
  }
  // Why the backend refuses to write a read-only file, and its text for an error code.
  static std::string ReadOnlyText() { return TTempDisk::ReadOnlyText(); }
  static std::string ErrorText(std::uint32_t code) { return TTempDisk::ErrorText(code); }
  // A symbolic link to a host folder; false where the host makes none.
  static bool MakeDirectoryLink(const std::string &target, const std::string &link) {
    return TTempDisk::MakeDirectoryLink(target, link);
  }

protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Disk.Create(error)) << error;
    Prefix = Disk.Dir();
  }
  void TearDown() override { Disk.Remove(); }

  // A host path below drive C: ("windows/Oru" gives the host path of C:\windows\Oru).
  static std::string DriveC(const std::string &relative = "") { return TTempDisk::DriveC(relative); }

  // The host directory of the whole test machine: on POSIX the prefix, on Windows the
  // temporary directory that holds the disk.
  std::string Prefix;

private:
  TTempDisk Disk;
};

} // namespace run::testing
