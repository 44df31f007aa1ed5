// The implode/explode codec: byte-oriented LZ77 with fixed prefix codes and a sliding
// dictionary of 1024, 2048 or 4096 bytes.
//
// Both directions pull their input through a read procedure and push their output
// through a write procedure. All state lives in a work area that the caller allocates
// (ImplodeWorkSize / ExplodeWorkSize bytes, aligned like operator new's memory) and
// frees; the codec itself keeps no state between calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace run {

// Delivers at most size bytes into buffer; 0 means end of input.
using TPKReadProc = std::uint32_t (*)(char* buffer, std::uint32_t size, void* userData);
// Consumes size bytes.
using TPKWriteProc = void (*)(const char* buffer, std::uint32_t size, void* userData);

enum TPKWareResult : int {
  pk_NoError = 0,
  pk_InvalidDictSize = 1,
  pk_InvalidMode = 2,
  pk_BadData = 3,
  pk_Abort = 4,
};

// Literal coding named in the stream's first byte.
enum TPKWareMode : int {
  pk_Binary = 0,
  pk_Ascii = 1,
};

// "INVALID_DICTSIZE", "BAD_DATA", ... for the codes above; "UNKNOWN" otherwise.
const char* PKWareErrorName(int code);

constexpr std::size_t ImplodeWorkSize = 884 * 1024;
constexpr std::size_t ExplodeWorkSize = 16 * 1024;

// Compresses everything readProc delivers. mode is pk_Binary (pk_Ascii streams can
// be read but not written: their literal code table is not available, so mode 1 is
// refused with pk_InvalidMode); dictSize is 1024, 2048 or 4096. Argument errors are
// reported before anything is written.
int Implode(TPKReadProc readProc, TPKWriteProc writeProc, void* workArea, void* userData, int mode,
            int dictSize);

// Decompresses one stream; mode and dictionary size come from its header. A damaged
// or truncated stream gives pk_Abort after the output decoded so far was written;
// literals of pk_Ascii streams give pk_BadData.
int Explode(TPKReadProc readProc, TPKWriteProc writeProc, void* workArea, void* userData);

// The same in steps, for a reader that pulls the output as it needs it. ExplodeBegin
// reads the stream's header (pk_NoError, or the error Explode would give). Each
// ExplodeNext then gives the next piece of output, at most 4096 bytes in the work
// area, valid until the next call; the last piece (Last set, maybe empty) carries
// the stream's result. The work area must not move between the calls.
struct TExplodePiece {
  const char* Data;
  std::uint32_t Size;
  bool Last;
  int Result;
};
int ExplodeBegin(TPKReadProc readProc, void* workArea, void* userData);
TExplodePiece ExplodeNext(void* workArea);

} // namespace run
