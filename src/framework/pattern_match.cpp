#include "framework/pattern_match.h"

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

} // namespace

bool MatchSequence(const TPatSequence& sequence, std::string_view text) {
  const std::size_t count = sequence.size();
  if (count == 0) return text.empty();
  std::vector<TFrame> frames(count);
  // Whether item i can match the rest of the text from position p depends on i and
  // p alone: a failed (i, p) is remembered, so that the search stays polynomial
  // where nested optional items would otherwise retry the same splits.
  std::unordered_set<std::uint64_t> failed;
  const auto key = [&](std::size_t i, std::size_t p) { return static_cast<std::uint64_t>(i) * (text.size() + 1) + p; };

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
      if (failed.contains(key(i, pos))) {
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
          failed.insert(key(i, pos));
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
        failed.insert(key(i, frame.Start));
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

bool PatternMatch(const std::string& text, const std::string& pattern, std::string& matchedPattern) {
  matchedPattern.clear();
  TScanner scanner(pattern);
  for (const TPatSequence& sequence : scanner.Expand()) {
    if (MatchSequence(sequence, text)) {
      matchedPattern = CanonicalText(sequence);
      return true;
    }
  }
  return false;
}

} // namespace run
