#include "platform/posix/prefix.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/codepage.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/filesys.h"
#include "platform/posix/dir_listing.h"
#include "platform/posix/error.h"

namespace run::platform::posix {

namespace {

std::string CurrentDir() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "/";
}

void MakeDir(const std::string& path) { ::mkdir(path.c_str(), 0777); }

void MakeLink(const std::string& target, const std::string& link) {
  struct stat st;
  if (::lstat(link.c_str(), &st) != 0) (void)::symlink(target.c_str(), link.c_str());
}

void EnsureLayout(const std::string& prefix) {
  static std::mutex lock;
  static std::string done;
  const std::lock_guard guard(lock);
  if (done == prefix) return;
  MakeDir(prefix);
  MakeDir(prefix + "/drive_c");
  MakeDir(prefix + "/drive_c/windows");
  MakeDir(prefix + "/drive_c/windows/system32");
  MakeDir(prefix + "/dosdevices");
  MakeLink("../drive_c", prefix + "/dosdevices/c:");
  MakeLink("/", prefix + "/dosdevices/z:");
  MakeDir(prefix + "/run");
  done = prefix;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A path as a drive letter and components, "." and ".." applied; false when ".."
// climbs above the drive's root or the path names no mapped place.
bool Normalize(const std::string& path, char& drive, std::vector<std::string>& components) {
  if (path.find('\0') != std::string::npos) return Fail(errInvalidParameter, "Path contains a zero character");
  std::string relative;  // a relative path, below the current directory
  std::string_view rest;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    rest = std::string_view(path).substr(2);
  } else if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    return Fail(errPathNotFound, Format("Network path \"%s\" is not mapped onto this host", path));
  } else if (!path.empty() && IsSeparator(path[0])) {
    drive = 'z';  // the current drive: a POSIX absolute path, or a root-relative name
    rest = path;
  } else {
    drive = 'z';
    relative = CurrentDir() + "/" + path;
    rest = relative;
  }
  components.reserve(16);
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(start, end - start);
    start = end + 1;
    if (part == "..") {
      if (components.empty())
        return Fail(errPathNotFound, Format("Path \"%s\" leaves the root of drive %s:", path,
                                            std::string(1, static_cast<char>(std::toupper(drive)))));
      components.pop_back();
      continue;
    }
    // Windows drops trailing dots and blanks of a name ("a." is "a").
    while (!part.empty() && (part.back() == '.' || part.back() == ' ') && part != ".") part.remove_suffix(1);
    if (!part.empty() && part != ".") components.emplace_back(part);
  }
  return true;
}

// A name on the host: most names are plain ASCII, the same in both code pages.
void AppendHostName(std::string& host, const std::string& windowsName) {
  for (const char c : windowsName)
    if (static_cast<unsigned char>(c) >= 0x80) {
      host += AnsiToUtf8(windowsName);
      return;
    }
  host += windowsName;
}

std::string HostName(const std::string& windowsName) {
  std::string host;
  AppendHostName(host, windowsName);
  return host;
}

// dir + "/" + the host form of name, built in place.
void AppendComponent(std::string& dir, const std::string& windowsName) {
  if (dir.back() != '/') dir += '/';
  AppendHostName(dir, windowsName);
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir + (dir.back() == '/' ? "" : "/") + name;
}

// The host name of one component inside an existing host directory: an exact entry,
// else the first entry equal without regard to case, else the name as given.
bool FindEntry(const std::string& dir, const std::string& windowsName, std::string& hostName) {
  hostName = HostName(windowsName);
  struct stat st;
  return ::lstat(Join(dir, hostName).c_str(), &st) == 0 ||
         FindInDirectory(dir, windowsName, hostName) == TLookup::Found;
}

// The host path of the first count components below root, each as given.
std::string AsGiven(const std::string& root, const std::vector<std::string>& components, std::size_t count) {
  std::string host;
  host.reserve(root.size() + 16 * count);
  host = root;
  for (std::size_t i = 0; i < count; ++i) AppendComponent(host, components[i]);
  return host;
}

// The folder last found missing by this thread, below a folder that exists: every
// path inside it is missing as well, which one look at that folder's listing
// confirms, rather than a stat of each missing folder on the way up to it.
struct TMissingFolder {
  std::string Host;    // its host path as given, with a closing "/"
  std::string Parent;  // the host path of the folder that exists
  std::string Name;    // its Windows name there
  // The pass that found Parent (at its path) with a listing kept, and which folder
  // that was: within the pass its listing alone answers, with no lookup of the path.
  unsigned Pass = 0;
  TDirId ParentId;
};
thread_local TMissingFolder MissingFolder;

// The host path of the first count components below root. Nearly every path exists
// with the case given, or names a new entry in a directory that does: then an lstat
// and at most a listing answer. Where the parent is not there as given, it is found
// the same way (without regard to case) one level up, and so on: a new folder costs
// a look at its parent, not a walk from the root.
void ResolvePrefix(const std::string& root, const std::vector<std::string>& components, std::size_t count,
                   std::string& host, TMapped& mapped, bool byListing, bool folder = false) {
  mapped.Stat.st_mode = 0;
  mapped.Exists = true;
  host = root;
  if (count == 0) return;
  std::string parent = AsGiven(root, components, count - 1);
  const std::string& component = components[count - 1];
  std::string name = HostName(component);
  host = Join(parent, name);
  if (!byListing && ::lstat(host.c_str(), &mapped.Stat) == 0) return;
  mapped.Stat.st_mode = 0;
  if (count > 1 && InMissingFolder(host)) {
    mapped.Exists = false;
    return;
  }
  const TLookup found = FindInDirectory(parent, component, name);
  bool parentExists = found != TLookup::NoDirectory;
  if (!parentExists && count > 1) {
    // The parent as given is no folder (its stat just failed): its own folder's
    // listing says whether it is there in another case, with no lstat of it first.
    TMapped parentMapped;
    ResolvePrefix(root, components, count - 1, parent, parentMapped, true, true);
    parentExists = parentMapped.Exists;
    mapped.Exists = parentExists && FindEntry(parent, component, name);
    if (!mapped.Exists) name = HostName(component);
  } else {
    mapped.Exists = found == TLookup::Found;
  }
  host = Join(parent, name);
  // A folder missing from one that exists: the highest missing on the way.
  if (folder && parentExists && !mapped.Exists) MissingFolder = {host + "/", parent, component, 0, {}};
}

bool Resolve(char drive, const std::vector<std::string>& components, std::string& host, TMapped& mapped,
             bool byListing) {
  const std::string root = DriveRoot(drive);
  if (root.empty()) return false;
  ResolvePrefix(root, components, components.size(), host, mapped, byListing);
  return true;
}

} // namespace

std::string PrefixDir() {
  std::string prefix;
  if (const char* env = std::getenv("WINEPREFIX"); env && *env) {
    prefix = env;
    if (prefix[0] != '/') prefix = CurrentDir() + "/" + prefix;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* user = ::getpwuid(::getuid());
      home = user ? user->pw_dir : "/";
    }
    prefix = std::string(home) + "/.wine";
  }
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  EnsureLayout(prefix);
  return prefix;
}

std::string RunDir(const std::string& sub) {
  std::string dir = PrefixDir() + "/run";
  if (!sub.empty()) {
    dir += "/" + sub;
    MakeDir(dir);
  }
  return dir;
}

namespace {
// A drive's root as last resolved. realpath costs a readlink for every component of
// the prefix path, so the answer is kept while the link still leads to the same
// directory; within a file pass it is kept without asking again.
struct TResolvedDrive {
  std::string Link, Root;
  dev_t Device = 0;
  ino_t Inode = 0;
  unsigned Pass = 0;  // the pass that checked it, 0 outside one
};
std::mutex ResolvedLock;
TResolvedDrive Resolved[26];
unsigned PassDepth = 0, PassNumber = 0;  // under ResolvedLock
std::atomic<unsigned> OpenPass{0};       // PassNumber while a pass is open, else 0

// The drive this thread resolved last in the open pass: the next path on it needs
// neither the prefix looked up nor the lock taken.
struct TLastDrive {
  unsigned Pass = 0;
  char Drive = 0;
  std::string Root;
};
thread_local TLastDrive LastDrive;

std::string DriveLetter(char drive) { return std::string(1, static_cast<char>(std::toupper(drive))); }

std::string ResolveDriveRoot(char drive) {
  const std::string link = PrefixDir() + "/dosdevices/" + std::string(1, drive) + ":";
  TResolvedDrive* known = drive >= 'a' && drive <= 'z' ? &Resolved[drive - 'a'] : nullptr;
  unsigned pass = 0;
  if (known) {
    const std::lock_guard guard(ResolvedLock);
    pass = PassDepth > 0 ? PassNumber : 0;
    if (pass != 0 && known->Pass == pass && known->Link == link) return known->Root;
  }
  struct stat st;
  const bool leads = ::stat(link.c_str(), &st) == 0;
  if (leads && known) {
    const std::lock_guard guard(ResolvedLock);
    if (known->Link == link && known->Device == st.st_dev && known->Inode == st.st_ino) {
      known->Pass = pass;
      return known->Root;
    }
  }
  struct stat linkStat;
  if (::lstat(link.c_str(), &linkStat) != 0) {
    // A prefix that is not a folder has no drives at all: say so, not that one is missing.
    const std::string prefix = PrefixDir();
    if (::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      Fail(errPathNotFound, Format("The prefix %s (WINEPREFIX, else ~/.wine) is not a folder", prefix));
    else
      Fail(errPathNotFound, Format("Drive %s: is not mapped (no %s)", DriveLetter(drive), link));
    return {};
  }
  char resolved[PATH_MAX];
  if (!leads || !::realpath(link.c_str(), resolved)) {
    Fail(errNotReady, Format("Drive %s: has no disc (%s leads nowhere)", DriveLetter(drive), link));
    return {};
  }
  if (known) {
    const std::lock_guard guard(ResolvedLock);
    *known = {link, resolved, st.st_dev, st.st_ino, pass};
  }
  return resolved;
}
} // namespace

std::string DriveRoot(char letter) {
  const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  const unsigned open = OpenPass.load(std::memory_order_acquire);
  if (open != 0 && LastDrive.Pass == open && LastDrive.Drive == drive) return LastDrive.Root;
  std::string root = ResolveDriveRoot(drive);
  if (open != 0 && !root.empty()) LastDrive = {open, drive, root};
  return root;
}

bool InMissingFolder(const std::string& host) {
  TMissingFolder& missing = MissingFolder;
  if (missing.Host.empty() || host.compare(0, missing.Host.size(), missing.Host) != 0) return false;
  std::string found;
  const unsigned pass = OpenPass.load(std::memory_order_acquire);
  TLookup lookup = TLookup::NoDirectory;
  // A pass takes the folders on the way as they were at its start, as it does the
  // drive's link; the listing still sees the folder made by anyone, in any case.
  if (pass != 0 && missing.Pass == pass) lookup = FindInKeptListing(missing.ParentId, missing.Name, found);
  if (lookup == TLookup::NoDirectory) {
    lookup = FindInDirectory(missing.Parent, missing.Name, found, &missing.ParentId);
    missing.Pass = missing.ParentId.Inode != 0 ? pass : 0;
  }
  if (lookup == TLookup::Absent) return true;
  missing = {};  // made since
  return false;
}

bool MapPath(const std::string& path, std::string& host, TMapped& mapped, bool byListing) {
  char drive = 0;
  std::vector<std::string> components;
  return Normalize(path, drive, components) && Resolve(drive, components, host, mapped, byListing);
}

bool ExactHostPath(const std::string& path, std::string& host) {
  char drive = 0;
  std::vector<std::string> components;
  if (!Normalize(path, drive, components)) return false;
  const std::string root = DriveRoot(drive);
  if (root.empty()) return false;
  host = AsGiven(root, components, components.size());
  return true;
}

bool MapPath(const std::string& path, std::string& host) {
  TMapped mapped;
  return MapPath(path, host, mapped);
}

bool MapParent(const std::string& path, std::string& hostDir, std::string& name) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  name = cut == std::string::npos ? path : path.substr(cut + 1);
  std::string dir = cut == std::string::npos ? "." : path.substr(0, cut + 1);
  return MapPath(dir, hostDir);
}

std::string WindowsPathOf(const std::string& hostPath) {
  std::string path = "Z:" + Utf8ToAnsi(hostPath);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

} // namespace run::platform::posix

namespace run::platform {

TFilePass::TFilePass() {
  const std::lock_guard guard(posix::ResolvedLock);
  if (posix::PassDepth++ == 0) posix::OpenPass.store(++posix::PassNumber, std::memory_order_release);
}

TFilePass::~TFilePass() {
  const std::lock_guard guard(posix::ResolvedLock);
  if (--posix::PassDepth == 0) posix::OpenPass.store(0, std::memory_order_release);
}

} // namespace run::platform
