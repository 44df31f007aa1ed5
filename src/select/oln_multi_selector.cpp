/*
 * Implements the two-sided selector. EditStart makes one TTagObj per source node, asks the owner
 * which nodes start selected, and places every source leaf on side 0 or 1 through AdjustSide,
 * which builds the leaf's parent chain on that side as needed. A TTagObj and its side nodes point
 * at each other, and each one's destructor clears the other's pointer. MoveNode deletes a side
 * node, prunes parents that were left empty, and rebuilds the leaves below on the other side.
 * EditAccept walks the source and reports the nodes shown on side 1.
 */
#include "select/oln_multi_selector.h"

#include "base/properties.h"

namespace run {

namespace {

[[noreturn]] void InvalidCast() { throw Exception("Invalid class typecast"); }

// Every side outline counts its nodes; a side with more starts fully collapsed.
constexpr int MaxExpandedSideItems = 20;

// A traversal of the source that skips its root.
template <class F> void ForEachSourceNode(TObjectOutline &source, TOutlineNode *start, F visit) {
  source.ForEachBelow(start, [&](TOutlineNode *node) {
    // The root has no TTagObj, because EditStart creates the records through this same walk.
    if (node != source.RootNode()) visit(node);
    return fe_Continue;
  });
}

} // namespace

TTagObj::~TTagObj() {
  for (TSideNode *&sideNode : SideNodes)
    if (sideNode) sideNode->TagObj = nullptr;
}

TTagObj *TTagObj::ParentTag() const {
  TOutlineNode *parent = Node->Parent();
  // A top-level node's parent is the source root, which has no record, so such nodes have no
  // parent tag.
  if (!parent || parent == Selector->SourceOutline()->RootNode()) return nullptr;
  return Selector->TagOf(parent);
}

int TTagObj::ParentIdx(std::uint8_t side) const {
  const TOutlineNode *parent = Node->Parent();
  if (!parent || !parent->HasItems()) return 0;
  // Counts the earlier siblings that already have a node on this side, which is the insertion
  // index that keeps the side in source order. Example: with siblings A, B, C and only A on side
  // 1, placing C gives 1.
  int n = 0;
  for (const TOutlineNode *sibling : parent->Children()) {
    const TTagObj *record = Selector->TagOf(sibling);
    if (record == this) return n;
    if (record && record->SideNodes[side]) ++n;
  }
  // Reached only when the node is not among its own parent's children.
  throw Exception("TTagObj.AdjustSide.ParentIdx: Something wrong");
}

TSideNode *TTagObj::AdjustSide(std::uint8_t side) {
  if (SideNodes[side]) return SideNodes[side];
  TObjectOutline *outline = Selector->SideOutline(side);
  // The parent chain is built first so the new node has a parent on that side; a top-level node
  // goes under the side's root.
  TOutlineNode *parent = ParentTag() ? ParentTag()->AdjustSide(side) : outline->RootNode();
  auto node = std::make_unique<TSideNode>(outline);
  TEditEventRec &event = Selector->FEvent;
  event.Node = Node;
  // Code 4 asks the owner for the display text, through the shared FEvent record.
  Selector->CallOwner(4, &event);
  node->Text = event.Text;
  node->TagObj = this;
  outline->InsertChild(parent, ParentIdx(side), node.get());
  // release stops the unique_ptr from deleting the node that the outline now holds.
  SideNodes[side] = node.release();
  return SideNodes[side];
}

void TTagObj::PruneSide(std::uint8_t side) {
  // Walks up from this record, deleting each side node that has no children left. It stops at the
  // first record whose side node is missing or still has children. Each deletion clears SideNodes
  // through ~TSideNode.
  for (TTagObj *record = this; record;) {
    TSideNode *sideNode = record->SideNodes[side];
    if (!sideNode || sideNode->HasItems()) return;
    delete sideNode;
    record = record->ParentTag();
  }
}

const TClassInfo &TSideNode::StaticClass() {
  static const TClassInfo info = DeclareClass<TSideNode, TMyNode>("TSideNode", {});
  return info;
}

TSideNode::~TSideNode() {
  // The node's record may already be gone, in which case ~TTagObj has cleared TagObj and there is
  // nothing to detach.
  if (!TagObj) return;
  if (TagObj->SideNodes[0] == this)
    TagObj->SideNodes[0] = nullptr;
  else if (TagObj->SideNodes[1] == this)
    TagObj->SideNodes[1] = nullptr;
}

TEOlnMultiSelector::TEOlnMultiSelector() {
  SetCaption("EOlnMultiSelector");
  SetBounds(268, 225, Width(), Height());
}

TEOlnMultiSelector::~TEOlnMultiSelector() { EditClear(); }

TObjectOutline *TEOlnMultiSelector::SourceOutline() const {
  if (!SourceData()) return nullptr;
  auto *outline = dynamic_cast<TObjectOutline *>(SourceData());
  if (!outline) InvalidCast();
  return outline;
}

TTagObj *TEOlnMultiSelector::TagOf(const TOutlineNode *node) const {
  const auto found = FTags.find(node);
  return found == FTags.end() ? nullptr : found->second.get();
}

void TEOlnMultiSelector::EditStart() {
  for (std::uint8_t side : {0, 1}) {
    FSideOutlines[side] = dynamic_cast<TObjectOutline *>(GetSideOutline(side));
    if (!FSideOutlines[side]) InvalidCast();
  }
  TObjectOutline &source = *SourceOutline();
  // The records are created in a walk of their own, because the marking below looks up the records
  // of descendants through TagOf.
  ForEachSourceNode(source, nullptr, [&](TOutlineNode *node) {
    auto *myNode = dynamic_cast<TMyNode *>(node);
    if (!myNode) InvalidCast();
    FTags[node] = std::make_unique<TTagObj>(myNode, this);
  });
  FEvent.Flag = false;
  ForEachSourceNode(source, nullptr, [&](TOutlineNode *node) {
    TTagObj &record = *TagOf(node);
    FEvent.Node = record.Node;
    CallOwner(0, &FEvent);
    if (FEvent.Flag) record.Selected = true;
    // A selected group marks every node below it, whatever the owner answers for those nodes
    // later. Selected is only ever set, never cleared.
    if (record.Selected && node->HasItems())
      ForEachSourceNode(source, node, [&](TOutlineNode *below) { TagOf(below)->Selected = true; });
  });
  {
    // Both outlines stay in update mode while they are rebuilt; the guards end update mode when
    // the block closes.
    const TOutlineUpdate update0(*FSideOutlines[0]), update1(*FSideOutlines[1]);
    for (TObjectOutline *side : FSideOutlines)
      side->Clear();
    ForEachSourceNode(source, nullptr, [&](TOutlineNode *node) {
      // Only leaves are placed. A group appears through AdjustSide's parent chain, so it shows on
      // both sides when its leaves are split.
      if (node->HasItems()) return;
      TTagObj &record = *TagOf(node);
      record.AdjustSide(record.Selected ? 1 : 0);
    });
  }
  for (TObjectOutline *side : FSideOutlines) {
    side->FullExpand();
    // Example: a side with 21 items ends fully collapsed, while one with 20 stays fully expanded.
    if (side->ItemCount() > MaxExpandedSideItems) side->FullCollapse();
  }
}

void TEOlnMultiSelector::RequestMove(std::uint8_t side, TOutlineNode *node) {
  if ((SelOptions & mso_MoveLeavesOnly) && node->HasItems()) return;
  MoveNode(side, node);
}

void TEOlnMultiSelector::MoveNode(std::uint8_t side, TOutlineNode *node) {
  TObjectOutline &from = *SideOutline(side);
  TTagObj *record;
  {
    const TOutlineUpdate update(from);
    auto *sideNode = dynamic_cast<TSideNode *>(node);
    if (!sideNode) InvalidCast();
    // The record is read before the delete, because ~TSideNode clears the record's pointer.
    // Pruning the parents then leaves no empty group on this side.
    record = sideNode->TagObj;
    delete sideNode;
    if (record && record->ParentTag()) record->ParentTag()->PruneSide(side);
  }
  from.Repaint();
  // A side node without a record moves nothing to the other side.
  if (!record) return;
  const std::uint8_t other = side == 0 ? 1 : 0;
  TObjectOutline &to = *SideOutline(other);
  {
    const TOutlineUpdate update(to);
    FEvent.Side = other;
    // Every leaf under the record's source node is placed on the other side; AdjustSide leaves
    // alone the leaves that are already there.
    ForEachSourceNode(*SourceOutline(), record->Node, [&](TOutlineNode *below) {
      if (below->HasItems()) return;
      if (TTagObj *leaf = TagOf(below)) leaf->AdjustSide(other);
    });
  }
  to.Repaint();
}

void TEOlnMultiSelector::EditAccept(ui::TModalResult) {
  TObjectOutline *source = SourceOutline();
  if (!source) return;
  CallOwner(3, nullptr);
  // mso_ReportTopmost implies that groups are reported too.
  const bool groups = (SelOptions & (mso_ReportGroups | mso_ReportTopmost)) != 0;
  const bool topmost = (SelOptions & mso_ReportTopmost) != 0;
  ForEachSourceNode(*source, nullptr, [&](TOutlineNode *node) {
    if (!groups && node->HasItems()) return;
    const TTagObj *record = TagOf(node);
    if (!record || !record->SideNodes[1]) return;
    // Example: for a group G with leaves L1 and L2 all on side 1, only G is reported. With only L1
    // on side 1, L1 alone is reported, because G also has a side-0 node.
    if (topmost) {
      const TTagObj *parent = record->ParentTag();
      if (parent && !parent->SideNodes[0]) return;          // the parent is wholly selected
      if (node->HasItems() && record->SideNodes[0]) return; // only partly selected
    }
    FEvent.Node = record->Node;
    CallOwner(2, &FEvent);
  });
}

void TEOlnMultiSelector::EditClear() {
  // The records are cleared first. Their destructors null TagObj on the side nodes, so clearing
  // the outlines afterwards does not write into freed records.
  FTags.clear();
  ForgetSourceData();
  for (TObjectOutline *side : FSideOutlines)
    if (side) side->Clear();
}

} // namespace run
