/*
 * Frames data for storage and reads plain or framed data back through TVirtStream. At
 * construction, TVirtStream either passes calls through to the given stream or hands framed data
 * to TExplodeReader. TExplodeReader pulls decoded pieces from ExplodeNext and copies them out as
 * reads ask, counting handed-out bytes in Position. A Write, a Size, or any Seek other than a
 * position query switches the stream for good to an in-memory copy. UnpackWhole builds that copy
 * by decoding again from DataStart.
 */
#include "compress/packed_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "compress/pkware.h"
#include "compress/stream_codec.h"

namespace run {

// Framed data unpacked piece by piece as a reader asks for it.
class TExplodeReader {
public:
  // The work area is owned here and never reallocated, since ExplodeNext needs it at the same
  // address for every call.
  explicit TExplodeReader(TStream& source) : Source(source), Work(std::make_unique<unsigned char[]>(ExplodeWorkSize)) {
    if (const int result = ExplodeBegin(ReadSource, Work.get(), this); result != pk_NoError) throw EPKWareError(result);
  }

  std::int32_t Read(void* buffer, std::int32_t count) {
    std::int32_t done = 0;
    while (done < count) {
      // The initial empty Piece, with Last unset, makes the first Read fetch a piece straight
      // away.
      if (PieceAt == Piece.Size) {
        if (Piece.Last) {
          // The bytes decoded before damaged data are handed out first.
          if (Piece.Result != pk_NoError && done == 0) throw EPKWareError(Piece.Result);
          // An intact stream returns 0 from then on. A damaged one raises on every later call,
          // since Piece stays the last piece.
          break;
        }
        // The previous piece's Data is no longer valid after this call, so each piece is fully
        // copied out before it is replaced.
        Piece = ExplodeNext(Work.get());
        PieceAt = 0;
        continue;
      }
      // For example, 4096 bytes left in the piece and 100 asked for copies 100 and leaves PieceAt
      // at 100 for the next call.
      const std::uint32_t n = std::min<std::uint32_t>(Piece.Size - PieceAt, static_cast<std::uint32_t>(count - done));
      std::memcpy(static_cast<char*>(buffer) + done, Piece.Data + PieceAt, n);
      PieceAt += n;
      done += static_cast<std::int32_t>(n);
    }
    Position += done;
    return done;
  }

  std::int64_t Position = 0; // bytes handed out

private:
  // A failed read counts as the end of the input, which the decoder reports.
  static std::uint32_t ReadSource(char* buffer, std::uint32_t size, void* self) {
    const std::int32_t n = static_cast<TExplodeReader*>(self)->Source.Read(buffer, static_cast<std::int32_t>(size));
    return n > 0 ? static_cast<std::uint32_t>(n) : 0;
  }

  TStream& Source;
  std::unique_ptr<unsigned char[]> Work;
  TExplodePiece Piece{nullptr, 0, false, pk_NoError};
  std::uint32_t PieceAt = 0;
};

bool IsPacked(TStream& stream) {
  // With fewer bytes left than the marker, the data is plain and nothing is read.
  if (stream.Size() - stream.Position() < static_cast<std::int64_t>(sizeof PackedMarker)) return false;
  unsigned char head[sizeof PackedMarker];
  const std::int32_t got = stream.Read(head, sizeof head);
  if (got == static_cast<std::int32_t>(sizeof head) && std::memcmp(head, PackedMarker, sizeof head) == 0) return true;
  // A short or non-matching read is undone by seeking back, so plain data starts where it did.
  if (got > 0) stream.Seek(-got, SeekOrigin::Current);
  return false;
}

void PackStream(TStream& source, TStream& dest) {
  if (source.Size() > PackThreshold) {
    // The output is the marker followed by CompressStreamSplit's output for the source from its
    // current position.
    dest.WriteBuffer(PackedMarker, sizeof PackedMarker);
    CompressStreamSplit(source, dest);
    return;
  }
  // CopyFrom takes a count of 0 as "everything from the start".
  const std::int64_t rest = source.Size() - source.Position();
  if (rest > 0) dest.CopyFrom(source, rest);
}

void PackFile(const std::string& fromPath, const std::string& toPath) {
  TFileStream source(fromPath, platform::fmOpenRead);
  TFileStream dest(toPath, fmCreate);
  PackStream(source, dest);
}

TVirtStream::TVirtStream(std::unique_ptr<TStream> stream) : Inner(std::move(stream)) {
  if (!IsPacked(*Inner)) return;
  // DataStart is just past the marker, where UnpackWhole starts decoding again.
  DataStart = Inner->Position();
  // Constructing the reader reads the implode header, so a bad header raises here.
  Exploding = std::make_unique<TExplodeReader>(*Inner);
}

TVirtStream::~TVirtStream() = default;

std::int32_t TVirtStream::Read(void* buffer, std::int32_t count) {
  return Exploding ? Exploding->Read(buffer, count) : Inner->Read(buffer, count);
}

std::int32_t TVirtStream::Write(const void* buffer, std::int32_t count) {
  if (Exploding) UnpackWhole();
  return Inner->Write(buffer, count);
}

std::int64_t TVirtStream::Seek(std::int64_t offset, SeekOrigin origin) {
  // Seek(0, Current) is only a position query and is answered without unpacking.
  if (Exploding && origin == SeekOrigin::Current && offset == 0) return Exploding->Position;
  if (Exploding) UnpackWhole();
  return Inner->Seek(offset, origin);
}

std::int64_t TVirtStream::Size() {
  if (Exploding) UnpackWhole();
  return Inner->Size();
}

std::int64_t TVirtStream::CopyTo(TStream& dest) {
  if (!Exploding) return dest.CopyFrom(*Inner, Inner->Size() - Inner->Position());
  std::vector<char> buffer(65536);
  std::int64_t total = 0;
  while (const std::int32_t n = Exploding->Read(buffer.data(), static_cast<std::int32_t>(buffer.size()))) {
    dest.WriteBuffer(buffer.data(), n);
    total += n;
  }
  return total;
}

void TVirtStream::UnpackWhole() {
  const std::int64_t position = Exploding->Position;
  Inner->SetPosition(DataStart);
  auto memory = std::make_unique<TMemoryStream>();
  DecompressStream(*Inner, *memory);
  memory->SetPosition(position);
  // The reader holds a reference to the old Inner, so it is destroyed before Inner is replaced.
  Exploding.reset();
  Inner = std::move(memory);
}

std::unique_ptr<TVirtStream> OpenPacked(std::unique_ptr<TStream> stream) {
  return std::make_unique<TVirtStream>(std::move(stream));
}

std::unique_ptr<TVirtStream> OpenPackedFile(const std::string& path) {
  return OpenPacked(std::make_unique<TFileStream>(path, platform::fmOpenRead | platform::fmShareDenyNone));
}

} // namespace run
