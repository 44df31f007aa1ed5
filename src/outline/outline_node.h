// The nodes of an outline's tree. A node belongs to an outline but is not one of its
// owned components: the tree owns it (a node owns its children). Row counts and
// pre-order indexes are kept incrementally, so that a tree of many nodes is
// looked up and scrolled without walking it:
//  - each node knows the size of its subtree and, while expanded, the rows its
//    visible descendants take (ExpandCount);
//  - each child caches its index and row offset relative to its parent; a change
//    lowers the parent's mark of valid offsets, and reading past the mark
//    renumbers from the mark forward.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/component.h"

namespace run {

class TNewCustomOutline;

class TOutlineNode : public TComponent {
  RUN_CLASS(TOutlineNode)
public:
  // owner: an outline (then that outline) or a node (then that node's outline);
  // anything else leaves the outline unset. The node starts unlinked.
  explicit TOutlineNode(TComponent *owner);
  // Destroys the children first, then unlinks the node from its parent.
  ~TOutlineNode() override;

  TNewCustomOutline *Outline() const { return FOutline; }
  TOutlineNode *Parent() const { return FParent; }
  const std::vector<TOutlineNode *> &Children() const { return FChildren; }
  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  bool HasItems() const { return !FChildren.empty(); }
  // The position among the parent's children, -1 when unlinked.
  int Position() const { return FPosition; }
  int Level() const;

  std::string Text;
  std::intptr_t ItemData = 0;

  bool Expanded() const { return FExpanded; }
  int ExpandCount() const { return FExpandCount; }
  // Rows the node takes: itself, and its visible descendants while expanded.
  int Rows() const { return 1 + FExpandCount; }
  // Nodes in the subtree, the node included.
  int SubtreeCount() const { return FCount; }
  // The pre-order index over the whole tree, collapsed parts included (root 0).
  int Index();
  // The node's row below the root (the first top-level node is row 1), or -1
  // when an ancestor is collapsed.
  int Row();

  // Copies Text, ItemData and Tag, then a copy of every child in order.
  // "TOutlineNode.Assign: Source is not TOutlineNode" for another source.
  void Assign(const TPersistent &source) override;

  // Nested node objects of a stored outline are read inside their node.
  TComponent *GetChildOwner() override { return this; }
  void GetChildren(const std::function<void(TComponent *)> &proc) const override;

protected:
  // Links an unlinked node as child at position (clamped); counts and marks follow.
  void Link(int position, TOutlineNode *child);
  // Detaches the node from its parent; counts and marks follow.
  void Unlink();

private:
  friend class TNewCustomOutline;

  // Adds delta rows to this node's ExpandCount and up the chain of expanded ancestors.
  void AddRows(int delta);
  // Collapses the node and every descendant.
  void CollapseAll();
  // Offsets of the children before position are valid afterwards.
  void ValidateOffsets(int position);
  void ValidateRows(int position);
  // Marks the children from position on as needing new offsets.
  void InvalidateOffsets(int position);
  void InvalidateRows(int position);

  TNewCustomOutline *FOutline = nullptr;
  TOutlineNode *FParent = nullptr;
  std::vector<TOutlineNode *> FChildren;
  int FPosition = -1;
  bool FExpanded = false;
  int FExpandCount = 0;
  int FCount = 1;
  int FOffset = 0;       // index relative to the parent's
  int FRowOffset = 0;    // row relative to the parent's
  int FOffsetsValid = 0; // children before this position have valid FOffset
  int FRowsValid = 0;    // children before this position have valid FRowOffset
};

} // namespace run
