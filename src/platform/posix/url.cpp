// URLs through libcurl (http and https only, redirects followed). The download cache
// is C:\windows\Temporary Internet Files\<hash of the URL>\<last name of the URL>;
// data arrives in a ".part" file that becomes the cache file only when complete.
#include "platform/url.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

#include "base/format.h"
#include "platform/filesys.h"
#include "platform/paths.h"
#include "platform/posix/prefix.h"

namespace run::platform {

namespace {

constexpr const char* kCacheDir = "\\Temporary Internet Files";

struct Transfer {
  std::FILE* File = nullptr;
  BindStatusCallback* Callback = nullptr;
  bool Begun = false;
  bool Aborted = false;
  curl_off_t Reported = -1;
};

std::size_t WriteData(char* data, std::size_t size, std::size_t count, void* user) {
  return std::fwrite(data, size, count, static_cast<Transfer*>(user)->File) * size;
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

std::uint32_t UrlDownloadToCacheFile(const std::string& url, std::string& cacheFile, BindStatusCallback* callback) {
  if (UrlMonitorLoad() != UrlMonitorState::Loaded) return inetDownloadFailure;
  const std::string dir = WindowsDirectory() + kCacheDir;
  const std::string entry = dir + "\\" + UrlHash(url);
  DirCreate(dir);
  DirCreate(entry);
  const std::string target = entry + "\\" + CacheName(url);
  std::string hostTarget;
  if (!posix::MapPath(target, hostTarget)) return inetDownloadFailure;
  const std::string hostPart = hostTarget + ".part";

  Transfer transfer;
  transfer.Callback = callback;
  transfer.File = std::fopen(hostPart.c_str(), "wb");
  if (!transfer.File) return inetDownloadFailure;
  CURL* curl = curl_easy_init();
  if (!curl) {
    std::fclose(transfer.File);
    std::remove(hostPart.c_str());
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
  const bool written = std::fclose(transfer.File) == 0;
  std::uint32_t result = ResultOf(code, httpStatus);
  if (result == 0 && !written) result = inetDownloadFailure;
  if (result == 0 && std::rename(hostPart.c_str(), hostTarget.c_str()) != 0) result = inetDownloadFailure;
  if (result != 0) {
    std::remove(hostPart.c_str());
    return result;
  }
  if (callback) callback->OnProgress(Clamp(received), Clamp(received), bsEndDownloadData);
  cacheFile = target;
  return 0;
}

std::uint32_t UrlOpenBlockingStream(const std::string& url, FileHandle& stream, BindStatusCallback* callback) {
  std::string cacheFile;
  const std::uint32_t result = UrlDownloadToCacheFile(url, cacheFile, callback);
  if (result != 0) return result;
  stream = FileOpen(cacheFile, fmOpenRead | fmShareDenyNone);
  return stream == InvalidFileHandle ? std::uint32_t{inetDownloadFailure} : 0;
}

} // namespace run::platform
