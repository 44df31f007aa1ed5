// Longest-match search for the compressor: for a position it finds the longest
// earlier match inside the dictionary window, capped by the caller, and among
// matches of that length the nearest one. The answer must be exact, since it decides
// the compressed bytes, so nothing here is a heuristic; the structures only avoid
// looking at candidates that cannot win:
// - matches of 6 bytes or more come from hash chains of 6-byte prefixes, those of 3
//   to 5 bytes from chains of 3-byte prefixes; chains are visited nearest first, so
//   that only a strictly longer candidate replaces the best one;
// - strings that begin with a run of one byte (3 or more) are looked up in lists of
//   earlier runs of that byte instead: inside a run, only the position whose run
//   length equals the searched one can match past the run, so each run is one
//   candidate (this keeps zero-filled binaries from visiting every position of
//   every run); run interiors stay out of the chains;
// - the nearest 2-byte match comes from a chain of every byte pair.
// Positions are inserted ahead of the parse, in batches: a position's link in each
// chain is the nearest earlier position of its prefix, the first candidate of a
// search there, so that a search needs no hash and no table other than the chains,
// and the inserting is a loop of its own with no branch on the parse's decisions.
// Positions are indices into the input window, kept below 65536 by sliding the
// window and all stored positions down together; 0 means "none" and is never inside
// the dictionary window because real positions start above it. The chains have a
// link for every position of the window, indexed by the position itself: a walk's
// next step is one load from the link it is at.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace run::implode {

inline constexpr std::uint32_t MaxDict = 4096;
inline constexpr std::uint32_t MaxMatch = 516;
// Valid input needed past the position being decided: its match, the next
// position's match, and the 8 bytes a position needs to be inserted (positions are
// inserted only with all the input their chains need, as fewer would keep them out
// of a chain for good).
inline constexpr std::uint32_t Lookahead = MaxMatch + 8;
inline constexpr std::uint32_t Origin = MaxDict + 8;   // first real position
inline constexpr std::uint32_t WindowSize = 65536;     // positions fit 16 bits
inline constexpr std::uint32_t Slack = 16;             // word loads may read this far past the end
inline constexpr std::uint32_t InsertAhead = MaxDict / 2;

struct TMatch {
  std::uint32_t Length = 0;
  std::uint32_t Distance = 0;
};

class TMatchFinder {
public:
  void Reset(std::uint32_t dictSize);

  const unsigned char* At(std::uint32_t pos) const { return Data + pos; }
  unsigned char* At(std::uint32_t pos) { return Data + pos; }
  // Input is appended at End(); the caller keeps Slack bytes after it zeroed.
  std::uint32_t End() const { return EndPos; }
  void SetEnd(std::uint32_t end) { EndPos = end; }
  // Room for one more block after End() without sliding.
  bool HasRoom(std::uint32_t block) const { return EndPos + block + Slack <= WindowSize; }
  // Moves the window down so that the dictionary before pos is kept; returns the
  // number of positions everything moved by.
  std::uint32_t Slide(std::uint32_t pos);

  // Positions before this one are inserted; a search needs its position inserted.
  std::uint32_t Inserted() const { return InsertedEnd; }
  // Inserts the positions up to InsertAhead past pos that have all the input their
  // chains need (8 bytes), or, once the input has ended, all up to the end.
  // Returns the new Inserted().
  std::uint32_t InsertBeyond(std::uint32_t pos, bool inputEnded);

  // The longest match at pos, at most cap bytes long (cap <= End() - pos), nearest
  // among equals. Length 0 when there is none of 2 bytes.
  [[gnu::always_inline]] TMatch Find(std::uint32_t pos, std::uint32_t cap) {
    if (cap < 2) return {};
    if (cap >= 3) {
      const std::uint32_t run = RunLength(pos, cap);
      if (run >= MinRun) {
        const TMatch m = FindAfterRuns(pos, run, cap);
        if (m.Length >= MinRun) return m;
      } else if (pos - Chain3[pos] <= Dict) { // else no match of 3 bytes or more
        if (cap >= 6) {
          const TMatch m = Longest<6>(Chain6, pos, cap);
          if (m.Length >= 6) return m;
        }
        const TMatch m = Longest<3>(Chain3, pos, std::min(cap, 5u));
        if (m.Length >= 3) return m;
      }
    }
    return FindPair(pos);
  }

  // Whether some match at pos is at least length (3 or more, within the cap) long.
  [[gnu::always_inline]] bool HasMatch(std::uint32_t pos, std::uint32_t length) {
    const std::uint32_t run = RunLength(pos, length);
    if (run >= MinRun) return FindAfterRuns(pos, run, length).Length >= length;
    if (length >= 6) return Longest<6>(Chain6, pos, length, length).Length >= length;
    return Longest<3>(Chain3, pos, length, length).Length >= length;
  }

private:
  static constexpr std::uint32_t MinRun = 3;
  static constexpr std::uint32_t ShortReach = 256; // farthest distance of a 2-byte repetition
  // Wide heads: a chain that mixes prefixes costs a visit per foreign candidate.
  static constexpr std::uint32_t ChainHashBits = 16;
  // More than the runs (MinRun bytes each at least) that fit a window and the
  // positions inserted ahead of a search, listed or waiting.
  static constexpr std::uint32_t RunSlots = 4096;
  static_assert(RunSlots > (MaxDict + 2 * InsertAhead) / MinRun);
  static constexpr std::uint32_t FollowHashBits = 12;

  struct TRun {
    std::uint16_t Start;
    std::uint16_t End;        // first position after the run
    std::uint16_t PrevByte;   // slot + 1 of the previous run of the same byte, 0 for none
    std::uint16_t PrevFollow; // the same for the same byte and following byte (or a hash collision)
    unsigned char Byte;
    unsigned char Follow;     // the byte at End
  };

  // Every position is inserted in order; one with 8 bytes of input here, the
  // others, at the end of the input, by Insert.
  [[gnu::always_inline]] void InsertWhole(std::uint32_t pos) {
    const std::uint64_t steps = Steps(pos);
    if (EndsRun(steps)) AddRunEndingAt(pos);
    const std::uint64_t bytes = Load64(At(pos));
    AddToChain(PairHead, PairChain, bytes & 0xFFFF, pos);
    if (InRun(steps)) {
      // Run interiors are found through the run lists; their links are only moved
      // when the window slides, which reads every link (written here, not at Reset).
      Chain3[pos] = Chain6[pos] = 0;
      return;
    }
    AddToChains(bytes, pos);
  }
  // Inserts 4 positions with 8 bytes of input. Where no three bytes in a row are
  // equal from 3 bytes before the first position to 2 bytes after the last, none of
  // them ends a run or lies inside one, and the tests for runs are left out.
  [[gnu::always_inline]] void InsertFour(std::uint32_t pos) {
    const unsigned char* s = At(pos);
    // Byte k is zero where the bytes at pos + k - 3 and pos + k - 2 are equal.
    if (HasZerosInARow(Load64(s - MinRun) ^ Load64(s - MinRun + 1))) {
      for (std::uint32_t k = 0; k < 4; ++k) InsertWhole(pos + k);
      return;
    }
    // Written out four times: the compiler leaves a loop of four rolled.
    InsertOutsideRuns(pos);
    InsertOutsideRuns(pos + 1);
    InsertOutsideRuns(pos + 2);
    InsertOutsideRuns(pos + 3);
  }
  [[gnu::always_inline]] void InsertOutsideRuns(std::uint32_t pos) {
    const std::uint64_t bytes = Load64(At(pos));
    AddToChain(PairHead, PairChain, bytes & 0xFFFF, pos);
    AddToChains(bytes, pos);
  }
  [[gnu::always_inline]] void AddToChains(std::uint64_t bytes, std::uint32_t pos) {
    AddToChain(Head3, Chain3, ChainHash<3>(bytes), pos);
    AddToChain(Head6, Chain6, ChainHash<6>(bytes), pos);
  }
  void Insert(std::uint32_t pos) {
    if (EndPos - pos >= 8) return InsertWhole(pos);
    const std::uint64_t steps = Steps(pos);
    if (EndsRun(steps)) AddRunEndingAt(pos);
    const unsigned char* s = At(pos);
    const std::uint32_t avail = EndPos - pos;
    const std::uint64_t bytes = Load64(s);
    if (avail >= 2) AddToChain(PairHead, PairChain, Load16(s), pos);
    if (avail < 3 || InRun(steps)) return;
    AddToChain(Head3, Chain3, ChainHash<3>(bytes), pos);
    if (avail >= 6) AddToChain(Head6, Chain6, ChainHash<6>(bytes), pos);
  }

  static bool IsRun3(std::uint64_t bytes) { return ((bytes ^ (bytes >> 8)) & 0xFFFF) == 0; }

  static void AddToChain(std::uint16_t* head, std::uint16_t* chain, std::uint32_t hash, std::uint32_t pos) {
    chain[pos] = head[hash];
    head[hash] = static_cast<std::uint16_t>(pos);
  }

  // Byte k is zero where the bytes at pos + k - 3 and pos + k - 2 are equal (one load
  // for both run tests; the bytes past the input are the window's zeroed slack).
  std::uint64_t Steps(std::uint32_t pos) const {
    const std::uint64_t before = Load64(At(pos) - MinRun);
    return before ^ (before >> 8);
  }
  // Whether two bytes in a row of v are zero (a byte is zero where its high bit stays
  // clear in the sum, which carries from no byte into the next).
  static bool HasZerosInARow(std::uint64_t v) {
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t zero = ~(((v & Low7) + Low7) | v | Low7);
    return (zero & zero >> 8) != 0;
  }
  // The byte at pos ends a run of MinRun or more equal bytes.
  static bool EndsRun(std::uint64_t steps) { return (steps & 0xFFFF) == 0 && (steps & 0xFF0000) != 0; }
  // The bytes at pos, pos + 1 and pos + 2 are equal (needs 3 bytes of input).
  static bool InRun(std::uint64_t steps) { return (steps & 0xFFFF000000) == 0; }
  // The rare end of a run, out of the insert loops; its start is looked for here.
  [[gnu::noinline]] void AddRunEndingAt(std::uint32_t pos) {
    const unsigned char* s = At(pos);
    // Starts further back than the window reaches are all the same to the search.
    const std::uint32_t limit = std::max(DataStart, pos > MaxDict + MinRun ? pos - MaxDict - MinRun : 0);
    std::uint32_t start = std::max(pos - MinRun, DataStart);
    while (start > limit && *At(start - 1) == s[-1]) --start;
    if (pos - start >= MinRun) AddRun(s[-1], s[0], start, pos);
  }

  // The nearest 2-byte match, if it is near enough to be used (a farther one would
  // be sent as a literal all the same).
  TMatch FindPair(std::uint32_t pos) const {
    const std::uint32_t q = PairChain[pos];
    return pos - q <= ShortReach ? TMatch{2, pos - q} : TMatch{};
  }

  static std::uint32_t Load16(const unsigned char* p) { return p[0] | p[1] << 8; }
  static std::uint32_t Load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // The head slot of the Prefix bytes at the start of bytes.
  template <std::uint32_t Prefix> static std::uint32_t ChainHash(std::uint64_t bytes) {
    return static_cast<std::uint32_t>(((bytes << (64 - 8 * Prefix)) * 0x9E3779B97F4A7C15ull) >> (64 - ChainHashBits));
  }

  // Common prefix length of a and b, at most cap, starting the comparison at from.
  static std::uint32_t CommonLength(const unsigned char* a, const unsigned char* b, std::uint32_t from,
                                    std::uint32_t cap) {
    for (std::uint32_t n = from; n < cap; n += 8) {
      const std::uint64_t diff = Load64(a + n) ^ Load64(b + n);
      if (diff != 0) return std::min(cap, n + static_cast<std::uint32_t>(std::countr_zero(diff)) / 8);
    }
    return cap;
  }

  // Equal bytes at pos, at most cap; below MinRun the count is not exact.
  std::uint32_t RunLength(std::uint32_t pos, std::uint32_t cap) const {
    const unsigned char* s = At(pos);
    if (!IsRun3(Load32(s))) return 1;
    std::uint32_t run = 1;
    while (run < cap && s[run] == s[0]) ++run;
    return run;
  }

  // The longest match on a chain of Prefix-byte prefixes that is at least atLeast
  // (Prefix or more) long, length 0 if there is none: candidates are tested at that
  // length from the first on.
  template <std::uint32_t Prefix>
  TMatch Longest(const std::uint16_t* chain, std::uint32_t pos, std::uint32_t cap, std::uint32_t atLeast = Prefix) const {
    constexpr std::uint64_t PrefixMask = ~std::uint64_t{0} >> (64 - 8 * Prefix);
    const unsigned char* s = At(pos);
    const std::uint64_t prefix = Load64(s) & PrefixMask;
    TMatch best{atLeast - 1, 0};
    for (std::uint32_t q = chain[pos]; pos - q <= Dict; q = chain[q]) {
      const unsigned char* t = At(q);
      // A longer match must agree at the best length (a test of its own once that
      // is past the prefix), and every candidate on the prefix (hash chains mix
      // prefixes).
      if (best.Length >= Prefix && Load32(t + best.Length - 3) != Load32(s + best.Length - 3)) continue;
      if ((Load64(t) & PrefixMask) != prefix) continue;
      const std::uint32_t length = CommonLength(t, s, Prefix, cap);
      if (length > best.Length) {
        best = {length, pos - q};
        if (length == cap) break;
      }
    }
    return best.Distance != 0 ? best : TMatch{};
  }

  // The string at pos begins with run bytes equal to s[0] (the run is cut at cap).
  // Inside a run of the same byte, only the position with exactly run bytes left
  // can match past the run, and only if the run is followed by the same byte.
  TMatch FindAfterRuns(std::uint32_t pos, std::uint32_t run, std::uint32_t cap) {
    ListRunsBefore(pos);
    const unsigned char* s = At(pos);
    const unsigned char byte = s[0];
    const std::uint32_t windowStart = pos - Dict;
    TMatch best;
    const bool inRun = pos > DataStart && s[-1] == byte;
    if (inRun) {
      // The previous position matches the run and no further.
      if (run == cap) return {cap, 1};
      best = {run, 1};
    }
    if (run < cap) {
      const unsigned char follow = s[run];
      for (const TRun* r = RunAt(FollowHead[FollowHash(byte, follow)], windowStart, pos); r;
           r = RunAt(r->PrevFollow, windowStart, r->End)) {
        if (r->Byte != byte || r->Follow != follow || r->End - std::max<std::uint32_t>(r->Start, windowStart) < run)
          continue;
        const unsigned char* after = At(r->End);
        if (best.Length > run && after[best.Length - run] != s[best.Length]) continue;
        const std::uint32_t length = run + CommonLength(after, s + run, 1, cap - run);
        if (length > best.Length) {
          best = {length, pos - (r->End - run)};
          if (length == cap) break;
        }
      }
      if (best.Length > run || inRun) return best;
    }
    // Nothing continues past the run: the nearest run at least as long wins, else
    // the longest part of a run inside the window.
    for (const TRun* r = RunAt(RunHead[byte], windowStart, pos); r; r = RunAt(r->PrevByte, windowStart, r->End)) {
      if (r->Byte != byte) break; // the newest run of this byte is long gone, its slot reused
      const std::uint32_t first = std::max<std::uint32_t>(r->Start, windowStart);
      if (r->End - first >= run) return {run, pos - (r->End - run)};
      if (r->End - first > best.Length) best = {r->End - first, pos - first};
    }
    return best;
  }

  // The run in slot, unless it ended before the window, or its slot was reused for
  // a run that is not older than the one linking to it (which ended at newerEnd).
  // Slots are reused only after more runs than a window holds, so a list is cut
  // only where nothing of it is left in the window.
  const TRun* RunAt(std::uint16_t slot, std::uint32_t windowStart, std::uint32_t newerEnd) const {
    if (slot == 0) return nullptr;
    const TRun* r = &Runs[slot - 1];
    return r->End < newerEnd && r->End > windowStart ? r : nullptr;
  }

  static std::uint32_t FollowHash(unsigned char byte, unsigned char follow) {
    return ((byte << 8 | follow) * 2654435761u) >> (32 - FollowHashBits);
  }

  // Runs are found as the positions after them are inserted, ahead of the parse, and
  // wait in their slots (in the order they end) until a search after them lists them.
  void AddRun(unsigned char byte, unsigned char follow, std::uint32_t start, std::uint32_t end) {
    Runs[NextSlot] = {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end), 0, 0, byte, follow};
    NextSlot = (NextSlot + 1) % RunSlots;
  }

  // Lists the waiting runs that ended before pos.
  void ListRunsBefore(std::uint32_t pos) {
    for (; Listed != NextSlot && Runs[Listed].End < pos; Listed = (Listed + 1) % RunSlots) {
      TRun& r = Runs[Listed];
      const std::uint32_t hash = FollowHash(r.Byte, r.Follow);
      r.PrevByte = RunHead[r.Byte];
      r.PrevFollow = FollowHead[hash];
      RunHead[r.Byte] = FollowHead[hash] = static_cast<std::uint16_t>(Listed + 1);
    }
  }

  std::uint32_t Dict = MaxDict;
  std::uint32_t EndPos = Origin;
  std::uint32_t DataStart = Origin; // first position holding input
  std::uint32_t NextSlot = 0;
  std::uint32_t Listed = 0; // the first slot of a run not yet listed
  std::uint32_t InsertedEnd = Origin;
  std::uint16_t PairHead[1u << 16];
  std::uint16_t Head3[1u << ChainHashBits];
  std::uint16_t Head6[1u << ChainHashBits];
  std::uint16_t Chain3[WindowSize];
  std::uint16_t Chain6[WindowSize];
  std::uint16_t PairChain[WindowSize];
  std::uint16_t RunHead[256];
  std::uint16_t FollowHead[1u << FollowHashBits];
  TRun Runs[RunSlots];
  unsigned char Data[WindowSize];
};

} // namespace run::implode
