/*
 * Expands a pattern tree into every flat item sequence it can describe. TExpander resets all
 * counters, then flattens the current choice and advances the counters, again and again, until
 * Advance reports the root exhausted. One step count, shared by the whole run, bounds the work.
 */
#include "framework/pattern_expand.h"

#include <algorithm>

#include "base/format.h"

namespace run {

namespace {

class TExpander {
public:
  TExpander(const std::string& pattern, long maxSteps) : FPattern(pattern), FMaxSteps(maxSteps) {}

  // Empty flat sequences are dropped, so a choice that yields no items adds nothing to the result.
  TPatResult Run(TAltList& root) {
    Reset(root);
    TPatResult result;
    do {
      Step();
      TPatSequence sequence;
      Flatten(root, 1, sequence);
      if (!sequence.empty()) result.push_back(std::move(sequence));
    } while (Advance(root));
    return result;
  }

private:
  void Step() {
    if (++FSteps > FMaxSteps)
      throw EPatternError(Format("PatternMatch Error: %s - expansion exceeds %d steps", FPattern, FMaxSteps));
  }

  // An index at or beyond the end stands for the last sequence.
  static TPatList& Current(const TAltList& list) { return list.Sequence(std::min(list.AltIndex, list.Count() - 1)); }

  static void Reset(TAltList& list) {
    list.AltIndex = 0;
    for (int s = 0; s < list.Count(); ++s) ResetFrom(list.Sequence(s), 0);
  }

  static void ResetItem(TPatItem& item) {
    item.RepeatCount = item.MinCount;
    if (TAltList* group = item.Group()) Reset(*group);
  }

  static void ResetFrom(TPatList& sequence, int first) {
    for (int i = first; i < sequence.Count(); ++i) ResetItem(sequence.Item(i));
  }

  // Example: a group at RepeatCount 2 whose current sequence is X Y emits X Y X Y. It charges one
  // step for each repetition and one for each leaf.
  void Flatten(const TAltList& list, std::int32_t times, TPatSequence& out) {
    const TPatList& sequence = Current(list);
    for (std::int32_t k = 0; k < times; ++k) {
      Step();
      for (int i = 0; i < sequence.Count(); ++i) {
        const TPatItem& item = sequence.Item(i);
        if (const TAltList* group = item.Group()) {
          Flatten(*group, item.RepeatCount, out);
        } else {
          Step();
          out.push_back(&item);
        }
      }
    }
  }

  static bool Advance(TAltList& list) {
    TPatList& sequence = Current(list);
    for (int i = sequence.Count() - 1; i >= 0; --i)
      if (AdvanceItem(sequence.Item(i))) return true;
    // Once every alternative is used, the list reports exhaustion, and the caller moves on to an
    // earlier item.
    if (++list.AltIndex >= list.Count()) return false;
    // Moving to another alternative resets every item after the owning group in its sequence, as
    // the lower digits of an odometer are reset.
    if (TPatItem* owner = list.GroupItem()) ResetFrom(owner->Sequence(), owner->Index() + 1);
    return true;
  }

  static bool AdvanceItem(TPatItem& item) {
    TAltList* group = item.Group();
    if (!group) return false;
    if (item.RepeatCount < item.MaxCount) {
      ++item.RepeatCount;
      // Raising a repeat count resets the items after it, so each count is combined with every
      // choice of the later items.
      ResetFrom(item.Sequence(), item.Index() + 1);
      return true;
    }
    // With no repetition every alternative looks alike: the next ones are taken once.
    item.RepeatCount = item.MinCount == 0 && item.MaxCount > 0 ? 1 : item.MinCount;
    return Advance(*group);
  }

  const std::string& FPattern;
  const long FMaxSteps;
  long FSteps = 0;
};

} // namespace

TPatResult ExpandPattern(TAltList& root, const std::string& pattern, long maxSteps) {
  return TExpander(pattern, maxSteps).Run(root);
}

} // namespace run
