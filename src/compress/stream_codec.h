// The codec between streams: implode or explode from the source stream's current
// position to the destination stream's current position. Compression is always
// binary mode with a 4096-byte dictionary.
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

void CompressStream(TStream& source, TStream& dest);
void DecompressStream(TStream& source, TStream& dest);

} // namespace run
