#include "framework/pattern_match.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace run {

namespace {

// The search state of one item: where it starts, how many repetitions it has taken
// and where they end.
struct TFrame {
  std::size_t Start = 0;
  std::int32_t Repeats = 0;
  std::size_t End = 0;
};

// The (item, position) pairs from which the rest of the text cannot be matched: a
// bitmap while it is small, a hash set for long texts.
class TFailedSet {
public:
  void Reset(std::size_t items, std::size_t positions) {
    FPositions = positions;
    FSet.clear();
    FSmall = items <= MaxBits / positions;
    if (FSmall) FBits.assign(items * positions, false);
  }
  bool Contains(std::size_t item, std::size_t pos) const {
    return FSmall ? FBits[item * FPositions + pos] : FSet.contains(item * FPositions + pos);
  }
  void Insert(std::size_t item, std::size_t pos) {
    if (FSmall) FBits[item * FPositions + pos] = true;
    else FSet.insert(item * FPositions + pos);
  }

private:
  static constexpr std::size_t MaxBits = std::size_t{1} << 20;
  std::size_t FPositions = 1;
  bool FSmall = true;
  std::vector<bool> FBits;
  std::unordered_set<std::size_t> FSet;
};

} // namespace

bool MatchSequence(const TPatSequence& sequence, std::string_view text) {
  const std::size_t count = sequence.size();
  if (count == 0) return text.empty();
  // Kept between calls: a validator tries one sequence after another.
  thread_local std::vector<TFrame> frames;
  thread_local TFailedSet failed;
  frames.resize(count);
  // Whether item i can match the rest of the text from position p depends on i and
  // p alone: a failed (i, p) is remembered, so that the search stays polynomial
  // where nested optional items would otherwise retry the same splits.
  failed.Reset(count, text.size() + 1);

  std::size_t i = 0;
  std::size_t pos = 0;
  enum { Enter, Check, Extend, Back } step = Enter;
  for (;;) {
    const TPatItem& item = *sequence[i];
    TFrame& frame = frames[i];
    switch (step) {
    case Enter: {
      step = Check;
      frame = TFrame{pos, 0, pos};
      if (failed.Contains(i, pos)) {
        step = Back;
        break;
      }
      const std::size_t width = item.Width();
      if (width == 0) {
        // An empty literal matches anywhere and takes nothing: further repetitions change nothing.
        frame.Repeats = item.MinCount;
        break;
      }
      for (; frame.Repeats < item.MinCount; ++frame.Repeats, frame.End += width) {
        if (!item.MatchesAt(text, frame.End)) {
          failed.Insert(i, pos);
          step = Back;
          break;
        }
      }
      break;
    }
    case Check:
      if (i + 1 == count) {
        if (frame.End >= text.size()) return true;
        step = Extend;
      } else {
        pos = frame.End;
        ++i;
        step = Enter;
      }
      break;
    case Extend:
      if (frame.Repeats < item.MaxCount && item.Width() > 0 && item.MatchesAt(text, frame.End)) {
        ++frame.Repeats;
        frame.End += item.Width();
        step = Check;
      } else {
        failed.Insert(i, frame.Start);
        step = Back;
      }
      break;
    case Back:
      if (i == 0) return false;
      --i;
      step = Extend;
      break;
    }
  }
}

std::string CanonicalText(const TPatSequence& sequence) {
  std::string text;
  for (const TPatItem* item : sequence) text += item->CanonicalText();
  return text;
}

namespace {

// Validators check every typed value against the same few patterns: the last ones
// stay parsed and expanded. The tree does not depend on the separators, which are
// looked up while matching. Large expansions are not kept, so the cache stays small.
constexpr std::size_t CachedPatterns = 8;
constexpr std::size_t CachedItems = 4096;

const TPatResult& Expanded(const std::string& pattern) {
  struct TEntry {
    std::string Pattern;
    std::unique_ptr<TScanner> Scanner;
  };
  thread_local std::vector<TEntry> cache;  // the most recent last
  thread_local std::unique_ptr<TScanner> uncached;
  for (std::size_t i = cache.size(); i-- > 0;) {
    if (cache[i].Pattern != pattern) continue;
    std::rotate(cache.begin() + static_cast<std::ptrdiff_t>(i), cache.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                cache.end());
    return cache.back().Scanner->Expand();
  }
  auto scanner = std::make_unique<TScanner>(pattern);
  std::size_t items = 0;
  for (const TPatSequence& sequence : scanner->Expand()) items += sequence.size();
  if (items > CachedItems) {
    uncached = std::move(scanner);
    return uncached->Expand();
  }
  if (cache.size() == CachedPatterns) cache.erase(cache.begin());
  cache.push_back(TEntry{pattern, std::move(scanner)});
  return cache.back().Scanner->Expand();
}

} // namespace

bool PatternMatch(const std::string& text, const std::string& pattern, std::string& matchedPattern) {
  matchedPattern.clear();
  for (const TPatSequence& sequence : Expanded(pattern)) {
    if (MatchSequence(sequence, text)) {
      matchedPattern = CanonicalText(sequence);
      return true;
    }
  }
  return false;
}

} // namespace run
