/*
 * Keeps an outline tree's links and its incremental counts consistent. Link and Unlink change a
 * parent's children and renumber positions from the change. They add or subtract the subtree's
 * FCount up every ancestor and its rows up the expanded ones, and they lower the valid marks of
 * the parents concerned. Index and Row then sum cached offsets up the parent chain, renumbering
 * only the children up to each step. CollapseAll removes a subtree's rows in the same way.
 */
#include "outline/outline_node.h"

#include <algorithm>

#include "base/properties.h"
#include "outline/custom_outline.h"

namespace run {

const TClassInfo &TOutlineNode::StaticClass() {
  static const TClassInfo info = DeclareClass<TOutlineNode, TComponent>("TOutlineNode", {});
  return info;
}

// Passing no owner keeps nodes out of component ownership, so only the tree frees them.
TOutlineNode::TOutlineNode(TComponent *owner) : TComponent(nullptr) {
  if (auto *outline = dynamic_cast<TNewCustomOutline *>(owner))
    FOutline = outline;
  else if (auto *node = dynamic_cast<TOutlineNode *>(owner))
    FOutline = node->FOutline;
}

TOutlineNode::~TOutlineNode() {
  if (FOutline) FOutline->NodeDestroying(this);
  if (FParent) {
    Unlink();
    if (FOutline) FOutline->Refresh();
  }
  // The children go as a whole: detaching them one by one from the front would
  // cost the square of their number.
  for (TOutlineNode *child : FChildren) {
    // With FParent cleared, the child's destructor skips Unlink, which would otherwise erase from
    // FChildren during this loop.
    child->FParent = nullptr;
    delete child;
  }
}

int TOutlineNode::Level() const {
  int level = 0;
  for (const TOutlineNode *n = FParent; n; n = n->FParent)
    ++level;
  return level;
}

// Marks only fall, so an earlier, lower mark survives a later change.
void TOutlineNode::InvalidateOffsets(int position) { FOffsetsValid = std::min(FOffsetsValid, position); }
void TOutlineNode::InvalidateRows(int position) { FRowsValid = std::min(FRowsValid, position); }

void TOutlineNode::ValidateOffsets(int position) {
  for (; FOffsetsValid < position; ++FOffsetsValid) {
    const auto i = static_cast<std::size_t>(FOffsetsValid);
    // The first child follows its parent at 1; children with subtree sizes 3 and 1 get offsets 1
    // and 4.
    FChildren[i]->FOffset = i == 0 ? 1 : FChildren[i - 1]->FOffset + FChildren[i - 1]->FCount;
  }
}

void TOutlineNode::ValidateRows(int position) {
  for (; FRowsValid < position; ++FRowsValid) {
    const auto i = static_cast<std::size_t>(FRowsValid);
    // Rows() takes the place of FCount: an expanded first child showing two descendants (3 rows)
    // puts the second child at row offset 4.
    FChildren[i]->FRowOffset = i == 0 ? 1 : FChildren[i - 1]->FRowOffset + FChildren[i - 1]->Rows();
  }
}

int TOutlineNode::Index() {
  int index = 0;
  for (TOutlineNode *n = this; n->FParent; n = n->FParent) {
    // Only siblings up to n are renumbered. A node at offset 1 under a child at offset 4 of the
    // root has index 5.
    n->FParent->ValidateOffsets(n->FPosition + 1);
    index += n->FOffset;
  }
  return index;
}

int TOutlineNode::Row() {
  int row = 0;
  for (TOutlineNode *n = this; n->FParent; n = n->FParent) {
    // Any collapsed ancestor, the root included, hides the node.
    if (!n->FParent->FExpanded) return -1;
    n->FParent->ValidateRows(n->FPosition + 1);
    row += n->FRowOffset;
  }
  return row;
}

void TOutlineNode::AddRows(int delta) {
  // The walk starts at this node and stops at the first collapsed one, whose count does not
  // include its descendants.
  for (TOutlineNode *n = this; n && n->FExpanded; n = n->FParent) {
    n->FExpandCount += delta;
    if (n->FParent) n->FParent->InvalidateRows(n->FPosition + 1);
  }
}

void TOutlineNode::Link(int position, TOutlineNode *child) {
  position = std::clamp(position, 0, ChildCount());
  // A child entering a collapsed parent is collapsed first, so its rows are not counted under a
  // hidden parent.
  if (!FExpanded && child->FExpanded) child->CollapseAll();
  child->FParent = this;
  child->FOutline = FOutline;
  FChildren.insert(FChildren.begin() + position, child);
  for (auto i = static_cast<std::size_t>(position); i < FChildren.size(); ++i)
    FChildren[i]->FPosition = static_cast<int>(i);
  InvalidateOffsets(position);
  InvalidateRows(position);
  for (TOutlineNode *n = this; n; n = n->FParent) {
    n->FCount += child->FCount;
    if (n->FParent) n->FParent->InvalidateOffsets(n->FPosition + 1);
  }
  AddRows(child->Rows());
}

void TOutlineNode::Unlink() {
  TOutlineNode *parent = FParent;
  const int position = FPosition;
  parent->AddRows(-Rows());
  parent->FChildren.erase(parent->FChildren.begin() + position);
  for (auto i = static_cast<std::size_t>(position); i < parent->FChildren.size(); ++i)
    parent->FChildren[i]->FPosition = static_cast<int>(i);
  parent->InvalidateOffsets(position);
  parent->InvalidateRows(position);
  for (TOutlineNode *n = parent; n; n = n->FParent) {
    n->FCount -= FCount;
    if (n->FParent) n->FParent->InvalidateOffsets(n->FPosition + 1);
  }
  // A parent left without children is collapsed (the root stays expanded).
  if (parent->FChildren.empty() && parent->FParent) parent->FExpanded = false;
  FParent = nullptr;
  FPosition = -1;
}

void TOutlineNode::CollapseAll() {
  if (!FExpanded) return;
  if (FParent) {
    FParent->InvalidateRows(FPosition + 1);
    // Ancestors lose the descendants' rows; the node's own row stays.
    FParent->AddRows(-FExpandCount);
  }
  // An explicit stack is used instead of recursion. Only expanded children are pushed, and
  // collapsed subtrees are left as they are.
  std::vector<TOutlineNode *> pending{this};
  while (!pending.empty()) {
    TOutlineNode *n = pending.back();
    pending.pop_back();
    n->FExpanded = false;
    n->FExpandCount = 0;
    n->FRowsValid = 0;
    for (TOutlineNode *child : n->FChildren)
      if (child->FExpanded) pending.push_back(child);
  }
}

void TOutlineNode::Assign(const TPersistent &source) {
  const auto *node = dynamic_cast<const TOutlineNode *>(&source);
  if (!node) throw Exception("TOutlineNode.Assign: Source is not TOutlineNode");
  Text = node->Text;
  ItemData = node->ItemData;
  Tag = node->Tag;
  for (const TOutlineNode *child : node->FChildren) {
    // Each copy has the child's class and this node as owner, and it receives its own children
    // from Assign before it is linked. Existing children are kept, and the copies follow them.
    auto *copy = static_cast<TOutlineNode *>(child->ClassType().Create(this));
    copy->Assign(*child);
    if (FOutline)
      FOutline->AddChild(this, copy);
    else
      Link(ChildCount(), copy);
  }
}

void TOutlineNode::GetChildren(const std::function<void(TComponent *)> &proc) const {
  for (TOutlineNode *child : FChildren)
    proc(child);
}

} // namespace run
