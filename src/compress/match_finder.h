// Longest-match search for the compressor: for a position it finds the longest
// earlier match inside the dictionary window, capped by the caller, and among
// matches of that length the nearest one. The answer must be exact, since it decides
// the compressed bytes, so nothing here is a heuristic; the structures only avoid
// looking at candidates that cannot win:
// - 4-byte matches and longer come from hash chains of 4-byte prefixes, visited
//   nearest first, so that only a strictly longer candidate replaces the best one;
// - strings that begin with a run of one byte (4 or more) are looked up in a list of
//   earlier runs of that byte instead: inside a run, only the position whose run
//   length equals the searched one can match past the run, so each run is one
//   candidate (this keeps zero-filled binaries from visiting every position of
//   every run);
// - without a match of 4, the nearest 3-byte match comes from a 3-byte hash chain,
//   and the nearest 2-byte match from a table of the last position of every byte pair.
// Positions are indices into the input window, kept below 65536 by sliding the
// window and all stored positions down together; 0 means "none" and is never inside
// the dictionary window because real positions start above it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace run::implode {

inline constexpr std::uint32_t MaxDict = 4096;
inline constexpr std::uint32_t MaxMatch = 516;
// Valid input needed past the position being decided: its match, the next
// position's match, and the 4-byte prefix of the last position inserted.
inline constexpr std::uint32_t Lookahead = 1 + MaxMatch + 3;
inline constexpr std::uint32_t Origin = MaxDict + 8;   // first real position
inline constexpr std::uint32_t WindowSize = 65536;     // positions fit 16 bits
inline constexpr std::uint32_t Slack = 16;             // word loads may read this far past the end
inline constexpr std::uint32_t ChainSize = 8192;       // chain links, indexed by position modulo this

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

  // Every position must be inserted in order, each before any search at a later one.
  void Insert(std::uint32_t pos) {
    const unsigned char* s = At(pos);
    if (s[0] != s[-1]) {
      if (pos - RunStart >= MinRun) AddRun(s[-1], RunStart, pos);
      RunStart = pos;
    }
    const std::uint32_t avail = EndPos - pos;
    if (avail < 2) return;
    PairHead[s[0] | s[1] << 8] = static_cast<std::uint16_t>(pos);
    if (avail < 3) return;
    const std::uint32_t word = Load32(s);
    const std::uint32_t h3 = Hash3(word);
    Chain3[pos % ChainSize] = Head3[h3];
    Head3[h3] = static_cast<std::uint16_t>(pos);
    if (avail < 4 || word == s[0] * 0x01010101u) return; // run interiors are found through the run list
    const std::uint32_t h4 = Hash4(word);
    Chain4[pos % ChainSize] = Head4[h4];
    Head4[h4] = static_cast<std::uint16_t>(pos);
  }

  // The longest match at pos, at most cap bytes long (cap <= End() - pos), nearest
  // among equals. Length 0 when there is none of 2 bytes.
  TMatch Find(std::uint32_t pos, std::uint32_t cap) const {
    if (cap < 2) return {};
    const unsigned char* s = At(pos);
    if (cap >= MinRun) {
      std::uint32_t run = 1;
      while (run < cap && s[run] == s[0]) ++run;
      const TMatch m = run >= MinRun ? FindAfterRuns(pos, run, cap) : FindInChain(pos, cap);
      if (m.Length >= MinRun) return m;
    }
    if (cap >= 3) {
      const std::uint32_t word = Load32(s) & 0xFFFFFF;
      for (std::uint32_t q = Head3[Hash3(word)]; pos - q <= Dict; q = Chain3[q % ChainSize])
        if ((Load32(At(q)) & 0xFFFFFF) == word) return {3, pos - q};
    }
    const std::uint32_t q = PairHead[s[0] | s[1] << 8];
    if (pos - q <= Dict) return {2, pos - q};
    return {};
  }

private:
  static constexpr std::uint32_t MinRun = 4;
  static constexpr std::uint32_t Hash3Bits = 14;
  static constexpr std::uint32_t Hash4Bits = 15;
  static constexpr std::uint32_t RunSlots = 4096; // more than the runs of 4 bytes that fit a window

  struct TRun {
    std::uint16_t Start;
    std::uint16_t End;   // first position after the run
    std::uint16_t Prev;  // slot + 1 of the previous run of the same byte, 0 for none
    unsigned char Byte;
  };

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
  static std::uint32_t Hash3(std::uint32_t word) { return ((word & 0xFFFFFF) * 2654435761u) >> (32 - Hash3Bits); }
  static std::uint32_t Hash4(std::uint32_t word) { return (word * 2654435761u) >> (32 - Hash4Bits); }

  // Common prefix length of a and b, at most cap, starting the comparison at from.
  static std::uint32_t CommonLength(const unsigned char* a, const unsigned char* b, std::uint32_t from,
                                    std::uint32_t cap) {
    for (std::uint32_t n = from; n < cap; n += 8) {
      const std::uint64_t diff = Load64(a + n) ^ Load64(b + n);
      if (diff != 0) return std::min(cap, n + static_cast<std::uint32_t>(std::countr_zero(diff)) / 8);
    }
    return cap;
  }

  TMatch FindInChain(std::uint32_t pos, std::uint32_t cap) const {
    const unsigned char* s = At(pos);
    const std::uint32_t word = Load32(s);
    TMatch best{MinRun - 1, 0};
    for (std::uint32_t q = Head4[Hash4(word)]; pos - q <= Dict; q = Chain4[q % ChainSize]) {
      const unsigned char* t = At(q);
      // A longer match must agree at the best length, and every candidate on the
      // first four bytes (hash chains mix prefixes).
      if (Load32(t + best.Length - 3) != Load32(s + best.Length - 3) || Load32(t) != word) continue;
      const std::uint32_t length = CommonLength(t, s, MinRun, cap);
      if (length > best.Length) {
        best = {length, pos - q};
        if (length == cap) break;
      }
    }
    return best.Distance != 0 ? best : TMatch{};
  }

  // The string at pos begins with run bytes equal to s[0] (the run is cut at cap).
  TMatch FindAfterRuns(std::uint32_t pos, std::uint32_t run, std::uint32_t cap) const {
    const unsigned char* s = At(pos);
    TMatch best;
    if (pos > DataStart && s[-1] == s[0]) {
      // Inside the run: the previous position matches the run and no further.
      if (run == cap) return {cap, 1};
      best = {run, 1};
    }
    const std::uint32_t windowStart = pos - Dict;
    std::uint32_t previousEnd = pos;
    for (std::uint32_t slot = RunHead[s[0]]; slot != 0; slot = Runs[slot - 1].Prev) {
      const TRun& r = Runs[slot - 1];
      // Slots are reused; a run that is not older than the one before it is gone.
      if (r.Byte != s[0] || r.End >= previousEnd || r.End <= windowStart) break;
      previousEnd = r.End;
      const std::uint32_t first = std::max<std::uint32_t>(r.Start, windowStart);
      TMatch m;
      if (r.End - first >= run) {
        // Only the position with exactly run bytes left can continue past the run.
        const std::uint32_t rest = run < cap ? CommonLength(At(r.End), s + run, 0, cap - run) : 0;
        m = {run + rest, pos - (r.End - run)};
      } else {
        m = {r.End - first, pos - first};
      }
      if (m.Length > best.Length) {
        best = m;
        if (best.Length == cap) break;
      }
    }
    return best;
  }

  void AddRun(unsigned char byte, std::uint32_t start, std::uint32_t end) {
    TRun& r = Runs[NextRun];
    r = {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end), RunHead[byte], byte};
    RunHead[byte] = static_cast<std::uint16_t>(NextRun + 1);
    NextRun = (NextRun + 1) % RunSlots;
  }

  std::uint32_t Dict = MaxDict;
  std::uint32_t EndPos = Origin;
  std::uint32_t RunStart = Origin;
  std::uint32_t DataStart = Origin; // first position holding input
  std::uint32_t NextRun = 0;
  std::uint16_t PairHead[65536];
  std::uint16_t Head3[1u << Hash3Bits];
  std::uint16_t Head4[1u << Hash4Bits];
  std::uint16_t Chain3[ChainSize];
  std::uint16_t Chain4[ChainSize];
  std::uint16_t RunHead[256];
  TRun Runs[RunSlots];
  unsigned char Data[WindowSize];
};

} // namespace run::implode
