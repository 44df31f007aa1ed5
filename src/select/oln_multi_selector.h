// A modal form that splits the nodes of a source outline between two shown
// outlines: side 0 ("available") and side 1 ("selected"). Each side shows, as a
// tree of TSideNode copies, the part of the source tree that lies on it, with the
// chain of parents above each node and in the source order. Moving a node moves
// every leaf below it to the other side. On OK the nodes on the selected side are
// reported to the owner. The concrete form places the two outlines and the move
// buttons and names the outlines through GetSideOutline.
//
// Owner codes: 0 at set-up for every source node (Flag places it on the selected
// side), 1 for the source data, 3 before the report, 2 for every reported node,
// 4 for the display text of a new side node.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "outline/my_node.h"
#include "outline/object_outline.h"
#include "select/lookup_form.h"

namespace run {

enum TMultiSelOption : std::uint8_t { mso_MoveLeavesOnly = 1, mso_ReportGroups = 2, mso_ReportTopmost = 4 };

class TEOlnMultiSelector;
class TSideNode;

// The bookkeeping of one source node during a run.
class TTagObj {
public:
  TTagObj(TMyNode *node, TEOlnMultiSelector *selector) : Node(node), Selector(selector) {}
  TTagObj(const TTagObj &) = delete;
  TTagObj &operator=(const TTagObj &) = delete;
  // Detaches the side nodes that represent the node.
  ~TTagObj();

  TMyNode *Node;
  TSideNode *SideNodes[2] = {nullptr, nullptr};
  TEOlnMultiSelector *Selector;
  bool Selected = false;

  // The record of the source parent; null when that parent is the source root.
  TTagObj *ParentTag() const;
  // Makes sure the node is shown on the side (its parent chain first) and returns
  // its side node.
  TSideNode *AdjustSide(std::uint8_t side);
  // Removes the node's side node when it has no children left, and so on upwards.
  void PruneSide(std::uint8_t side);

private:
  // The number of earlier source siblings already on the side.
  int ParentIdx(std::uint8_t side) const;
};

// A node of a side outline: a copy of a source node.
class TSideNode : public TMyNode {
  RUN_CLASS(TSideNode)
public:
  using TMyNode::TMyNode;
  // Clears its record's pointer to it first.
  ~TSideNode() override;
  TTagObj *TagObj = nullptr;
};

class TEOlnMultiSelector : public TELookupForm {
public:
  TEOlnMultiSelector();
  ~TEOlnMultiSelector() override;

  std::uint8_t SelOptions = 0;

  // Supplied by the concrete form: the outline of side 0 or 1, null otherwise.
  virtual ui::TControl *GetSideOutline(std::uint8_t side) = 0;
  // Side 0 gives side 0's outline, any other value side 1's.
  TObjectOutline *SideOutline(std::uint8_t side) const { return FSideOutlines[side == 0 ? 0 : 1]; }
  // The source data as an outline; an invalid-cast error for another class.
  TObjectOutline *SourceOutline() const;

  // A user's move request: ignored for a node with children under
  // mso_MoveLeavesOnly, else MoveNode at once.
  void RequestMove(std::uint8_t side, TOutlineNode *node);
  // Moves a side node of the given side, with everything below it, to the other side.
  void MoveNode(std::uint8_t side, TOutlineNode *node);

  // The record of a source node during a run, or null.
  TTagObj *TagOf(const TOutlineNode *node) const;

protected:
  void EditStart() override;
  void EditClear() override;
  void EditAccept(ui::TModalResult result) override;

private:
  friend class TTagObj;

  TObjectOutline *FSideOutlines[2] = {nullptr, nullptr};
  // The records of the source nodes, by node. The nodes' own Tag stays theirs.
  std::unordered_map<const TOutlineNode *, std::unique_ptr<TTagObj>> FTags;
  TEditEventRec FEvent;
};

} // namespace run
