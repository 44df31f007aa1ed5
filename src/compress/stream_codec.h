// The codec between streams: implode and explode from a source stream's current
// position to a destination stream's current position, always binary mode with a
// 4096-byte dictionary when compressing.
#pragma once

#include "base/exception.h"
#include "base/stream.h"

namespace run {

// A codec failure: "PKWareError "%s"" with the error code's name.
class EPKWareError : public Exception {
public:
  explicit EPKWareError(int code);
  int Code;
};

void CompressStream(TStream& source, TStream& dest);
// A destination that refuses bytes ends the run as "ABORT".
void DecompressStream(TStream& source, TStream& dest);

} // namespace run
