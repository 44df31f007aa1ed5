#include "base/progress_stream.h"

namespace run {

TProgressStream::TProgressStream(const std::string& fileName, std::int32_t tag, TProgressHandler handler)
    : Owned(std::make_unique<TFileStream>(fileName, platform::fmOpenRead | platform::fmShareDenyNone)),
      Source(Owned.get()), Tag(tag), Handler(std::move(handler)), Total(Source->Size()) {}

TProgressStream::TProgressStream(TStream& source, std::int32_t tag, TProgressHandler handler)
    : Source(&source), Tag(tag), Handler(std::move(handler)), Total(source.Size()) {}

std::int32_t TProgressStream::Read(void* buffer, std::int32_t count) {
  const std::int32_t got = Source->Read(buffer, count);
  if (Handler) {
    const std::int64_t position = Source->Position();
    if (position - LastReported > 1999) {
      LastReported = position;
      Handler(static_cast<std::int32_t>(position), static_cast<std::int32_t>(Total), Tag);
    }
  }
  return got;
}

} // namespace run
