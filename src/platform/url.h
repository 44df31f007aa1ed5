// The URL monitor, shaped after URLMON's URLDownloadToCacheFile and
// URLOpenBlockingStream with a binding status callback. Results are HRESULTs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com.h"
#include "platform/file.h"

namespace run::platform {

enum : std::uint32_t {
  hrAbort = 0x80004004,
  inetInvalidUrl = 0x800C0002,
  inetCannotConnect = 0x800C0004,
  inetResourceNotFound = 0x800C0005,
  inetDownloadFailure = 0x800C0008,
  inetInvalidCertificate = 0x800C0019,
};

// Binding status codes passed to OnProgress.
enum : std::uint32_t { bsBeginDownloadData = 5, bsDownloadingData = 6, bsEndDownloadData = 7 };

// IBindStatusCallback as far as the system uses it: progress reports. Answering
// hrAbort stops the download; any other answer lets it go on.
class BindStatusCallback {
public:
  virtual ~BindStatusCallback() = default;
  virtual std::uint32_t OnProgress(std::uint32_t progress, std::uint32_t progressMax, std::uint32_t statusCode) = 0;
};

enum class UrlMonitorState { Loaded, NoLibrary, NoEntryPoint };
// Loads the URL monitor once per process; it stays loaded until the program ends.
UrlMonitorState UrlMonitorLoad();

// Downloads the URL into the download cache; cacheFile is the copy's Windows path.
// A failed download leaves nothing in the cache.
std::uint32_t UrlDownloadToCacheFile(const std::string& url, std::string& cacheFile, BindStatusCallback* callback);
// Downloads the URL and opens the downloaded data for reading; the data leaves no
// copy in the cache.
std::uint32_t UrlOpenBlockingStream(const std::string& url, FileHandle& stream, BindStatusCallback* callback);
// Removes the URL's copy from the download cache, and any download of it that was
// broken off, as DeleteUrlCacheEntry does; false when there was none.
bool UrlCacheRemove(const std::string& url);
// Why this thread's last download failed, in the system's words; empty where the
// system gives none.
std::string UrlFailureText();

} // namespace run::platform
