#include "compress/match_finder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace run::implode {

namespace {
// Positions before the shift become 0, "none": a saturating subtraction, which the
// compiler does not find by itself in any form of the plain loop. Each of the count
// positions is read from shift places further on, so that a table indexed by
// position moves down with the window (from is to + shift then, else to).
void Rebase(std::uint16_t* to, const std::uint16_t* from, std::size_t count, std::uint32_t shift) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i by = _mm_set1_epi16(static_cast<short>(shift));
  for (; i + 8 <= count; i += 8)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), by));
#endif
  const auto by16 = static_cast<std::uint16_t>(shift);
  for (; i < count; ++i) to[i] = static_cast<std::uint16_t>(from[i] - std::min(from[i], by16));
}

template <std::size_t N> void Rebase(std::uint16_t (&positions)[N], std::uint32_t shift) {
  Rebase(positions, positions, N, shift);
}
} // namespace

void TMatchFinder::Reset(std::uint32_t dictSize) {
  Dict = dictSize;
  EndPos = Origin;
  DataStart = Origin;
  NextSlot = 0;
  Listed = 0;
  InsertedEnd = Origin;
  std::memset(PairHead, 0, sizeof PairHead);
  std::memset(Head3, 0, sizeof Head3);
  std::memset(Head6, 0, sizeof Head6);
  std::memset(RunHead, 0, sizeof RunHead);
  std::memset(FollowHead, 0, sizeof FollowHead);
  std::memset(Runs, 0, sizeof Runs);
  std::memset(Data, 0, Origin); // no run reaches back before the input
}

std::uint32_t TMatchFinder::InsertBeyond(std::uint32_t pos, bool inputEnded) {
  ListRunsBefore(pos); // so that the runs waiting never fill the slots
  const std::uint32_t whole = std::min(pos + InsertAhead, EndPos - 7);
  std::uint32_t next = InsertedEnd; // a local: the stores to the tables would make the compiler write it back
  for (; next + 4 <= whole; next += 4) InsertFour(next);
  for (; next < whole; ++next) InsertWhole(next);
  if (inputEnded)
    for (const std::uint32_t to = std::min(pos + InsertAhead, EndPos); next < to; ++next) Insert(next);
  return InsertedEnd = next;
}

std::uint32_t TMatchFinder::Slide(std::uint32_t pos) {
  const std::uint32_t shift = pos - Origin;
  if (shift == 0) return 0;
  std::memmove(Data, Data + shift, EndPos + Slack - shift);
  EndPos -= shift;
  InsertedEnd -= shift;
  DataStart = DataStart > shift ? DataStart - shift : 0;
  Rebase(PairHead, shift);
  Rebase(Head3, shift);
  Rebase(Head6, shift);
  // The links of the inserted positions move down with the window, each read from
  // shift places on before anything is written over it.
  Rebase(Chain3, Chain3 + shift, InsertedEnd, shift);
  Rebase(Chain6, Chain6 + shift, InsertedEnd, shift);
  Rebase(PairChain, PairChain + shift, InsertedEnd, shift);
  // Runs end in the order of their slots, and one the shift leaves before the first
  // position ends at 0, as do all older ones and the slots never used: the runs left
  // are those back from the newest to the first that ends at 0.
  for (std::uint32_t slot = NextSlot, left = RunSlots; left > 0; --left) {
    slot = (slot + RunSlots - 1) % RunSlots;
    TRun& r = Runs[slot];
    if (r.End == 0) break;
    r.Start = static_cast<std::uint16_t>(r.Start > shift ? r.Start - shift : 0);
    r.End = static_cast<std::uint16_t>(r.End > shift ? r.End - shift : 0);
  }
  return shift;
}

} // namespace run::implode
