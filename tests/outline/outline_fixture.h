// Outline trees for tests, fuzz targets and benchmarks: building nodes and
// writing a tree as text to compare.
#pragma once

#include <string>

#include "outline/object_outline.h"

namespace run::testing {

// A new node of class T, appended to parent.
template <class T = TMyNode> T *AddNode(TNewCustomOutline &outline, TOutlineNode *parent, const std::string &text) {
  auto *node = new T(&outline);
  node->Text = text;
  outline.AddChild(parent, node);
  return node;
}

// One line per node below the root, indented by level: class, text and the
// class's record fields.
std::string DumpOutline(const TNewCustomOutline &outline);

} // namespace run::testing
