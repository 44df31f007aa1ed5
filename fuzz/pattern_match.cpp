// A pattern and a text: the input up to its first newline is the pattern, the rest
// the text. A malformed or too large pattern raises EPatternError and nothing else;
// a match names a sequence that matches the text again when used as a pattern.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/pattern_match.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string pattern = input.substr(0, split);
  const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
  std::string matched;
  try {
    if (!run::PatternMatch(text, pattern, matched)) {
      if (!matched.empty()) std::abort();
      return 0;
    }
  } catch (const run::EPatternError&) {
    return 0;
  }
  // The canonical text is itself a pattern of one sequence, which matches the text.
  std::string again;
  if (!run::PatternMatch(text, matched, again) || again != matched) std::abort();
  return 0;
}
