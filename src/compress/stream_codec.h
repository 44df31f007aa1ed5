// The codec between streams: implode or explode from the source stream's current
// position to the destination stream's current position. Compression is binary
// mode, with a 4096-byte dictionary unless a tool asks for another.
#pragma once

#include "base/exception.h"
#include "base/stream.h"

namespace run {

// A codec error code turned into "PKWareError "%s"" with the code's name. A
// destination stream that stops taking bytes is reported as "ABORT".
class EPKWareError : public Exception {
public:
  explicit EPKWareError(int code);
  int Code;
};

void CompressStream(TStream& source, TStream& dest, int dictSize = 4096);
// The same bytes as CompressStream, with the 4096-byte dictionary, compressed on all
// processors: the rest of the source is read into memory first when it is no larger
// than MaxSplitSource (larger sources are compressed in one pass as they are read).
void CompressStreamSplit(TStream& source, TStream& dest);
inline constexpr std::int64_t MaxSplitSource = std::int64_t{128} << 20;
void DecompressStream(TStream& source, TStream& dest);

} // namespace run
