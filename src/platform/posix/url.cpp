// URLs through libcurl (http and https only, redirects followed). The download cache
// is C:\windows\Temporary Internet Files\<hash of the URL>\<last name of the URL>;
// data arrives in a ".part" file of a name of its own, created exclusively, that
// becomes the cache file only when complete.
#include "platform/url.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>

#include "base/format.h"
#include "platform/filesys.h"
#include "platform/paths.h"
#include "platform/posix/prefix.h"

namespace run::platform {

namespace {

constexpr const char* kCacheDir = "\\Temporary Internet Files";

struct Transfer {
  int Fd = -1;
  BindStatusCallback* Callback = nullptr;
  bool Begun = false;
  bool Aborted = false;
  curl_off_t Reported = -1;
};

// Anything short of the whole piece makes libcurl stop with a write error.
std::size_t WriteData(char* data, std::size_t size, std::size_t count, void* user) {
  const int fd = static_cast<Transfer*>(user)->Fd;
  std::size_t done = 0;
  while (done < size * count) {
    const ssize_t n = ::write(fd, data + done, size * count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::uint32_t Clamp(curl_off_t value) { return static_cast<std::uint32_t>(value < 0 ? 0 : value > 0x7FFFFFFF ? 0x7FFFFFFF : value); }

int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (!transfer->Callback || now == transfer->Reported || now == 0) return 0;
  transfer->Reported = now;
  const std::uint32_t status = transfer->Begun ? bsDownloadingData : bsBeginDownloadData;
  transfer->Begun = true;
  if (transfer->Callback->OnProgress(Clamp(now), Clamp(total), status) == hrAbort) transfer->Aborted = true;
  return transfer->Aborted ? 1 : 0;
}

std::uint32_t ResultOf(CURLcode code, long httpStatus) {
  switch (code) {
    case CURLE_OK: return 0;
    case CURLE_URL_MALFORMAT: case CURLE_UNSUPPORTED_PROTOCOL: return inetInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST: case CURLE_COULDNT_CONNECT: return inetCannotConnect;
    case CURLE_ABORTED_BY_CALLBACK: return hrAbort;
    case CURLE_HTTP_RETURNED_ERROR: return httpStatus == 404 ? inetResourceNotFound : inetDownloadFailure;
    default: return inetDownloadFailure;
  }
}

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

// Downloads the URL into a new part file beside hostBase, left open in fd; without
// named the file loses its name at once, so that not even a killed process leaves
// it behind. A failed download leaves nothing behind.
std::uint32_t Download(const std::string& url, const std::string& hostBase, bool named, BindStatusCallback* callback,
                       int& fd, std::string& hostPart) {
  if (UrlMonitorLoad() != UrlMonitorState::Loaded) return inetDownloadFailure;
  Transfer transfer;
  transfer.Callback = callback;
  transfer.Fd = CreatePart(hostBase, hostPart);
  if (transfer.Fd < 0) return inetDownloadFailure;
  if (!named) ::unlink(hostPart.c_str());
  CURL* curl = curl_easy_init();
  if (!curl) {
    ::close(transfer.Fd);
    if (named) ::unlink(hostPart.c_str());
    return inetDownloadFailure;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that stops sending is given up after a minute below one byte a second.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(curl);
  long httpStatus = 0;
  curl_off_t received = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_cleanup(curl);
  const std::uint32_t result = ResultOf(code, httpStatus);
  if (result != 0) {
    ::close(transfer.Fd);
    if (named) ::unlink(hostPart.c_str());
    return result;
  }
  if (callback) callback->OnProgress(Clamp(received), Clamp(received), bsEndDownloadData);
  fd = transfer.Fd;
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

} // namespace run::platform
