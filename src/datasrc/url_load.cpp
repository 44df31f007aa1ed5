/*
 * Loads web locations through the platform URL monitor, either as a blocking stream over the
 * downloaded data or as a file downloaded into the cache. Both ways build an optional
 * TUrlLoadCallback, load the monitor and call the platform, and any nonzero result is turned into
 * an exception by CannotLoad. UrlOpenCachedFile adds a size limit from DownloadLimit and notes the
 * URL as temporary. It wraps the cache file in a stream that removes the cache entry when it is
 * destroyed.
 */
#include "datasrc/url_load.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "base/run_lock.h"

namespace run {

namespace {

// The downloaded data, closed with the stream.
class TUrlStream : public THandleStream {
public:
  using THandleStream::THandleStream;
  // The stream owns the handle it got from the monitor and closes it here.
  ~TUrlStream() override { platform::FileClose(Handle); }
};

// A certificate that is not trusted is told with the system's reason, so that an
// administrator sees which authority is missing.
[[noreturn]] void CannotLoad(const std::string& url, std::uint32_t result) {
  // Any failure other than an untrusted certificate names only the URL.
  if (result != platform::inetInvalidCertificate) throw Exception(Format("Cannot load Url \"%s\"", url));
  const std::string why = platform::UrlFailureText();
  // When the system gives no reason, a fixed text takes its place.
  throw Exception(Format("Cannot load Url \"%s\": %s", url, why.empty() ? "the server's certificate is not trusted" : why));
}

// Without a handler or a limit the monitor gets no callback at all.
std::unique_ptr<TUrlLoadCallback> CallbackFor(const TProgressHandler& handler, std::int32_t tag,
                                              std::int64_t limit = 0) {
  // A limit alone still needs a callback, because the callback is what stops the download.
  return handler || limit > 0 ? std::make_unique<TUrlLoadCallback>(handler, tag, limit) : nullptr;
}

// The downloaded copy of an install source, removed from the cache with the stream.
class TCachedFileStream : public TFileStream {
public:
  TCachedFileStream(const std::string& cacheFile, const std::string& url)
      : TFileStream(cacheFile, platform::fmOpenRead | platform::fmShareDenyNone), Url(url) {}
  ~TCachedFileStream() override {
    // The handle is closed and reset before the cache entry is removed, so the file is no longer
    // open at that point.
    platform::FileClose(Handle);
    Handle = platform::InvalidFileHandle;
    platform::UrlCacheRemove(Url);
  }

private:
  std::string Url;
};

} // namespace

std::uint32_t TUrlLoadCallback::OnProgress(std::uint32_t progress, std::uint32_t progressMax, std::uint32_t) {
  // A limit of 0 means none; FPastLimit lets the caller tell this abort apart from other failures.
  if (Limit > 0 && progress > Limit) {
    FPastLimit = true;
    return platform::hrAbort;
  }
  // Without a handler the monitor is told that progress is not handled, but the download goes on.
  if (!Handler) return platform::hrNotImplemented;
  Handler(static_cast<std::int32_t>(progress), static_cast<std::int32_t>(progressMax), Tag);
  return 0;
}

void LoadUrlMonitor() {
  // Only the three listed states are handled; any other value returns without raising.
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
  const std::uint32_t result = platform::UrlOpenBlockingStream(url, data, callback.get());
  // CannotLoad never returns, so the stream is built only on success.
  if (result != 0) CannotLoad(url, result);
  return std::make_unique<TUrlStream>(data);
}

std::string UrlDownloadToCache(const std::string& url, std::int32_t tag, const TProgressHandler& handler,
                               std::int64_t limit) {
  const auto callback = CallbackFor(handler, tag, limit);
  LoadUrlMonitor();
  std::string cacheFile;
  const std::uint32_t result = platform::UrlDownloadToCacheFile(url, cacheFile, callback.get());
  if (result == 0) return cacheFile;
  // The byte-count message appears only when the callback itself stopped the download at the
  // limit.
  if (callback && callback->PastLimit())
    throw Exception(Format("Cannot load Url \"%s\": the server sent more than %d bytes", url, limit));
  CannotLoad(url, result);
}

std::int64_t DownloadLimit(std::int32_t expectedSize) {
  // Progress is reported in 31 bits, so this is as far as a limit can reach.
  constexpr std::int64_t Cap = 0x7FFFFFFE;
  // The widening before doubling keeps large sizes from overflowing. Example: 100000 gives 265536,
  // 2000000000 is capped to 0x7FFFFFFE, and 0 or less gives the cap.
  return expectedSize <= 0 ? Cap : std::min<std::int64_t>(Cap, 2 * std::int64_t{expectedSize} + 65536);
}

std::unique_ptr<TStream> UrlOpenCachedFile(const std::string& url, std::int32_t tag, const TProgressHandler& handler,
                                           std::int32_t expectedSize) {
  // The URL is noted before the download starts.
  NoteTemporary(url);
  const std::string cacheFile = UrlDownloadToCache(url, tag, handler, DownloadLimit(expectedSize));
  try {
    return std::make_unique<TCachedFileStream>(cacheFile, url);
  } catch (...) {
    platform::UrlCacheRemove(url);
    throw;
  }
}

} // namespace run
