// The general outline: a tree of nodes shown as the rows of a one-column owner-drawn
// grid, one row per visible node, indented by level. The root is always expanded
// and never shown; row r of the grid shows the root's visible node r + 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/component.h"
#include "base/exception.h"
#include "outline/outline_node.h"
#include "ui/draw_grid.h"

namespace run {

// The outline error kind.
class EOutlineError : public Exception {
  using Exception::Exception;
};

// What a traversal's visitor answers.
enum TForEachAnswer : std::uint8_t { fe_Continue = 0, fe_SkipChildren = 1, fe_Stop = 2 };
using TNodeVisitor = std::function<TForEachAnswer(TOutlineNode *node)>;

class TNewCustomOutline : public TComponent, public ui::TDrawGrid {
  RUN_CLASS(TNewCustomOutline)
public:
  explicit TNewCustomOutline(TComponent *owner);
  ~TNewCustomOutline() override;

  TOutlineNode *RootNode() const { return FRoot; }

  // Appends (or inserts at position of the parent's children) an unlinked node;
  // returns its Index.
  int AddChild(TOutlineNode *parent, TOutlineNode *node);
  int InsertChild(TOutlineNode *parent, int position, TOutlineNode *node);

  // The node of the given Index: "Invalid outline index" for 0, "Outline index
  // not found" past the tree.
  TOutlineNode *Items(int index);
  // Nodes below the root, expanded or not.
  int ItemCount() const { return FRoot->SubtreeCount() - 1; }
  // The Index of the current node (see the rules in the source), 0 when empty.
  int SelectedItem();
  TOutlineNode *CurrentNode() const { return FCurrent; }
  // Makes the node current and its row the grid's current row when visible.
  void SetCurrentNode(TOutlineNode *node);
  // The n-th visible row below node (0: node itself); "Outline index not found".
  TOutlineNode *VisibleNode(TOutlineNode *node, int n);
  // The node shown in grid row row, or nullptr.
  TOutlineNode *RowNode(int row);

  // "Parent must be expanded" when expanding below a collapsed ancestor.
  void SetExpanded(TOutlineNode *node, bool expanded);
  void FullExpand(TOutlineNode *node);
  void FullExpand() { FullExpand(FRoot); }
  void FullCollapse();
  void ExpandToLevel(int level);

  // Adding by index: as the last child of the node with the index, as the last
  // child of its parent, or before it. Errors are shown, not raised; 0 then.
  int AddChildText(int index, const std::string &text, std::intptr_t data = 0);
  int AddText(int index, const std::string &text, std::intptr_t data = 0);
  int InsertText(int index, const std::string &text, std::intptr_t data = 0);

  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }
  // Destroys the whole tree and starts again with an expanded root.
  virtual void Clear();
  // A node for the text and file readers: a plain node with the text.
  virtual TOutlineNode *CreateNode(const std::string &text);

  // Pre-order traversal from the root (root included) or from start (the root when
  // null). The result is 0 after a complete walk, 2 after a stop or an error; an
  // error other than the silent abort is shown in the standard error box.
  std::uint8_t ForEach(const TNodeVisitor &visitor) { return ForEachBelow(nullptr, visitor); }
  std::uint8_t ForEachBelow(TOutlineNode *start, const TNodeVisitor &visitor);

  // Fired with the node's index.
  std::function<void(int index)> OnExpand;
  std::function<void(int index)> OnCollapse;
  std::function<void(TOutlineNode *node)> OnNodeClick;

  // The keys of the outline: Enter, "+", "-", "*". False for other keys.
  bool KeyPress(char key) override;
  bool HasRowKeys() const override { return true; }
  // A user's click on the current grid row: its node becomes current.
  void Click() override;

  // Node objects read inside the outline's block become children of the root.
  TComponent *GetChildOwner() override { return this; }
  void GetChildren(const std::function<void(TComponent *)> &proc) const override;
  // Completes loading the stored state.
  void AfterLoad() override;
  // Root count becomes row count, the first node current, the grid redrawn.
  void CompleteLoading();

  // The line form: one node per line, (Level - 1) tabs, the text, CR LF.
  void LoadFromText(const std::string &text);
  std::string SaveToText();

protected:
  virtual TOutlineNode *CreateRoot();
  static void SetRootExpanded(TOutlineNode *root) { root->FExpanded = true; }
  // Called once the outline has been cleared.
  virtual void Cleared() {}
  // Rows and current row of the grid follow the tree (outside BeginUpdate).
  void Refresh();
  // Makes an unlinked node, and every node below it, belong to this outline.
  void Bind(TOutlineNode *node);
  // The text a node's row shows.
  virtual std::string DisplayText(TOutlineNode &node);

private:
  friend class TOutlineNode;
  void NodeDestroying(TOutlineNode *node);
  int AddByIndex(int index, const std::string &text, std::intptr_t data, int how);
  void DrawRow(ui::TCanvas &canvas, int row, const ui::TRect &rect, ui::TGridDrawState state);

  TOutlineNode *FRoot = nullptr;
  TOutlineNode *FCurrent = nullptr;
  int FUpdateCount = 0;
};

// BeginUpdate for the lifetime of the object, EndUpdate on every way out.
class TOutlineUpdate {
public:
  explicit TOutlineUpdate(TNewCustomOutline &outline) : FOutline(outline) { FOutline.BeginUpdate(); }
  TOutlineUpdate(const TOutlineUpdate &) = delete;
  TOutlineUpdate &operator=(const TOutlineUpdate &) = delete;
  ~TOutlineUpdate() { FOutline.EndUpdate(); }

private:
  TNewCustomOutline &FOutline;
};

} // namespace run
