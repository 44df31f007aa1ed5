#include "datasrc/url_load.h"

#include "base/exception.h"
#include "base/format.h"

namespace run {

namespace {

// The downloaded data, closed with the stream.
class TUrlStream : public THandleStream {
public:
  using THandleStream::THandleStream;
  ~TUrlStream() override { platform::FileClose(Handle); }
};

[[noreturn]] void CannotLoad(const std::string& url) { throw Exception(Format("Cannot load Url \"%s\"", url)); }

// Without a handler the monitor gets no callback at all.
std::unique_ptr<TUrlLoadCallback> CallbackFor(const TProgressHandler& handler, std::int32_t tag) {
  return handler ? std::make_unique<TUrlLoadCallback>(handler, tag) : nullptr;
}

} // namespace

std::uint32_t TUrlLoadCallback::OnProgress(std::uint32_t progress, std::uint32_t progressMax, std::uint32_t) {
  if (!Handler) return platform::hrNotImplemented;
  Handler(static_cast<std::int32_t>(progress), static_cast<std::int32_t>(progressMax), Tag);
  return 0;
}

void LoadUrlMonitor() {
  switch (platform::UrlMonitorLoad()) {
    case platform::UrlMonitorState::Loaded: return;
    case platform::UrlMonitorState::NoLibrary: throw Exception("Error in loading UrlMon.dll file");
    case platform::UrlMonitorState::NoEntryPoint: throw Exception("Error in loading EntryPoint in UrlMon.dll file");
  }
}

std::unique_ptr<TStream> UrlOpenStream(const std::string& url, std::int32_t tag, const TProgressHandler& handler) {
  const auto callback = CallbackFor(handler, tag);
  LoadUrlMonitor();
  platform::FileHandle data = platform::InvalidFileHandle;
  if (platform::UrlOpenBlockingStream(url, data, callback.get()) != 0) CannotLoad(url);
  return std::make_unique<TUrlStream>(data);
}

std::string UrlDownloadToCache(const std::string& url, std::int32_t tag, const TProgressHandler& handler) {
  const auto callback = CallbackFor(handler, tag);
  LoadUrlMonitor();
  std::string cacheFile;
  if (platform::UrlDownloadToCacheFile(url, cacheFile, callback.get()) != 0) CannotLoad(url);
  return cacheFile;
}

} // namespace run
