// The Windows namespace on the host disk, laid out as Wine lays out its prefix:
// <prefix>/dosdevices/<letter>: are links to the host directories of the drives
// (c: to <prefix>/drive_c, z: to /), and <prefix>/run holds the small files that
// stand for the registry, the COM class table, sound devices, events and windows.
#pragma once

#include <sys/stat.h>

#include <string>

namespace run::platform::posix {

// $WINEPREFIX, else ~/.wine; the layout is created when missing.
std::string PrefixDir();
// <prefix>/run/<sub> (sub may be empty), created when missing.
std::string RunDir(const std::string& sub);

// The host path of a Windows path ("C:\WINDOWS\x.txt", "\dir", "rel\x") or of a POSIX
// absolute path (the same file as Z:\...). Every existing component is found without
// regard to case; missing ones follow as given, so creating them keeps that case.
// Fails (LastError set, LastErrorText saying why) for an unmapped drive letter, a
// network path, or ".." above a drive's root, so no path leaves the mapped drives.
bool MapPath(const std::string& path, std::string& host);
// What mapping learnt of the entry on the way.
struct TMapped {
  bool Exists = false;  // host names an entry (a link counts as one)
  struct stat Stat{};   // its lstat where the mapping took one, else st_mode 0
};
// The same, saying what it learnt of host. With byListing the last component is
// looked up in its folder's listing alone, without an lstat of the name as given
// first: where the caller knows that name missing (an open of ExactHostPath said
// so), or asks only whether any entry matches.
bool MapPath(const std::string& path, std::string& host, TMapped& mapped, bool byListing = false);
// The host path of path with every component in the case given: what MapPath gives
// when that entry exists. False as MapPath fails.
bool ExactHostPath(const std::string& path, std::string& host);
// Whether host (as given, from ExactHostPath) lies inside the folder this thread's
// mapping last found missing, in any case, and that folder is still missing: then
// nothing inside it needs asking for (a fresh install asks for thousands of files
// in folders not made yet). Within a file pass the folder it would be made in is
// taken to stay at its path, as the drive's link is.
bool InMissingFolder(const std::string& host);
// The path split at its last separator: the mapped directory and the last component
// as given (for masks and for names about to be created).
bool MapParent(const std::string& path, std::string& hostDir, std::string& name);

// A host absolute path as a Windows path on drive Z:.
std::string WindowsPathOf(const std::string& hostPath);

// The host directory of drive letter's root ("" with LastError set when unmapped or
// when its link leads nowhere, as a drive without a disc).
std::string DriveRoot(char letter);

} // namespace run::platform::posix
