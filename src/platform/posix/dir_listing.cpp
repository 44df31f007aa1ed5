#include "platform/posix/dir_listing.h"

#include <dirent.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace run::platform::posix {

namespace {

using TDirKey = std::pair<dev_t, ino_t>;

// A name as compared: its code page 1250 form in upper case.
std::string KeyOf(const std::string& ansiName) {
  std::string key = ansiName;
  for (char& c : key) c = AnsiUpper(c);
  return key;
}

std::string HostKey(const char* hostName) { return KeyOf(Utf8ToAnsi(hostName)); }

// The host names of one directory by key, in the directory's order (names that
// differ in case only share a key; the first is the one found).
struct TListing {
  std::unordered_map<std::string, std::vector<std::string>> Names;

  void Add(const std::string& name) {
    std::vector<std::string>& same = Names[HostKey(name.c_str())];
    for (const std::string& known : same)
      if (known == name) return;
    same.push_back(name);
  }
  void Remove(const std::string& name) {
    const auto found = Names.find(HostKey(name.c_str()));
    if (found == Names.end()) return;
    std::erase(found->second, name);
    if (found->second.empty()) Names.erase(found);
  }
};

// Listings are kept only where every change reaches inotify: local file systems and
// read-only media. A network or FUSE file system may change from elsewhere unseen.
bool Reported(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: case XFS_SUPER_MAGIC: case BTRFS_SUPER_MAGIC: case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC: case F2FS_SUPER_MAGIC: case MSDOS_SUPER_MAGIC: case ISOFS_SUPER_MAGIC:
    case 0x15013346: /* UDF */ case 0x2FC12FC1: /* ZFS */ case 0x2011BAB0: /* exFAT */
      return true;
    default:
      return false;
  }
}

constexpr std::uint32_t WatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Past this many listings they are all dropped and the watching starts afresh.
constexpr std::size_t MaxListings = 4096;

TLookup InListing(const TListing& listing, const std::string& windowsName, std::string& hostName) {
  const auto found = listing.Names.find(KeyOf(windowsName));
  if (found == listing.Names.end()) return TLookup::Absent;
  hostName = found->second.front();
  return TLookup::Found;
}

class TListings {
public:
  TLookup Find(const std::string& dir, const std::string& windowsName, std::string& hostName, TDirId* kept) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return TLookup::NoDirectory;
    const std::lock_guard guard(Lock);
    Drain();
    const TDirKey key{st.st_dev, st.st_ino};
    const auto listing = Listings.find(key);
    if (listing != Listings.end()) {
      if (kept) *kept = {key.first, key.second};
      return InListing(listing->second, windowsName, hostName);
    }
    const TLookup result = Scan(dir, key, windowsName, hostName);
    if (kept) *kept = Listings.count(key) ? TDirId{key.first, key.second} : TDirId{};
    return result;
  }

  TLookup FindKept(const TDirId& id, const std::string& windowsName, std::string& hostName) {
    const std::lock_guard guard(Lock);
    Drain();
    const auto listing = Listings.find({id.Device, id.Inode});
    return listing == Listings.end() ? TLookup::NoDirectory : InListing(listing->second, windowsName, hostName);
  }

  // A child process gets its own queue: reading the parent's would take its events.
  static void Prepare() { Instance().Lock.lock(); }
  static void Parent() { Instance().Lock.unlock(); }
  static void Child() {
    TListings& self = Instance();
    self.Reset();
    self.Lock.unlock();
  }

  static TListings& Instance() {
    static TListings* listings = [] {
      auto* made = new TListings;  // never destroyed: lookups may come from exit handlers
      ::pthread_atfork(Prepare, Parent, Child);
      return made;
    }();
    return *listings;
  }

private:
  void Reset() {
    if (Queue >= 0) ::close(Queue);
    Queue = -1;
    Opened = false;
    Listings.clear();
    Watches.clear();
  }

  // Applies every change reported since the last lookup.
  void Drain() {
    if (!Opened) {
      Opened = true;
      Queue = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (Queue < 0) return;
    alignas(inotify_event) char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(Queue, buffer, sizeof buffer);
      if (n <= 0) return;  // EAGAIN: nothing more
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        Apply(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      // A read that left room for another event took all there was.
      if (static_cast<std::size_t>(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer) return;
    }
  }

  void Apply(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
      Listings.clear();  // changes were lost: every directory is read again
      return;
    }
    const auto watch = Watches.find(event.wd);
    if (watch == Watches.end()) return;
    if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
      Listings.erase(watch->second);
      if (event.mask & IN_IGNORED) Watches.erase(watch);
      return;
    }
    const auto listing = Listings.find(watch->second);
    if (listing == Listings.end() || event.len == 0) return;
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) listing->second.Add(event.name);
    if (event.mask & (IN_DELETE | IN_MOVED_FROM)) listing->second.Remove(event.name);
  }

  // Reads the directory, keeping the listing when its changes will be reported. The
  // watch is set on the directory opened (not on the path, which may be replaced
  // meanwhile) before it is read, so a change while reading is reported as well.
  TLookup Scan(const std::string& dir, const TDirKey& key, const std::string& windowsName, std::string& hostName) {
    if (Listings.size() >= MaxListings) {
      Reset();
      Drain();
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.c_str()), ::closedir);
    if (!handle) return TLookup::NoDirectory;
    const int fd = ::dirfd(handle.get());
    struct stat st;
    int wd = -1;
    if (Queue >= 0 && ::fstat(fd, &st) == 0 && TDirKey{st.st_dev, st.st_ino} == key && Reported(fd))
      wd = ::inotify_add_watch(Queue, ("/proc/self/fd/" + std::to_string(fd)).c_str(), WatchedEvents);
    const bool keep = wd >= 0;
    TListing listing;
    const std::string wanted = KeyOf(windowsName);
    TLookup result = TLookup::Absent;
    while (const dirent* entry = ::readdir(handle.get())) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (result == TLookup::Absent && HostKey(entry->d_name) == wanted) {
        hostName = name;
        result = TLookup::Found;
        if (!keep) break;
      }
      if (keep) listing.Add(name);
    }
    if (keep) {
      Listings[key] = std::move(listing);
      Watches[wd] = key;
    }
    return result;
  }

  std::mutex Lock;
  int Queue = -1;
  bool Opened = false;
  std::map<TDirKey, TListing> Listings;
  std::unordered_map<int, TDirKey> Watches;
};

} // namespace

TLookup FindInDirectory(const std::string& dir, const std::string& windowsName, std::string& hostName,
                        TDirId* kept) {
  return TListings::Instance().Find(dir, windowsName, hostName, kept);
}

TLookup FindInKeptListing(const TDirId& id, const std::string& windowsName, std::string& hostName) {
  return TListings::Instance().FindKept(id, windowsName, hostName);
}

} // namespace run::platform::posix
