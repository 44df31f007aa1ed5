#include "compress/parallel_implode.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/worker_count.h"
#include "compress/imploder.h"

namespace run {
namespace {

using implode::TImploder;
using implode::TImplodeWork;

constexpr std::size_t PiecesPerThread = 4; // smaller pieces even out the threads' shares
constexpr std::size_t MinPiece = 1u << 16; // below this a thread costs more than it saves
constexpr std::size_t MaxPiece = 1u << 22;

// Reads the data from a given offset to its end; collects the output.
struct TMemoryIo {
  const unsigned char* Data;
  std::size_t Size;
  std::size_t Pos;
  std::vector<unsigned char>& Out;

  static std::uint32_t Read(char* buffer, std::uint32_t size, void* self) {
    auto& io = *static_cast<TMemoryIo*>(self);
    const std::size_t n = std::min<std::size_t>(size, io.Size - io.Pos);
    std::memcpy(buffer, io.Data + io.Pos, n);
    io.Pos += n;
    return static_cast<std::uint32_t>(n);
  }
  static void Write(const char* buffer, std::uint32_t size, void* self) {
    auto& out = static_cast<TMemoryIo*>(self)->Out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer); // copied as a block, not byte by byte
    out.insert(out.end(), bytes, bytes + size);
  }
};

// The tokens of one stretch of the data, parsed from a token boundary on.
struct TStretch {
  std::uint64_t End = 0;           // the token boundary where the parse stopped
  std::vector<unsigned char> Bits; // padded with 8 zero bytes for word loads
  std::uint64_t BitCount = 0;
};

struct TBoundary {
  std::uint64_t Offset;
  std::uint64_t Bit; // where the token at Offset begins in the parse's output
};

// A piece is parsed from its cut on and past the next cut, so that its parse there
// can be compared with the next piece's.
struct TPiece : TStretch {
  std::vector<TBoundary> Head; // boundaries from the piece's cut on, ascending
  std::vector<TBoundary> Tail; // boundaries from the next cut on, ascending
};

// The first boundary from offset from on where a piece's tail meets the next piece's head.
struct TJoint {
  std::uint64_t Offset = 0, TailBit = 0, HeadBit = 0;
  bool Found = false;
};
TJoint FirstCommon(const std::vector<TBoundary>& tail, const std::vector<TBoundary>& head, std::uint64_t from) {
  const auto after = [from](const std::vector<TBoundary>& list) {
    return std::lower_bound(list.begin(), list.end(), from,
                            [](const TBoundary& b, std::uint64_t o) { return b.Offset < o; });
  };
  for (auto t = after(tail), h = after(head); t != tail.end() && h != head.end();) {
    if (t->Offset == h->Offset) return {t->Offset, t->Bit, h->Bit, true};
    if (t->Offset < h->Offset)
      ++t;
    else
      ++h;
  }
  return {};
}

// Bits appended at any bit offset. The whole bytes go out at every put with one
// word store, so Out is kept 8 bytes longer than what is written.
class TBitJoin {
public:
  TBitJoin(std::vector<unsigned char>& out, std::size_t expected) : Out(out) { Out.resize(expected + 8); }

  // Up to 56 bits: fewer than 8 are pending between puts.
  void Put(std::uint64_t bits, unsigned count) {
    Pending |= bits << Count;
    Count += count;
    std::memcpy(Out.data() + Used, &Pending, 8);
    const unsigned whole = Count / 8;
    Used += whole;
    Pending >>= 8 * whole; // whole stays below 8
    Count %= 8;
  }

  // The bits [from, to) of a stretch's output.
  void Append(const TStretch& stretch, std::uint64_t from, std::uint64_t to) {
    if (from >= to) return;
    const std::size_t room = Used + static_cast<std::size_t>((to - from) / 8) + 16;
    if (room > Out.size()) Out.resize(std::max(room, Out.size() * 2));
    for (; from < to; from += 56) {
      std::uint64_t word;
      std::memcpy(&word, stretch.Bits.data() + from / 8, sizeof word);
      const auto count = static_cast<unsigned>(std::min<std::uint64_t>(56, to - from));
      Put((word >> (from % 8)) & ((std::uint64_t{1} << count) - 1), count);
    }
  }

  // The pending bits, the last byte padded with zero bits.
  void Finish() {
    Out.resize(Used);
    if (Count > 0) Out.push_back(static_cast<unsigned char>(Pending));
  }

private:
  std::vector<unsigned char>& Out;
  std::size_t Used = 0;
  std::uint64_t Pending = 0;
  unsigned Count = 0;
};

class TSplitter {
public:
  TSplitter(const unsigned char* data, std::size_t size, unsigned dictBits, const TImplodeSplit& split)
      : Data(data), Size(size), DictBits(dictBits), Split(split) {}

  TSplitImplode Run() {
    TSplitImplode result;
    ParsePieces();
    std::size_t expected = 16; // nearly all of every piece's output is used
    for (const TPiece& piece : Pieces)
      expected += piece.Bits.size();
    TBitJoin join(result.Output, expected);
    join.Put(pk_Binary, 8);
    join.Put(DictBits, 8);
    // The output so far is the whole stream's parse up to the token boundary at,
    // from which on it goes on as piece j's output from bit from.
    std::uint64_t at = 0, from = 0;
    for (std::size_t j = 0; j < Pieces.size();) {
      const TPiece& piece = Pieces[j];
      if (j + 1 == Pieces.size()) {
        join.Append(piece, from, piece.BitCount);
        break;
      }
      if (const TJoint joint = FirstCommon(piece.Tail, Pieces[j + 1].Head, at); joint.Found) {
        join.Append(piece, from, joint.TailBit);
        at = joint.Offset;
        from = joint.HeadBit;
        ++j;
        ++result.Joined;
        continue;
      }
      // No common boundary: the parse goes on from the piece's end until it meets a
      // boundary that a later piece recorded.
      join.Append(piece, from, piece.BitCount);
      if (!Work) Work.reset(new TImplodeWork);
      const TStretch stretch =
          Parse(piece.End, *Work, [this](std::uint64_t offset, std::uint64_t) { return Recorded(offset) != nullptr; });
      join.Append(stretch, 0, stretch.BitCount);
      ++result.Continued;
      at = stretch.End;
      if (at >= Size) break;
      j = PieceIndex(at);
      from = Recorded(at)->Bit;
    }
    join.Put(pkcodes::LengthEncode[pkcodes::EndValue].Code, pkcodes::LengthEncode[pkcodes::EndValue].Bits);
    join.Finish();
    return result;
  }

private:
  // Parses from the token boundary start until each stop(offset, bit) in turn holds
  // (the parse going on from where the one before stopped) or the data ends.
  template <class... TStops> TStretch Parse(std::uint64_t start, TImplodeWork& work, TStops&&... stops) const {
    TStretch stretch;
    const auto history = static_cast<std::uint32_t>(std::min<std::uint64_t>(start, implode::MaxDict));
    TMemoryIo io{Data, Size, static_cast<std::size_t>(start - history), stretch.Bits};
    TImploder imploder(TMemoryIo::Read, TMemoryIo::Write, work, &io, DictBits);
    imploder.SkipHistory(start - history, history);
    (imploder.Parse(stops), ...);
    stretch.End = imploder.Offset();
    stretch.BitCount = imploder.OutputBits();
    imploder.Flush();
    stretch.Bits.resize(stretch.Bits.size() + 8);
    return stretch;
  }

  unsigned Threads() const { return WorkerCount(Split.Threads); }

  std::size_t PieceSize() const {
    if (Split.PieceSize != 0) return Split.PieceSize;
    if (Threads() == 1) return std::max<std::size_t>(Size, 1);
    return std::clamp(Size / (Threads() * PiecesPerThread) + 1, MinPiece, MaxPiece);
  }

  // Parses a piece from its cut to the first boundary SyncReach bytes past the next
  // cut, recording its boundaries in the first SyncReach bytes after both cuts.
  void ParsePiece(std::size_t index, TImplodeWork& work) {
    TPiece& piece = Pieces[index];
    const std::uint64_t start = Starts[index];
    const std::uint64_t headEnd = start + Split.SyncReach;
    const std::uint64_t cut = index + 1 < Starts.size() ? Starts[index + 1] : Size;
    const std::uint64_t tailEnd = cut + Split.SyncReach;
    const auto record = [&](std::uint64_t offset, std::uint64_t bit) {
      if (offset < headEnd) piece.Head.push_back({offset, bit});
      if (offset >= cut && offset < tailEnd) piece.Tail.push_back({offset, bit});
      return offset >= tailEnd;
    };
    // Between the head and the cut nothing is recorded, and the parse there spends
    // no time on it.
    static_cast<TStretch&>(piece) = Parse(
        start, work, [&](std::uint64_t offset, std::uint64_t bit) { return (offset >= headEnd && offset < cut) || record(offset, bit); },
        [&](std::uint64_t offset, std::uint64_t) { return offset >= cut; }, record);
  }

  void ParsePieces() {
    Cut();
    Pieces.resize(Starts.size());
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto worker = [&] {
      try {
        const auto work = std::unique_ptr<TImplodeWork>(new TImplodeWork);
        for (std::size_t i; (i = next++) < Pieces.size();)
          ParsePiece(i, *work);
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (!failure) failure = std::current_exception();
        next = Pieces.size();
      }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < std::min<std::size_t>(Threads(), Pieces.size()); ++t) {
      try {
        threads.emplace_back(worker);
      } catch (const std::system_error&) {
        break; // the threads there are do the work
      }
    }
    worker();
    for (std::thread& t : threads)
      t.join();
    if (failure) std::rethrow_exception(failure);
  }

  // Cuts every piece size bytes, each moved past the run of one byte it falls in:
  // the parse from a cut inside a run meets the whole stream's parse only after it.
  void Cut() {
    const std::size_t step = PieceSize();
    for (std::uint64_t cut = 0; cut < Size; cut += step) {
      std::uint64_t start = cut;
      while (start > 0 && start < Size && Data[start] == Data[start - 1])
        ++start;
      if (start < Size && (Starts.empty() || start > Starts.back())) Starts.push_back(start);
    }
  }

  std::size_t PieceIndex(std::uint64_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(Starts.begin(), Starts.end(), offset) - Starts.begin()) - 1;
  }

  // The boundary that the piece holding offset recorded there, if any.
  const TBoundary* Recorded(std::uint64_t offset) const {
    const std::vector<TBoundary>& head = Pieces[PieceIndex(offset)].Head;
    const auto it = std::lower_bound(head.begin(), head.end(), offset,
                                     [](const TBoundary& b, std::uint64_t o) { return b.Offset < o; });
    return it != head.end() && it->Offset == offset ? &*it : nullptr;
  }

  const unsigned char* Data;
  std::size_t Size;
  unsigned DictBits;
  TImplodeSplit Split;
  std::vector<std::uint64_t> Starts; // of the pieces, ascending, the first 0
  std::vector<TPiece> Pieces;
  std::unique_ptr<TImplodeWork> Work; // for parsing on where two pieces do not meet
};

} // namespace

TSplitImplode ImplodeInPieces(const unsigned char* data, std::size_t size, int dictSize, const TImplodeSplit& split) {
  const unsigned dictBits = implode::DictBitsOf(dictSize);
  if (dictBits == 0) return {pk_InvalidDictSize, {}, 0, 0};
  return TSplitter(data, size, dictBits, split).Run();
}

} // namespace run
