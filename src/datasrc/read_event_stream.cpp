/*
 * A file stream that calls a progress handler after each read with the position, the size taken
 * when it was opened, and the tag.
 */
#include "datasrc/read_event_stream.h"

namespace run {

TReadEventFileStream::TReadEventFileStream(const std::string& fileName, std::int32_t tag,
                                           const TProgressHandler& handler)
    : TFileStream(fileName, platform::fmOpenRead | platform::fmShareDenyRead), Handler(handler), Tag(tag),
      FileSize(Size()) {}

std::int32_t TReadEventFileStream::Read(void* buffer, std::int32_t count) {
  const std::int32_t n = TFileStream::Read(buffer, count);
  // Called after every read, including one that returns 0 bytes at the end of the file.
  if (Handler) Handler(static_cast<std::int32_t>(Position()), static_cast<std::int32_t>(FileSize), Tag);
  return n;
}

} // namespace run
