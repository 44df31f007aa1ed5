// Scanning a text for marked parts, and plain text replacement (module LowUtils).
#pragma once

#include <functional>
#include <string>

namespace run {

// Called with a run of text and the tag given to ScanBrackets.
using TScanHandler = std::function<void(const std::string& text, void* tag)>;

// Over the first length bytes of text: the plain handler gets each non-empty run
// outside the marks, the bracket handler each content between an open mark and the
// next close mark. An empty close mark gives empty contents right after each open
// mark; an empty open mark marks nothing. A missing close mark raises
// "Missing Close Bracket "%s"" with the close mark.
void ScanBrackets(const std::string& text, std::size_t length, const std::string& openMark,
                  const std::string& closeMark, void* tag, const TScanHandler& onBracket, const TScanHandler& onPlain);

// What ReplaceAllText accumulates: the result and the text put in for each match.
struct TReplObj {
  std::string Result;
  std::string NewText;
};

// Every occurrence of oldText replaced, case-sensitive, left to right, not overlapping.
std::string ReplaceAllText(const std::string& text, const std::string& oldText, const std::string& newText);

} // namespace run
