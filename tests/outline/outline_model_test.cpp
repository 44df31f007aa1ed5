// The outline's tree: incremental indexes and row counts checked against a plain
// walk after random changes, the expand rules, lookups and their errors.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "shown_messages.h"
#include "base/class_registry.h"
#include "base/lang_string.h"
#include "message_of.h"
#include "outline/object_outline.h"
#include "outline/register_outline.h"

namespace run {
namespace {

using testing::MessageOf;

TMyNode *Add(TObjectOutline &outline, TOutlineNode *parent, const std::string &text) {
  auto *node = new TMyNode(&outline);
  node->Text = text;
  outline.AddChild(parent, node);
  return node;
}

// Pre-order of the whole tree and of the visible rows, by walking it.
void Walk(TOutlineNode *node, bool visible, std::vector<TOutlineNode *> &order, std::vector<TOutlineNode *> &rows) {
  // Visibility passes down only while every ancestor is expanded; the root always counts as
  // visible, so rows and order both start with it.
  order.push_back(node);
  if (visible) rows.push_back(node);
  for (TOutlineNode *child : node->Children())
    Walk(child, visible && node->Expanded(), order, rows);
}

// Counts the rows a node's expansion shows: each child counts 1 plus its own count. With A and A1
// expanded in ThreeLevels, A gives 1+1 for A1 and A1a plus 1 for A2, so 3.
int WalkedExpandCount(const TOutlineNode *node) {
  if (!node->Expanded()) return 0;
  int rows = 0;
  for (const TOutlineNode *child : node->Children())
    rows += 1 + WalkedExpandCount(child);
  return rows;
}

void ExpectConsistent(TObjectOutline &outline) {
  std::vector<TOutlineNode *> order, rows;
  Walk(outline.RootNode(), true, order, rows);
  // ItemCount leaves out the root, hence the added one; Index is the pre-order position, with the
  // root at 0.
  ASSERT_EQ(outline.ItemCount() + 1, static_cast<int>(order.size()));
  for (std::size_t i = 0; i < order.size(); ++i) {
    ASSERT_EQ(order[i]->Index(), static_cast<int>(i));
    if (i > 0) {
      // Items(0) raises "Invalid outline index", so the root is skipped here.
      ASSERT_EQ(outline.Items(static_cast<int>(i)), order[i]);
    }
    ASSERT_EQ(order[i]->ExpandCount(), WalkedExpandCount(order[i])) << i;
    // Every expanded node below the root must have an expanded parent.
    if (order[i]->Expanded() && order[i]->Parent()) {
      ASSERT_TRUE(order[i]->Parent()->Expanded());
    }
  }
  // RowCount leaves out the root's row as well.
  ASSERT_EQ(outline.RowCount(), static_cast<int>(rows.size()) - 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(outline.VisibleNode(outline.RootNode(), static_cast<int>(r)), rows[r]);
    ASSERT_EQ(rows[r]->Row(), static_cast<int>(r));
  }
}

TEST(OutlineModel, IndexesAndRowsFollowRandomChanges) {
  // The fixed seed keeps the 1500 steps the same on every run.
  std::mt19937 random(12);
  TObjectOutline outline(nullptr);
  std::vector<TOutlineNode *> nodes{outline.RootNode()};
  for (int step = 0; step < 1500; ++step) {
    const auto pick = [&] { return nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)]; };
    TOutlineNode *node = pick();
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
    case 0:
    case 1:
    case 2:
    case 3: {
      auto *child = new TMyNode(&outline);
      // The position runs from 0 to ChildCount inclusive, so appending at the end can be picked
      // too.
      outline.InsertChild(node, std::uniform_int_distribution<int>(0, node->ChildCount())(random), child);
      nodes.push_back(child);
      break;
    }
    case 4:
      // The root is never deleted, and only one delete in three goes ahead.
      if (node != outline.RootNode() && random() % 3 == 0) {
        std::vector<TOutlineNode *> gone, unused;
        // The node and everything below it leave the pool, so no later step picks a node from the
        // deleted subtree.
        Walk(node, false, gone, unused);
        std::erase_if(nodes, [&](TOutlineNode *n) { return std::find(gone.begin(), gone.end(), n) != gone.end(); });
        delete node;
      }
      break;
    case 5:
    case 6:
    case 7:
      // Expanding is tried only under a visible, expanded parent, the precondition whose breach
      // raises "Parent must be expanded".
      if (node->Parent() && node->Parent()->Row() >= 0 && node->Parent()->Expanded()) outline.SetExpanded(node, true);
      break;
    default:
      outline.SetExpanded(node, false);
    }
    // Checks every tenth step and each of the last 99 steps.
    if (step % 10 == 0 || step > 1400) ExpectConsistent(outline);
  }
}

// A 1 (A1 (A1a), A2), B
class ThreeLevels : public ::testing::Test {
protected:
  void SetUp() override {
    A = Add(Outline, Outline.RootNode(), "A");
    A1 = Add(Outline, A, "A1");
    A1a = Add(Outline, A1, "A1a");
    A2 = Add(Outline, A, "A2");
    B = Add(Outline, Outline.RootNode(), "B");
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    // RowNode counts from the first node below the root, so row 0 is A, while VisibleNode counts
    // the root as row 0.
    for (int r = 0; r < Outline.RowCount(); ++r)
      rows.push_back(Outline.RowNode(r)->Text);
    return rows;
  }
  TObjectOutline Outline{nullptr};
  TMyNode *A, *A1, *A1a, *A2, *B;
};

TEST_F(ThreeLevels, LookupErrors) {
  EXPECT_EQ(MessageOf([&] { Outline.Items(0); }), "Invalid outline index");
  EXPECT_EQ(MessageOf([&] { Outline.Items(Outline.ItemCount() + 1); }), "Outline index not found");
  // The last valid index is ItemCount itself, here B.
  EXPECT_EQ(Outline.Items(Outline.ItemCount()), B);
  // With nothing expanded the rows are the root, A and B, so row 3 is not found.
  EXPECT_EQ(MessageOf([&] { Outline.VisibleNode(Outline.RootNode(), 3); }), "Outline index not found");
  EXPECT_EQ(MessageOf([&] { Outline.SetExpanded(A1, true); }), "Parent must be expanded");
}

TEST_F(ThreeLevels, CollapsingHidesAndClearsTheDescendantsExpandedState) {
  Outline.FullExpand();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "A1", "A1a", "A2", "B"}));
  Outline.SetExpanded(A, false);
  // Collapsing A also clears A1's expanded state, so expanding A again shows A1 closed.
  EXPECT_FALSE(A1->Expanded());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B"}));
  Outline.SetExpanded(A, true);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "A1", "A2", "B"}));
}

TEST_F(ThreeLevels, ExpandToLevel) {
  // Level 2 shows A's children but not A1a, and -1 opens every level.
  Outline.ExpandToLevel(2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "A1", "A2", "B"}));
  Outline.ExpandToLevel(-1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "A1", "A1a", "A2", "B"}));
  Outline.FullCollapse();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ThreeLevels, ExpandAndCollapseEventsGetTheIndex) {
  std::vector<int> events;
  Outline.OnExpand = [&](int index) { events.push_back(index); };
  Outline.OnCollapse = [&](int index) { events.push_back(-index); };
  Outline.SetExpanded(A, true);
  Outline.SetExpanded(A1, true);
  Outline.SetExpanded(A, false);
  // A has index 1 and A1 index 2; collapsing A reports A alone, not the A1 that closes with it.
  EXPECT_EQ(events, (std::vector<int>{1, 2, -1}));
}

TEST_F(ThreeLevels, DestroyingTheCurrentNodeMakesTheGridRowsNodeCurrent) {
  Outline.FullExpand();
  Outline.SetCurrentNode(A2);
  EXPECT_EQ(Outline.SelectedItem(), A2->Index());
  delete A2;
  EXPECT_EQ(Outline.CurrentNode(), Outline.RootNode());
  // SetRow counts as RowNode does, so row 1 is A1 once A2 is gone.
  Outline.SetRow(1);
  EXPECT_EQ(Outline.SelectedItem(), A1->Index());
  // A hidden current node gives way to its nearest visible ancestor.
  Outline.SetCurrentNode(A1a);
  Outline.SetExpanded(A, false);
  EXPECT_EQ(Outline.SelectedItem(), A->Index());
  // A parent left without children is collapsed.
  delete A1a;
  EXPECT_FALSE(A1->Expanded());
}

TEST_F(ThreeLevels, AddingByIndexShowsItsErrorsAndGivesZero) {
  // The new node's index is returned: A3 goes after A2, the last child of A.
  EXPECT_EQ(Outline.AddChildText(A->Index(), "A3"), A2->Index() + 1);
  const int indexOfB = B->Index();
  EXPECT_EQ(Outline.InsertText(indexOfB, "before B"), indexOfB);
  // B's index is taken again, after the insertion before it.
  EXPECT_EQ(Outline.AddText(B->Index(), "after B"), B->Index() + 1);
  const int count = Outline.ItemCount();
  // Bad indexes are shown rather than raised, each such call returns 0, and nothing is added.
  testing::ExpectShown(
      [&] {
        EXPECT_EQ(Outline.AddText(0, "beside the root"), 0);
        EXPECT_EQ(Outline.AddChildText(99, "nowhere"), 0);
      },
      {"Invalid outline index", "Outline index not found"});
  EXPECT_EQ(Outline.ItemCount(), count);
}

TEST_F(ThreeLevels, TraversalSkipsAndStopsAndShowsErrors) {
  std::string seen;
  EXPECT_EQ(Outline.ForEach([&](TOutlineNode *node) {
    seen += node->Text + ",";
    // The root is visited first; A1's children are skipped and A2 stops the walk, so neither A1a
    // nor B is seen and the answer is fe_Stop.
    return node == A1 ? fe_SkipChildren : node == A2 ? fe_Stop : fe_Continue;
  }),
            fe_Stop);
  EXPECT_EQ(seen, " ,A,A1,A2,");
  testing::ExpectShown(
      [&] {
        EXPECT_EQ(Outline.ForEachBelow(A, [](TOutlineNode *) -> TForEachAnswer { throw Exception("broken"); }),
                  fe_Stop);
      },
      {"broken"});
  // EAbort also ends the walk with fe_Stop, here outside ExpectShown.
  EXPECT_EQ(Outline.ForEachBelow(A, [](TOutlineNode *) -> TForEachAnswer { throw EAbort(); }), fe_Stop);
}

TEST_F(ThreeLevels, AssignCopiesTheSubtree) {
  A->FontStyle = fsBold;
  A->Tag = 7;
  auto *copy = new TMyNode(&Outline);
  copy->Assign(*A);
  Outline.AddChild(B, copy);
  EXPECT_EQ(copy->Text, "A");
  EXPECT_EQ(copy->Tag, 7);
  EXPECT_EQ(copy->FontStyle, fsBold);
  ASSERT_EQ(copy->ChildCount(), 2);
  EXPECT_EQ(copy->Children()[0]->Children()[0]->Text, "A1a");
  // The five nodes plus the copied A, A1, A1a and A2 make 9.
  EXPECT_EQ(Outline.ItemCount(), 9);
  EXPECT_EQ(MessageOf([&] { copy->Assign(Outline.FileSourcer); }), "TOutlineNode.Assign: Source is not TOutlineNode");
}

TEST(OutlineNodes, CreateNodeReadsANodeObjectOrTakesTheText) {
  RegisterOutlineClasses();
  TObjectOutline outline(nullptr);
  // Text that is not a node object becomes a TMyNode carrying the text whole.
  std::unique_ptr<TOutlineNode> plain(outline.CreateNode("a few plain words"));
  EXPECT_EQ(plain->ClassName(), "TMyNode");
  EXPECT_EQ(plain->Text, "a few plain words");
  outline.Tag = 4;
  std::unique_ptr<TOutlineNode> read(outline.CreateNode("TJumpNode Text = 'Jump' CtxStr = 'ctx'"));
  ASSERT_EQ(read->ClassName(), "TJumpNode");
  EXPECT_EQ(read->Text, "Jump");
  EXPECT_EQ(static_cast<TJumpNode &>(*read).CtxStr, "ctx");
  // With the outline's Tag at 4, the read node gets Tag 5.
  EXPECT_EQ(read->Tag, 5);
  EXPECT_EQ(read->Outline(), &outline);
}

TEST(OutlineNodes, GetTextGivesTheInstallationLanguage) {
  TObjectOutline outline(nullptr);
  TMyNode *node = Add(outline, outline.RootNode(), "\"CZ=Slovník\",\"EN=Dictionary\"");
  InstallationLanguage() = "EN";
  INodeData &data = *node;
  // GetText gives the part for InstallationLanguage, while Text keeps the whole string; text
  // without parts comes back unchanged.
  EXPECT_EQ(data.GetText(), "Dictionary");
  EXPECT_EQ(node->Text, "\"CZ=Slovník\",\"EN=Dictionary\"");
  InstallationLanguage() = "CZ";
  EXPECT_EQ(data.GetText(), "Slovník");
  node->Text = "plain";
  EXPECT_EQ(data.GetText(), "plain");
}

} // namespace
} // namespace run
