// Matching typed input against an input pattern (pattern_scanner.h describes the
// language): the flat sequences of the pattern are tried in the order of the
// expansion, each by a lazy backtracking search in which every item first takes
// as few repetitions as it may.
#pragma once

#include <string>
#include <string_view>

#include "framework/pattern_scanner.h"

namespace run {

// Whether the flat sequence matches the whole text.
bool MatchSequence(const TPatSequence& sequence, std::string_view text);

// The canonical text of a flat sequence: its items' texts joined.
std::string CanonicalText(const TPatSequence& sequence);

// Whether the text matches the pattern; matchedPattern becomes the canonical text
// of the first flat sequence that matches, or empty. Raises EPatternError for a
// malformed pattern.
bool PatternMatch(const std::string& text, const std::string& pattern, std::string& matchedPattern);

} // namespace run
