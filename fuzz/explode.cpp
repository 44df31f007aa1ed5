// Any bytes exploded: the result is one of the codec's codes, the output does not
// depend on how the input is handed out nor on whether it is pushed to a writer or
// pulled by a reader of framed data, and a stream that decodes is, cut in the
// middle, decoded to a prefix of its output.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "compress/packed_stream.h"
#include "compress/pkware.h"
#include "compress/stream_codec.h"

namespace {

struct TRun {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Piece; // most bytes per read
  std::size_t Pos = 0;
  std::uint64_t Hash = 1469598103934665603ull; // of the whole output
  std::size_t Length = 0;
  std::string Kept; // the output's first KeepLimit bytes
  int Result = -1;
};

constexpr std::size_t KeepLimit = 1 << 20;

std::uint32_t Read(char* buffer, std::uint32_t size, void* self) {
  auto& r = *static_cast<TRun*>(self);
  const std::size_t n = std::min({static_cast<std::size_t>(size), r.Piece, r.Size - r.Pos});
  std::memcpy(buffer, r.Data + r.Pos, n);
  r.Pos += n;
  return static_cast<std::uint32_t>(n);
}

void Write(const char* buffer, std::uint32_t size, void* self) {
  auto& r = *static_cast<TRun*>(self);
  for (std::uint32_t i = 0; i < size; ++i) r.Hash = (r.Hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
  if (r.Length < KeepLimit) r.Kept.append(buffer, std::min<std::size_t>(size, KeepLimit - r.Length));
  r.Length += size;
}

TRun Explode(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  static const auto work = std::make_unique<unsigned char[]>(run::ExplodeWorkSize);
  TRun r{data, size, piece, 0, 1469598103934665603ull, 0, {}, -1};
  r.Result = run::Explode(Read, Write, work.get(), &r);
  if (r.Result < run::pk_NoError || r.Result > run::pk_Abort) std::abort();
  return r;
}

 // The same bytes framed and pulled through TVirtStream in reads of 7 bytes.
TRun Pull(const std::uint8_t* data, std::size_t size) {
  TRun r{data, size, SIZE_MAX, 0, 1469598103934665603ull, 0, {}, run::pk_NoError};
  std::string framed(reinterpret_cast<const char*>(run::PackedMarker), sizeof run::PackedMarker);
  framed.append(reinterpret_cast<const char*>(data), size);
  try {
    run::TVirtStream stream(std::make_unique<run::TMemoryStream>(framed));
    char buffer[7];
    while (const std::int32_t n = stream.Read(buffer, sizeof buffer)) Write(buffer, static_cast<std::uint32_t>(n), &r);
  } catch (const run::EPKWareError& e) {
    r.Result = e.Code;
  }
  return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TRun whole = Explode(data, size, SIZE_MAX);
  const TRun pieces = Explode(data, size, 3);
  if (pieces.Result != whole.Result || pieces.Hash != whole.Hash || pieces.Length != whole.Length) std::abort();
  const TRun pulled = Pull(data, size);
  if (pulled.Result != whole.Result || pulled.Hash != whole.Hash || pulled.Length != whole.Length) std::abort();
  if (whole.Result == run::pk_NoError && whole.Length <= KeepLimit && size > 10) {
    const TRun cut = Explode(data, size / 2, SIZE_MAX);
    if (cut.Length > whole.Length || whole.Kept.compare(0, cut.Kept.size(), cut.Kept) != 0) std::abort();
  }
  return 0;
}
