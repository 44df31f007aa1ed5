/*
 * Shows a tree of TOutlineNode objects in a one-column draw grid, one row per visible node below a
 * root that is never drawn. Nodes are found in two ways. By Index, their place in the whole tree,
 * counted through each child's FOffset and each subtree's FCount. By row, counting only nodes
 * under expanded parents, through FRowOffset and FExpandCount; grid row r is visible node r + 1.
 * Each structural change ends in Refresh, which resizes the grid; BeginUpdate and EndUpdate hold
 * it back over a batch.
 */
#include "outline/custom_outline.h"

#include <algorithm>

#include "base/error_display.h"
#include "base/properties.h"

namespace run {

namespace {
[[noreturn]] void NotFound() { throw EOutlineError("Outline index not found"); }
[[noreturn]] void InvalidIndex() { throw EOutlineError("Invalid outline index"); }
// A parent whose Level is above this is refused by AddByIndex.
constexpr int MaxParentLevel = 255;
} // namespace

const TClassInfo &TNewCustomOutline::StaticClass() {
  static const TClassInfo info = DeclareClass<TNewCustomOutline, TComponent>("TNewCustomOutline", {});
  return info;
}

TNewCustomOutline::TNewCustomOutline(TComponent *owner) : TComponent(owner) {
  // One column of node rows, no headers; the outline draws its rows itself.
  SetColCount(1);
  SetFixedCols(0);
  SetFixedRows(0);
  DefaultDrawing = false;
  OnDrawCell = [this](ui::TCanvas &canvas, int, int row, const ui::TRect &rect, ui::TGridDrawState state) {
    DrawRow(canvas, row, rect, state);
  };
  FRoot = CreateRoot();
  FCurrent = FRoot;
  Refresh();
}

TNewCustomOutline::~TNewCustomOutline() {
  // FRoot is null while the tree is torn down, so Refresh does nothing and NodeDestroying sets a
  // current root to null.
  TOutlineNode *root = FRoot;
  FRoot = nullptr;
  delete root;
}

TOutlineNode *TNewCustomOutline::CreateRoot() {
  auto *root = new TOutlineNode(this);
  SetRootExpanded(root);
  return root;
}

void TNewCustomOutline::NodeDestroying(TOutlineNode *node) {
  // A destroyed current node falls back to the root; a destroyed root leaves no current node.
  if (node == FCurrent) FCurrent = node == FRoot ? nullptr : FRoot;
}

int TNewCustomOutline::AddChild(TOutlineNode *parent, TOutlineNode *node) {
  return InsertChild(parent, parent->ChildCount(), node);
}

int TNewCustomOutline::InsertChild(TOutlineNode *parent, int position, TOutlineNode *node) {
  parent->Link(position, node);
  Refresh();
  return node->Index();
}

TOutlineNode *TNewCustomOutline::Items(int index) {
  // Index 0 is the root itself, which callers address directly, so it is rejected here.
  if (index <= 0) InvalidIndex();
  TOutlineNode *node = FRoot;
  int base = 0;
  // base is the index of node; each step picks the last child whose FOffset is at most the
  // remaining distance. Example: children at offsets 1 and 4 and index 5 take the second child
  // with base 4, then look for 1 below it.
  while (base != index) {
    if (index >= base + node->FCount || node->FChildren.empty()) NotFound();
    // Offsets must be current before the binary search relies on their ascending order.
    node->ValidateOffsets(node->ChildCount());
    const auto &children = node->FChildren;
    const int wanted = index - base;
    auto it = std::upper_bound(children.begin(), children.end(), wanted,
                               [](int value, const TOutlineNode *child) { return value < child->FOffset; });
    if (it == children.begin()) NotFound();
    node = *--it;
    base += node->FOffset;
  }
  return node;
}

TOutlineNode *TNewCustomOutline::VisibleNode(TOutlineNode *node, int n) {
  while (n > 0) {
    // n counts visible rows below node; a collapsed node has none, and n beyond FExpandCount lies
    // outside its subtree.
    if (!node->FExpanded || n > node->FExpandCount || node->FChildren.empty()) NotFound();
    node->ValidateRows(node->ChildCount());
    const auto &children = node->FChildren;
    auto it = std::upper_bound(children.begin(), children.end(), n,
                               [](int value, const TOutlineNode *child) { return value < child->FRowOffset; });
    node = *--it; // the first child's offset is 1, so n >= 1 always finds one
    n -= node->FRowOffset;
  }
  return node;
}

TOutlineNode *TNewCustomOutline::RowNode(int row) {
  // Out of range gives null, not an exception, so drawing and clicking on empty rows are harmless.
  if (row < 0 || row >= FRoot->FExpandCount) return nullptr;
  return VisibleNode(FRoot, row + 1);
}

void TNewCustomOutline::SetCurrentNode(TOutlineNode *node) {
  FCurrent = node;
  // Row 0 is the root and a negative row is hidden, so the grid moves only for a visible node and
  // not during an update.
  if (node && node != FRoot && !Updating())
    if (const int row = node->Row(); row > 0) SetRow(row - 1);
}

int TNewCustomOutline::SelectedItem() {
  if (!FRoot->HasItems()) return 0;
  // Without a usable current node, the node at the grid's row is taken.
  if (!FCurrent || FCurrent == FRoot)
    if (TOutlineNode *node = RowNode(Row())) FCurrent = node;
  if (!FCurrent) FCurrent = FRoot;
  // A current node hidden under a collapsed parent gives way to its nearest ancestor that has a
  // row.
  while (FCurrent->Row() < 0)
    FCurrent = FCurrent->FParent;
  return FCurrent == FRoot ? 0 : FCurrent->Index();
}

void TNewCustomOutline::SetExpanded(TOutlineNode *node, bool expanded) {
  // The root always stays expanded.
  if (node == FRoot || expanded == node->FExpanded) return;
  if (expanded) {
    // Rows are counted only through expanded parents, so expanding below a collapsed one is
    // refused.
    for (TOutlineNode *a = node->FParent; a; a = a->FParent)
      if (!a->FExpanded) throw EOutlineError("Parent must be expanded");
    // OnExpand fires before the state changes; OnCollapse fires after.
    if (OnExpand) OnExpand(node->Index());
    node->FExpanded = true;
    node->FExpandCount = node->ChildCount(); // the children are collapsed
    node->FRowsValid = 0;
    // The rows of later siblings shift, so their offsets are recomputed; AddRows passes the new
    // visible count upward.
    node->FParent->InvalidateRows(node->FPosition + 1);
    node->FParent->AddRows(node->FExpandCount);
  } else {
    node->CollapseAll();
    if (OnCollapse) OnCollapse(node->Index());
  }
  Refresh();
}

void TNewCustomOutline::FullExpand(TOutlineNode *node) {
  const TOutlineUpdate update(*this);
  // Pre-order, so every node's parent is expanded before the node.
  std::vector<TOutlineNode *> pending{node};
  while (!pending.empty()) {
    TOutlineNode *n = pending.back();
    pending.pop_back();
    if (!n->HasItems()) continue;
    SetExpanded(n, true);
    for (auto it = n->FChildren.rbegin(); it != n->FChildren.rend(); ++it)
      pending.push_back(*it);
  }
}

void TNewCustomOutline::FullCollapse() {
  const TOutlineUpdate update(*this);
  // Collapsing each top-level node removes every row below them.
  for (TOutlineNode *child : FRoot->FChildren)
    SetExpanded(child, false);
}

void TNewCustomOutline::ExpandToLevel(int level) {
  const TOutlineUpdate update(*this);
  FullExpand();
  if (level < 0) return;
  // Nodes at exactly level are collapsed and their subtrees skipped; a negative level leaves
  // everything expanded.
  ForEach([&](TOutlineNode *node) {
    if (node == FRoot || node->Level() != level) return fe_Continue;
    SetExpanded(node, false);
    return fe_SkipChildren;
  });
}

// how 0 appends a child of the item at index, 1 appends a sibling at the end of its parent, and 2
// inserts a sibling before it. The root takes only children. The new node's Index is returned.
int TNewCustomOutline::AddByIndex(int index, const std::string &text, std::intptr_t data, int how) {
  TOutlineNode *node = CreateNode(text);
  node->ItemData = data;
  try {
    TOutlineNode *at = index == 0 ? FRoot : Items(index);
    if (how != 0 && at == FRoot) InvalidIndex();
    TOutlineNode *parent = how == 0 ? at : at->FParent;
    if (parent->Level() > MaxParentLevel) throw EOutlineError("Maximum outline depth exceeded");
    return how == 2 ? InsertChild(parent, at->FPosition, node) : AddChild(parent, node);
  } catch (const std::exception &error) {
    delete node;
    ShowException(error);
    return 0;
  }
}

int TNewCustomOutline::AddChildText(int index, const std::string &text, std::intptr_t data) {
  return AddByIndex(index, text, data, 0);
}
int TNewCustomOutline::AddText(int index, const std::string &text, std::intptr_t data) {
  return AddByIndex(index, text, data, 1);
}
int TNewCustomOutline::InsertText(int index, const std::string &text, std::intptr_t data) {
  return AddByIndex(index, text, data, 2);
}

// max with 0 starts again from 1 if the count ever went negative.
void TNewCustomOutline::BeginUpdate() { FUpdateCount = std::max(FUpdateCount, 0) + 1; }

void TNewCustomOutline::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  // An unmatched EndUpdate at 0 still refreshes.
  if (FUpdateCount == 0) Refresh();
}

void TNewCustomOutline::Refresh() {
  if (Updating() || !FRoot) return;
  // The grid gets one row per node visible below the root.
  SetRowCount(FRoot->FExpandCount);
  if (FCurrent && FCurrent != FRoot)
    if (const int row = FCurrent->Row(); row > 0) SetRow(row - 1);
}

void TNewCustomOutline::Clear() {
  // Deleting the root takes the whole tree with it; Cleared follows before the grid is resized.
  delete FRoot;
  FRoot = CreateRoot();
  FCurrent = FRoot;
  Cleared();
  Refresh();
}

TOutlineNode *TNewCustomOutline::CreateNode(const std::string &text) {
  auto *node = new TOutlineNode(this);
  node->Text = text;
  return node;
}

std::uint8_t TNewCustomOutline::ForEachBelow(TOutlineNode *start, const TNodeVisitor &visitor) {
  // An explicit stack walks the tree in pre-order; Next is the index of the next child to visit at
  // each level.
  struct TLevel {
    TOutlineNode *Node;
    std::size_t Next;
  };
  try {
    TOutlineNode *first = start ? start : FRoot;
    std::vector<TLevel> stack;
    const TForEachAnswer answer = visitor(first);
    if (answer == fe_Stop) return fe_Stop;
    // fe_SkipChildren visits a node without descending; fe_Stop ends the walk. A null start means
    // the root.
    if (answer == fe_Continue) stack.push_back({first, 0});
    while (!stack.empty()) {
      TLevel &level = stack.back();
      if (level.Next >= level.Node->FChildren.size()) {
        stack.pop_back();
        continue;
      }
      TOutlineNode *node = level.Node->FChildren[level.Next++];
      const TForEachAnswer answer = visitor(node);
      if (answer == fe_Stop) return fe_Stop;
      if (answer == fe_Continue) stack.push_back({node, 0});
    }
    return 0;
  } catch (const EAbort &) {
    return fe_Stop;
  } catch (const std::exception &error) {
    ShowException(error);
    return fe_Stop;
  }
}

bool TNewCustomOutline::KeyPress(char key) {
  TOutlineNode *node = FCurrent;
  // Keys are not consumed without a current node or on the root; the answer says whether the key
  // was handled.
  if (!node || node == FRoot) return false;
  switch (key) {
  case '\r':
    // Enter toggles a node that has children and reports a click on a leaf.
    if (node->HasItems())
      SetExpanded(node, !node->FExpanded);
    else if (OnNodeClick)
      OnNodeClick(node);
    return true;
  case '+':
    SetExpanded(node, true);
    return true;
  case '-':
    SetExpanded(node, false);
    return true;
  case '*':
    FullExpand(node);
    return true;
  default:
    return false;
  }
}

void TNewCustomOutline::Click() {
  if (TOutlineNode *node = RowNode(Row())) {
    // The clicked row's node becomes current before the grid's own click handling runs.
    FCurrent = node;
    if (OnNodeClick) OnNodeClick(node);
  }
  TDrawGrid::Click();
}

void TNewCustomOutline::GetChildren(const std::function<void(TComponent *)> &proc) const { FRoot->GetChildren(proc); }

void TNewCustomOutline::AfterLoad() { CompleteLoading(); }

void TNewCustomOutline::CompleteLoading() {
  // After streaming, the first top-level node becomes current and the grid starts at row 0.
  FCurrent = FRoot->HasItems() ? FRoot->FChildren.front() : FRoot;
  Refresh();
  if (FRoot->HasItems()) SetRow(0);
}

void TNewCustomOutline::Bind(TOutlineNode *node) {
  // Recursively claims every node of the subtree for this outline.
  node->FOutline = this;
  for (TOutlineNode *child : node->FChildren)
    Bind(child);
}

std::string TNewCustomOutline::DisplayText(TOutlineNode &node) { return node.Text; }

void TNewCustomOutline::DrawRow(ui::TCanvas &canvas, int row, const ui::TRect &rect, ui::TGridDrawState) {
  TOutlineNode *node = RowNode(row);
  if (!node) return;
  // Example: a collapsed node with children at Level 3 draws four spaces, "+ ", then its text.
  const char *marker = !node->HasItems() ? "  " : node->FExpanded ? "- " : "+ ";
  const std::string indent(static_cast<std::size_t>(2 * (node->Level() - 1)), ' ');
  canvas.TextOut(rect.Left, rect.Top, indent + marker + DisplayText(*node));
}

} // namespace run
