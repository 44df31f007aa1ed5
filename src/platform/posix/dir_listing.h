// Finding a name in a host directory without regard to case. A listing of each
// directory is read once and then kept up to date from inotify, which reports every
// change (ours, other processes') before the call that made it returns; so an
// install that creates thousands of files in one directory reads it once, not once
// per file. Where inotify cannot watch the directory, or on file systems whose
// changes may come from another host, every lookup reads the directory afresh.
#pragma once

#include <sys/types.h>

#include <string>

namespace run::platform::posix {

enum class TLookup { Found, Absent, NoDirectory };

// The first entry of the host directory equal to windowsName (code page 1250)
// without regard to case, its host name in hostName.
// Where its listing is kept, the directory's identity goes to *kept (else 0, 0).
struct TDirId {
  dev_t Device = 0;
  ino_t Inode = 0;
};
TLookup FindInDirectory(const std::string& dir, const std::string& windowsName, std::string& hostName,
                        TDirId* kept = nullptr);
// The same in the directory of a listing kept, without asking the system which
// directory a path names; NoDirectory where no listing of it is kept (any more).
TLookup FindInKeptListing(const TDirId& id, const std::string& windowsName, std::string& hostName);

} // namespace run::platform::posix
