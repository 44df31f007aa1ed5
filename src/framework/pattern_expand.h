// The expansion of a pattern tree into flat sequences. Every group has a current
// RepeatCount and every alternative list a current AltIndex; the expansion resets
// them all, collects the flat sequence they describe, and advances them like an
// odometer (the last item first) until the root is exhausted. All repetitions of
// one group use the same alternative.
#pragma once

#include <string>

#include "framework/pattern_scanner.h"

namespace run {

// Raises EPatternError "PatternMatch Error: %s - expansion exceeds %d steps" (the
// pattern and the bound) once more than maxSteps leaf items, group repetitions and
// sequences have been collected.
TPatResult ExpandPattern(TAltList& root, const std::string& pattern, long maxSteps);

} // namespace run
