// Drive kinds come from where Wine keeps them: the registry value
// HKEY_LOCAL_MACHINE\Software\Wine\Drives "d:"="cdrom" ("floppy", "hd", "network",
// "cdrom", "ramdisk"); a mapped drive without one is a fixed disk. A volume label is
// the first line of the file ".windows-label" in the drive's root, as in Wine.
#include "platform/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>
#include <cctype>
#include <fstream>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/posix/error.h"
#include "platform/posix/prefix.h"
#include "platform/posix/reg_file.h"

namespace run::platform {

namespace {

// Only swapped by ErrorModeSet; nothing in this file reads it otherwise.
std::atomic<std::uint32_t> gErrorMode{0};

// Takes any string whose first character is a letter and whose second is ':', so "C:\" and "c:"
// both give 'c'; "\\server" or "1:" fails with errInvalidParameter.
bool DriveLetter(const std::string& root, char& letter) {
  if (root.size() < 2 || root[1] != ':' || !std::isalpha(static_cast<unsigned char>(root[0])))
    return posix::Fail(errInvalidParameter);
  letter = static_cast<char>(std::tolower(static_cast<unsigned char>(root[0])));
  return true;
}

// Reads the whole registry on each call; a missing Drives key, a missing value, or an unlisted
// kind such as "hd" all give drFixed, and kinds compare without regard to case.
std::uint32_t RegisteredType(char letter) {
  std::vector<posix::RegFileKey> keys = posix::ReadRegistry();
  const posix::RegFileKey* drives = posix::FindKey(keys, "HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives");
  const std::string* kind = drives ? posix::FindValue(*drives, std::string(1, letter) + ":") : nullptr;
  if (!kind) return drFixed;
  if (AnsiSameText(*kind, "cdrom")) return drCDRom;
  if (AnsiSameText(*kind, "floppy")) return drRemovable;
  if (AnsiSameText(*kind, "network")) return drRemote;
  if (AnsiSameText(*kind, "ramdisk")) return drRamDisk;
  return drFixed;
}

} // namespace

// A drive exists only if its dosdevices entry does; lstat checks the link itself, so an entry
// whose target is gone still counts and takes its registered type.
std::uint32_t DriveType(const std::string& root) {
  char letter = 0;
  if (!DriveLetter(root, letter)) return drNoRootDir;
  struct stat st;
  if (::lstat((posix::PrefixDir() + "/dosdevices/" + letter + ":").c_str(), &st) != 0) return drNoRootDir;
  return RegisteredType(letter);
}

// f_bavail counts blocks free to unprivileged users; 1000 such blocks of 4096 bytes give 4,096,000
// free bytes.
bool DiskFreeSpace(const std::string& directory, std::uint64_t& freeBytes) {
  std::string host;
  if (!posix::MapPath(directory, host)) return false;
  struct statvfs vfs;
  if (::statvfs(host.c_str(), &vfs) != 0) return posix::FailErrno(errno);
  freeBytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return true;
}

// A missing or unreadable label file leaves the line empty, so the call still succeeds with an
// empty label; a trailing CR from a CRLF file is dropped.
bool VolumeLabel(const std::string& root, std::string& label) {
  char letter = 0;
  if (!DriveLetter(root, letter)) return false;
  const std::string dir = posix::DriveRoot(letter);
  if (dir.empty()) return false;
  std::ifstream in(dir + "/.windows-label", std::ios::binary);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  label = Utf8ToAnsi(line);
  return true;
}

// Returns the mode in force before this call.
std::uint32_t ErrorModeSet(std::uint32_t mode) { return gErrorMode.exchange(mode); }

} // namespace run::platform
