// Implode of data in memory with the work spread over several threads. The result
// is byte for byte the stream Implode gives (binary mode).
//
// The data is cut into pieces, and each piece is parsed on its own, from its cut on,
// with the bytes before the cut as history. A parse started at a cut is not the
// whole stream's parse at first, but as soon as both meet a common token boundary
// they go on alike, since the parse from a boundary depends on nothing but the data.
// So each piece is parsed a little past the next cut, both record their token
// boundaries there, and the output switches from one to the other at the first
// boundary both have. Where they have none, the parse is carried on from the end of
// the first until it meets a boundary that a later piece recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace run {

struct TImplodeSplit {
  std::size_t PieceSize = 0;    // bytes per piece; 0 picks a size for the data and threads
  unsigned Threads = 0;         // 0: one per processor
  std::size_t SyncReach = 4096; // bytes after a cut in which both parses look for a common boundary
};

struct TSplitImplode {
  int Result = 0; // pk_NoError, or pk_InvalidDictSize with no output
  std::vector<unsigned char> Output;
  std::size_t Joined = 0;    // cuts where the parses met
  std::size_t Continued = 0; // stretches parsed on where they did not
};

TSplitImplode ImplodeInPieces(const unsigned char* data, std::size_t size, int dictSize,
                              const TImplodeSplit& split = {});

} // namespace run
