// Loading web locations through the platform's URL monitor (module FileSrc).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/progress.h"
#include "base/stream.h"
#include "platform/url.h"

namespace run {

// The binding status callback handed to the URL monitor: progress notifications go
// to the handler as (progress, progress maximum, tag).
// With a limit, a download that grows past it is stopped.
class TUrlLoadCallback : public platform::BindStatusCallback {
public:
  TUrlLoadCallback(const TProgressHandler& handler, std::int32_t tag, std::int64_t limit = 0)
      : Handler(handler), Tag(tag), Limit(limit) {}
  // Success with a handler; the not-implemented code without one; the abort code
  // once the data has grown past the limit.
  std::uint32_t OnProgress(std::uint32_t progress, std::uint32_t progressMax, std::uint32_t statusCode) override;
  bool PastLimit() const { return FPastLimit; }

private:
  TProgressHandler Handler;
  std::int32_t Tag;
  std::int64_t Limit;
  bool FPastLimit = false;
};

// Loads the URL monitor once per process; raises "Error in loading UrlMon.dll file"
// or "Error in loading EntryPoint in UrlMon.dll file".
void LoadUrlMonitor();
// A readable stream on the downloaded data; raises "Cannot load Url "%s"".
std::unique_ptr<TStream> UrlOpenStream(const std::string& url, std::int32_t tag, const TProgressHandler& handler);
// The local file name of the downloaded copy; raises "Cannot load Url "%s"".
// With a limit (bytes), a download that grows past it is stopped with
// "Cannot load Url "%s": the server sent more than %d bytes".
std::string UrlDownloadToCache(const std::string& url, std::int32_t tag, const TProgressHandler& handler,
                               std::int64_t limit = 0);

// What a download of a file the configuration says holds expectedSize bytes (0 or
// less: it does not say) may grow to: twice that and 64 KiB more, or below 2 GiB.
std::int64_t DownloadLimit(std::int32_t expectedSize);
// An install source from a web location: downloaded into the cache within the
// limit of expectedSize (noted for the next run while the run lock is held), and
// removed from the cache when the stream is destroyed.
std::unique_ptr<TStream> UrlOpenCachedFile(const std::string& url, std::int32_t tag, const TProgressHandler& handler,
                                           std::int32_t expectedSize);

} // namespace run
