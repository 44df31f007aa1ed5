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
class TUrlLoadCallback : public platform::BindStatusCallback {
public:
  TUrlLoadCallback(const TProgressHandler& handler, std::int32_t tag) : Handler(handler), Tag(tag) {}
  // Success with a handler; the not-implemented code without one.
  std::uint32_t OnProgress(std::uint32_t progress, std::uint32_t progressMax, std::uint32_t statusCode) override;

private:
  TProgressHandler Handler;
  std::int32_t Tag;
};

// Loads the URL monitor once per process; raises "Error in loading UrlMon.dll file"
// or "Error in loading EntryPoint in UrlMon.dll file".
void LoadUrlMonitor();
// A readable stream on the downloaded data; raises "Cannot load Url "%s"".
std::unique_ptr<TStream> UrlOpenStream(const std::string& url, std::int32_t tag, const TProgressHandler& handler);
// The local file name of the downloaded copy; raises "Cannot load Url "%s"".
std::string UrlDownloadToCache(const std::string& url, std::int32_t tag, const TProgressHandler& handler);

} // namespace run
