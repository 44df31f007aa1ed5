// Explode: decodes an implode stream token by token from a 64-bit bit buffer. Each
// token needs at most 30 bits, so while the buffer holds 32 bits or more a token is
// decoded without per-field checks; only at the end of the input does the decoder
// check every field, which is where a truncated stream is noticed.
#include <cstring>
#include <new>

#include "compress/pkware.h"
#include "compress/pkware_codes.h"

namespace run {
namespace {

using namespace pkcodes;

constexpr std::uint32_t InputBlock = 2048;
constexpr std::uint32_t History = 4096;         // output kept for repetitions to copy from
constexpr std::uint32_t FlushAt = 2 * History;  // fill position that triggers a write and a slide
constexpr std::uint32_t CopySlack = 16;         // word copies may store this far past a repetition
constexpr unsigned SafeTokenBits = 32;          // covers the longest token (30 bits)

// Six literals in a row: their flag bits are clear.
constexpr unsigned BatchLiterals = 6;
constexpr std::uint64_t BatchFlags = 1 | 1ull << 9 | 1ull << 18 | 1ull << 27 | 1ull << 36 | 1ull << 45;

struct TExplodeWork {
  unsigned char Input[InputBlock];
  // History, then the block being filled, then room for the longest repetition that
  // starts just before FlushAt.
  unsigned char Output[FlushAt + EndValue + 1 + CopySlack];
};
static_assert(sizeof(TExplodeWork) <= ExplodeWorkSize);
static_assert(alignof(TExplodeWork) <= alignof(std::max_align_t));

std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v; // the bit stream is little-endian, like the hosts we build for
}

class TExploder {
public:
  TExploder(TPKReadProc read, TPKWriteProc write, TExplodeWork& work, void* userData)
      : ReadProc(read), WriteProc(write), UserData(userData), Work(work) {}

  int Run() {
    const std::uint32_t got = ReadBlock();
    if (got <= 4) return pk_BadData;
    if (Work.Input[1] < MinDictCode || Work.Input[1] > MaxDictCode) return pk_InvalidDictSize;
    if (Work.Input[0] != pk_Binary && Work.Input[0] != pk_Ascii) return pk_InvalidMode;
    Ascii = Work.Input[0] == pk_Ascii;
    DictBits = Work.Input[1];
    In = Work.Input + 2;
    InEnd = Work.Input + got;
    return Finish(Decode());
  }

private:
  enum class TStep { Next, End, Abort, BadData };

  TPKReadProc ReadProc;
  TPKWriteProc WriteProc;
  void* UserData;
  TExplodeWork& Work;
  bool Ascii = false;
  unsigned DictBits = 0;

  const unsigned char* In = nullptr;
  const unsigned char* InEnd = nullptr;
  bool InputEnded = false;
  std::uint64_t Bits = 0;  // next bits of the stream from bit 0 on
  unsigned BitCount = 0;   // valid bits in Bits; bits above may hold the next byte's start

  std::uint32_t Fill = History;       // next output position
  std::uint32_t HistoryStart = History; // first position holding real output

  std::uint32_t ReadBlock() {
    std::uint32_t got = 0;
    while (got < InputBlock) {
      const std::uint32_t n = ReadProc(reinterpret_cast<char*>(Work.Input) + got, InputBlock - got, UserData);
      if (n == 0) break;
      got += n < InputBlock - got ? n : InputBlock - got;
    }
    return got;
  }

  // Brings the bit buffer to SafeTokenBits or more unless the input ends first.
  void Refill() {
    for (;;) {
      if (InEnd - In >= 8) {
        Bits |= Load64(In) << BitCount;
        In += (63 - BitCount) >> 3;
        BitCount |= 56;
        return;
      }
      while (BitCount <= 56 && In < InEnd) {
        Bits |= std::uint64_t{*In++} << BitCount;
        BitCount += 8;
      }
      if (BitCount >= SafeTokenBits || InputEnded) return;
      Bits &= BitCount == 0 ? 0 : ~std::uint64_t{0} >> (64 - BitCount);
      const std::uint32_t n = ReadProc(reinterpret_cast<char*>(Work.Input), InputBlock, UserData);
      In = Work.Input;
      InEnd = Work.Input + (n < InputBlock ? n : InputBlock);
      InputEnded = n == 0;
    }
  }

  void Consume(unsigned n) {
    Bits >>= n;
    BitCount -= n;
  }

  TStep Decode() {
    for (;;) {
      if (BitCount < SafeTokenBits) Refill();
      TStep step;
      if (BitCount >= SafeTokenBits) {
        if (BitCount >= BatchLiterals * 9 && (Bits & BatchFlags) == 0 && !Ascii) {
          DecodeLiteralBatch();
          step = TStep::Next;
        } else {
          step = DecodeToken<false>();
        }
      } else {
        step = DecodeToken<true>();
      }
      if (step != TStep::Next) return step;
      if (Fill >= FlushAt) Slide();
    }
  }

  void DecodeLiteralBatch() {
    const std::uint64_t b = Bits;
    const std::uint64_t bytes = (b >> 1 & 0xFF) | (b >> 2 & 0xFF00) | (b >> 3 & 0xFF0000) | (b >> 4 & 0xFF000000) |
                                (b >> 5 & 0xFF00000000) | (b >> 6 & 0xFF0000000000);
    std::memcpy(Work.Output + Fill, &bytes, sizeof bytes);
    Fill += BatchLiterals;
    Consume(BatchLiterals * 9);
  }

  // Checked decoding verifies that every field is complete; unchecked decoding
  // relies on BitCount >= SafeTokenBits.
  template <bool Checked> TStep DecodeToken() {
    if (Checked && BitCount < 1) return TStep::Abort;
    if ((Bits & 1) == 0) {
      if (Ascii) return TStep::BadData; // the ASCII literal code table is not available
      if (Checked && BitCount < 9) return TStep::Abort;
      Work.Output[Fill++] = static_cast<unsigned char>(Bits >> 1);
      Consume(9);
      return TStep::Next;
    }
    const TDecodeEntry length = LengthDecode[(Bits >> 1) & 0x7F];
    const unsigned extraBits = LengthExtra[length.Symbol];
    const unsigned lengthBits = 1 + length.Bits + extraBits;
    if (Checked && BitCount < lengthBits) return TStep::Abort;
    const unsigned value =
        LengthBase[length.Symbol] + static_cast<unsigned>((Bits >> (1 + length.Bits)) & ((1u << extraBits) - 1));
    Consume(lengthBits);
    if (value == EndValue) return TStep::End;
    const unsigned count = value + MinRepeat;

    const TDecodeEntry high = DistDecode[Bits & 0xFF];
    const unsigned lowBits = count == MinRepeat ? ShortRepeatLowBits : DictBits;
    if (Checked && BitCount < high.Bits + lowBits) return TStep::Abort;
    const std::uint32_t distance =
        ((std::uint32_t{high.Symbol} << lowBits) | static_cast<std::uint32_t>((Bits >> high.Bits) & ((1u << lowBits) - 1))) + 1;
    Consume(high.Bits + lowBits);
    if (distance > Fill - HistoryStart) return TStep::Abort; // reaches before the first byte
    Copy(distance, count);
    return TStep::Next;
  }

  // Byte-exact for overlapping repetitions: a distance shorter than the count
  // repeats the last distance bytes as a pattern.
  void Copy(std::uint32_t distance, unsigned count) {
    unsigned char* to = Work.Output + Fill;
    const unsigned char* from = to - distance;
    Fill += count;
    if (distance >= 8) {
      // Each word's source ends before its destination starts, so word copies give
      // the same bytes as a byte loop.
      unsigned char* const end = to + count;
      do {
        std::memcpy(to, from, 8);
        to += 8;
        from += 8;
      } while (to < end);
    } else if (distance == 1) {
      std::memset(to, *from, count);
    } else {
      for (unsigned i = 0; i < count; ++i) to[i] = from[i];
    }
  }

  void Slide() {
    WriteProc(reinterpret_cast<const char*>(Work.Output) + History, History, UserData);
    std::memmove(Work.Output, Work.Output + History, Fill - History);
    Fill -= History;
    HistoryStart = 0;
  }

  int Finish(TStep step) {
    if (Fill > History) WriteProc(reinterpret_cast<const char*>(Work.Output) + History, Fill - History, UserData);
    switch (step) {
    case TStep::End: return pk_NoError;
    case TStep::BadData: return pk_BadData;
    default: return pk_Abort;
    }
  }
};

} // namespace

int Explode(TPKReadProc readProc, TPKWriteProc writeProc, void* workArea, void* userData) {
  auto* work = new (workArea) TExplodeWork;
  return TExploder(readProc, writeProc, *work, userData).Run();
}

} // namespace run
