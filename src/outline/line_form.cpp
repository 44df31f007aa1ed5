// The general outline's line form: one node per line in pre-order, (Level - 1)
// tabs before its text, CR LF after it.
#include <memory>
#include <utility>
#include <vector>

#include "outline/custom_outline.h"

namespace run {

namespace {

// Lines are read in blocks of this size, each cut back to its last complete line.
constexpr std::size_t LineBlockSize = 4096;

[[noreturn]] void LoadError() { throw EOutlineError("File load error"); }

} // namespace

void TNewCustomOutline::LoadFromText(const std::string &data) {
  const TOutlineUpdate update(*this);
  Clear();
  const std::string_view text = std::string_view(data).substr(0, data.find('\x1A'));
  TOutlineNode *previous = FRoot;
  std::size_t previousDepth = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t cr = text.find('\r', start);
    const std::size_t lineEnd = cr == std::string_view::npos ? text.size() : cr;
    // A line must end within its block unless the text ends there.
    if (text.size() - start > LineBlockSize && (cr == std::string_view::npos || cr - start >= LineBlockSize))
      throw EOutlineError("Line too long");
    std::size_t next = lineEnd == text.size() ? lineEnd : lineEnd + 1;
    if (next < text.size() && text[next] == '\n') ++next;

    std::size_t depth = start;
    while (depth < lineEnd && (text[depth] == '\t' || text[depth] == ' '))
      ++depth;
    const std::string lineText(text.substr(depth, lineEnd - depth));
    depth -= start;

    std::unique_ptr<TOutlineNode> node(CreateNode(lineText));
    if (node->Text.empty()) node->Text = lineText;
    TOutlineNode *parent;
    if (depth > previousDepth || previous == FRoot) {
      if (depth != previousDepth && depth != previousDepth + 1) LoadError();
      parent = previous;
    } else {
      parent = previous;
      for (std::size_t up = previousDepth - depth + 1; up > 0; --up) {
        parent = parent->FParent;
        if (!parent) LoadError();
      }
    }
    previous = node.release();
    AddChild(parent, previous);
    previousDepth = depth;
    start = next;
  }
  if (!Loading()) CompleteLoading();
}

std::string TNewCustomOutline::SaveToText() {
  std::string text;
  // Pre-order with the levels at hand: (node, level) pairs, the next one last.
  std::vector<std::pair<TOutlineNode *, std::size_t>> pending;
  for (auto it = FRoot->FChildren.rbegin(); it != FRoot->FChildren.rend(); ++it)
    pending.emplace_back(*it, 1);
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    std::string line(level - 1, '\t');
    line += node->Text + "\r\n";
    if (line.size() > LineBlockSize) throw EOutlineError("Line too long");
    text += line;
    for (auto it = node->FChildren.rbegin(); it != node->FChildren.rend(); ++it)
      pending.emplace_back(*it, level + 1);
  }
  return text;
}

} // namespace run
