// URLs through libcurl (http and https only, redirects followed, broken-off downloads
// resumed: platform/posix/url_transfer.h). The download cache
// is C:\windows\Temporary Internet Files\<hash of the URL>\<last name of the URL>;
// data arrives in a ".part" file of a name of its own, created exclusively, that
// becomes the cache file only when complete.
#include "platform/url.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>

#include "base/format.h"
#include "platform/filesys.h"
#include "platform/paths.h"
#include "platform/posix/nameless_file.h"
#include "platform/posix/prefix.h"
#include "platform/posix/url_transfer.h"

namespace run::platform {

namespace {

constexpr const char* kCacheDir = "\\Temporary Internet Files";

thread_local std::string FailureText;

// A short stable directory name for the URL (FNV-1a), so a URL downloaded again
// replaces its earlier copy.
std::string UrlHash(const std::string& url) {
  std::uint32_t hash = 2166136261u;
  for (const char c : url) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return Format("%.8X", hash);
}

// The last path segment of the URL, without query, as a safe file name.
std::string CacheName(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  const std::size_t scheme = path.find("://");
  path = scheme == std::string::npos ? path : path.substr(scheme + 3);
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? "" : path.substr(slash + 1);
  for (char& c : name)
    if (c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') c = '_';
  return name.empty() || name == "." || name == ".." ? "index.htm" : name;
}

} // namespace

UrlMonitorState UrlMonitorLoad() {
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return loaded ? UrlMonitorState::Loaded : UrlMonitorState::NoLibrary;
}

namespace {

// The cache entry of the URL, created when missing.
std::string CacheEntry(const std::string& url) {
  const std::string dir = WindowsDirectory() + kCacheDir;
  DirCreate(dir);
  const std::string entry = dir + "\\" + UrlHash(url);
  DirCreate(entry);
  return entry;
}

// A new file hostBase.<8 hex digits>.part, never one that is there already (nor
// what a link there points to).
int CreatePart(const std::string& hostBase, std::string& hostPart) {
  thread_local std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    hostPart = hostBase + Format(".%.8x.part", static_cast<unsigned>(random()));
    const int fd = ::open(hostPart.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A new file beside hostBase that has no name, so that not even a process killed
// at once leaves it behind; where the file system cannot make one, a part file
// whose name goes at once.
int CreateNameless(const std::string& hostBase, std::string& hostPart) {
  const int fd = posix::OpenNameless(hostBase.substr(0, hostBase.rfind('/')), 0600);
  if (fd >= 0 || errno != EOPNOTSUPP) return fd;
  const int part = CreatePart(hostBase, hostPart);
  if (part >= 0) ::unlink(hostPart.c_str());
  return part;
}

// Downloads the URL into a new part file beside hostBase, left open in fd; without
// named the file loses its name at once, so that not even a killed process leaves
// it behind. A failed download leaves nothing behind.
std::uint32_t Download(const std::string& url, const std::string& hostBase, bool named, BindStatusCallback* callback,
                       int& fd, std::string& hostPart) {
  if (UrlMonitorLoad() != UrlMonitorState::Loaded) return inetDownloadFailure;
  const int part = named ? CreatePart(hostBase, hostPart) : CreateNameless(hostBase, hostPart);
  if (part < 0) return inetDownloadFailure;
  const std::uint32_t result = posix::CurlDownload(url, part, callback, FailureText);
  struct stat status{};
  if (result != 0 || ::fstat(part, &status) != 0) {
    ::close(part);
    if (named) ::unlink(hostPart.c_str());
    return result != 0 ? result : inetDownloadFailure;
  }
  const auto size = static_cast<std::uint32_t>(std::min<off_t>(status.st_size, 0x7FFFFFFF));
  if (callback) callback->OnProgress(size, size, bsEndDownloadData);
  fd = part;
  return 0;
}

} // namespace

std::uint32_t UrlDownloadToCacheFile(const std::string& url, std::string& cacheFile, BindStatusCallback* callback) {
  const std::string entry = CacheEntry(url);
  const std::string target = entry + "\\" + CacheName(url);
  std::string hostTarget, hostPart;
  if (!posix::MapPath(target, hostTarget)) return inetDownloadFailure;
  int fd = -1;
  std::uint32_t result = Download(url, hostTarget, true, callback, fd, hostPart);
  if (result == 0) {
    const bool written = ::close(fd) == 0;
    if (!written || std::rename(hostPart.c_str(), hostTarget.c_str()) != 0) {
      ::unlink(hostPart.c_str());
      result = inetDownloadFailure;
    }
  }
  if (result != 0) {
    DirRemove(entry);
    return result;
  }
  cacheFile = target;
  return 0;
}

std::uint32_t UrlOpenBlockingStream(const std::string& url, FileHandle& stream, BindStatusCallback* callback) {
  std::string hostBase, hostPart;
  if (!posix::MapPath(CacheEntry(url) + "\\" + CacheName(url), hostBase)) return inetDownloadFailure;
  int fd = -1;
  const std::uint32_t result = Download(url, hostBase, false, callback, fd, hostPart);
  ::rmdir(hostBase.substr(0, hostBase.rfind('/')).c_str());
  if (result != 0) return result;
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return inetDownloadFailure;
  }
  stream = fd;
  return 0;
}

bool UrlCacheRemove(const std::string& url) {
  const std::string entry = WindowsDirectory() + kCacheDir + "\\" + UrlHash(url);
  bool removed = false;
  for (const FindData& file : FindEntries(entry + "\\*"))
    if ((file.Attributes & faDirectory) == 0) removed = FileDelete(entry + "\\" + file.Name) || removed;
  DirRemove(entry);
  return removed;
}

std::string UrlFailureText() { return FailureText; }

} // namespace run::platform
