/*
 * Splits a text into plain runs and marked contents, handing each to a callback together with the
 * caller's tag. ReplaceAllText drives the scan with the old text as the open mark and an empty
 * close mark, so each match becomes a bracket call that appends the new text.
 */
#include "base/text_scan.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"

namespace run {

void ScanBrackets(const std::string& text, std::size_t length, const std::string& openMark,
                  const std::string& closeMark, void* tag, const TScanHandler& onBracket, const TScanHandler& onPlain) {
  const std::string scanned = text.substr(0, std::min(length, text.size()));
  std::size_t pos = 0;
  while (pos < scanned.size()) {
    // An empty open mark finds nothing, so the whole text goes to onPlain as one run.
    const std::size_t open = openMark.empty() ? std::string::npos : scanned.find(openMark, pos);
    if (open == std::string::npos) break;
    if (open > pos) onPlain(scanned.substr(pos, open - pos), tag);
    const std::size_t inside = open + openMark.size();
    if (closeMark.empty()) {
      onBracket(std::string(), tag);
      // Scanning resumes right after the open mark, so matches never overlap: "aaa" with the open
      // mark "aa" matches once.
      pos = inside;
      continue;
    }
    const std::size_t close = scanned.find(closeMark, inside);
    if (close == std::string::npos) throw Exception(Format("Missing Close Bracket \"%s\"", closeMark));
    onBracket(scanned.substr(inside, close - inside), tag);
    pos = close + closeMark.size();
  }
  if (pos < scanned.size()) onPlain(scanned.substr(pos), tag);
}

std::string ReplaceAllText(const std::string& text, const std::string& oldText, const std::string& newText) {
  TReplObj replace{{}, newText};
  ScanBrackets(
      text, text.size(), oldText, "", &replace,
      [](const std::string&, void* tag) {
        auto* obj = static_cast<TReplObj*>(tag);
        obj->Result += obj->NewText;
      },
      [](const std::string& run, void* tag) { static_cast<TReplObj*>(tag)->Result += run; });
  return replace.Result;
}

} // namespace run
