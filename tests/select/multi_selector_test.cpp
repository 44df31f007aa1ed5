// The two-outline multi-selector: its invariants after random moves against a
// plain model, the report options, and the lookup form's run protocol.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "message_of.h"
#include "outline/outline_fixture.h"
#include "select/oln_multi_selector.h"
#include "ui/button.h"
#include "ui/console_fixture.h"

namespace run {
namespace {

using testing::AddNode;
using testing::MessageOf;

// A selector with its two outlines and an owner that names nodes by their text
// and records what it is told.
class TestSelector : public TEOlnMultiSelector {
public:
  // Both side outlines and an OK button are created as children of the selector; GetSideOutline
  // hands the outlines out by index.
  TestSelector() {
    for (TObjectOutline *&side : Sides)
      side = &Add<TObjectOutline>(nullptr);
    Add<ui::TBitBtn>(ui::bkOK);
  }
  // EditClear runs here too, before the members the override touches are gone.
  ~TestSelector() override { EditClear(); }
  ui::TControl *GetSideOutline(std::uint8_t side) override { return side < 2 ? Sides[side] : nullptr; }

  // The owner callback counts every code it gets. On 0 it flags nodes whose text is in
  // Preselected, on 1 it supplies the source outline as SourceData, on 2 it appends the reported
  // node's text, and on 4 it gives the node's text. Other codes are only counted.
  TEditEvent Owner(TObjectOutline *source) {
    return [this, source](std::uint8_t code, TEditEventRec *rec) {
      ++Codes[code];
      switch (code) {
      case 0:
        rec->Flag = Preselected.count(rec->Node->GetNode()->Text) > 0;
        break;
      case 1:
        rec->SourceData = source;
        break;
      case 2:
        Reported += rec->Node->GetText() + " ";
        break;
      case 4:
        rec->Text = rec->Node->GetText();
        break;
      }
    };
  }
  void Start(TObjectOutline &source) { DoEditStart(Owner(&source)); }
  void Accept() { EditAccept(ui::mrOk); }
  // The side's nodes in pre-order as "text/level".
  std::vector<std::string> Side(int side) {
    std::vector<std::string> rows;
    Sides[side]->ForEach([&](TOutlineNode *node) {
      if (node != Sides[side]->RootNode()) rows.push_back(node->Text + "/" + std::to_string(node->Level()));
      return fe_Continue;
    });
    return rows;
  }
  TOutlineNode *SideNode(int side, const std::string &text) {
    // Items are numbered from 1 to ItemCount; the first node with the text wins, so the tests keep
    // texts unique.
    for (int i = 1; i <= Sides[side]->ItemCount(); ++i)
      if (Sides[side]->Items(i)->Text == text) return Sides[side]->Items(i);
    return nullptr;
  }

  TObjectOutline *Sides[2];
  std::set<std::string> Preselected;
  std::map<int, int> Codes;
  std::string Reported;
  int Clears = 0;

protected:
  // Counts the clears so tests can check how often a run is cleared.
  void EditClear() override {
    ++Clears;
    TEOlnMultiSelector::EditClear();
  }
};

// What a side must show: the source order restricted to the leaves on the side,
// with their parent chains.
std::vector<std::string> Expected(TObjectOutline &source, const std::set<TOutlineNode *> &selected, int side) {
  std::vector<std::string> rows;
  std::function<bool(TOutlineNode *)> onSide = [&](TOutlineNode *node) {
    if (!node->HasItems()) return (selected.count(node) > 0) == (side == 1);
    for (TOutlineNode *child : node->Children())
      if (onSide(child)) return true;
    return false;
  };
  source.ForEach([&](TOutlineNode *node) {
    if (node == source.RootNode()) return fe_Continue;
    if (!onSide(node)) return fe_SkipChildren;
    rows.push_back(node->Text + "/" + std::to_string(node->Level()));
    return fe_Continue;
  });
  return rows;
}

TEST(MultiSelector, InvariantsHoldAfterRandomMoves) {
  // A fixed seed keeps the random tree and moves the same on every run.
  std::mt19937 random(7);
  TObjectOutline source(nullptr);
  std::vector<TOutlineNode *> nodes{source.RootNode()};
  for (int i = 0; i < 60; ++i) {
    TOutlineNode *parent = nodes[random() % nodes.size()];
    // Parents at level 4 are skipped, so the tree is at most four levels deep and some of the 60
    // tries add nothing.
    if (parent->Level() < 4) nodes.push_back(AddNode(source, parent, "n" + std::to_string(i)));
  }
  TestSelector selector;
  selector.Start(source);
  std::set<TOutlineNode *> selected;
  for (int step = 0; step < 300; ++step) {
    const std::uint8_t side = random() % 2;
    TObjectOutline &outline = *selector.SideOutline(side);
    if (outline.ItemCount() == 0) continue;
    TOutlineNode *sideNode = outline.Items(1 + static_cast<int>(random() % outline.ItemCount()));
    TOutlineNode *sourceNode = static_cast<TSideNode *>(sideNode)->TagObj->Node;
    // The model moves every leaf below the chosen node: from side 0 the leaves become selected,
    // from side 1 they become unselected.
    source.ForEachBelow(sourceNode, [&](TOutlineNode *node) {
      if (!node->HasItems()) side == 0 ? (void)selected.insert(node) : (void)selected.erase(node);
      return fe_Continue;
    });
    selector.MoveNode(side, sideNode);
    for (int s : {0, 1})
      ASSERT_EQ(selector.Side(s), Expected(source, selected, s)) << "step " << step;
    // A source node has a side node on a side exactly when that side shows a row with its text,
    // and that side node points back to the same tag record.
    for (TOutlineNode *node : nodes) {
      if (node == source.RootNode()) continue;
      const TTagObj &record = *selector.TagOf(node);
      for (int s : {0, 1}) {
        TSideNode *sideNode = record.SideNodes[s];
        ASSERT_EQ(sideNode != nullptr, selector.SideNode(s, node->Text) != nullptr);
        if (sideNode) {
          ASSERT_EQ(sideNode->TagObj, &record);
        }
      }
    }
  }
}

// G (L1, L2), H (M1), S
class SmallSource : public ::testing::Test {
protected:
  void SetUp() override {
    G = AddNode(Source, Source.RootNode(), "G");
    L1 = AddNode(Source, G, "L1");
    AddNode(Source, G, "L2");
    H = AddNode(Source, Source.RootNode(), "H");
    AddNode(Source, H, "M1");
    AddNode(Source, Source.RootNode(), "S");
  }
  TObjectOutline Source{nullptr};
  TOutlineNode *G, *L1, *H;
  TestSelector Selector;
};

// L2 is moved before L1, yet side 1 lists L1 first, in source order. Once both leaves are moved, G
// leaves side 0; moving L1 back puts G on both sides.
TEST_F(SmallSource, MovesKeepTheSourceOrderAndPruneEmptyGroups) {
  Selector.Start(Source);
  EXPECT_EQ(Selector.Side(1), std::vector<std::string>{});
  Selector.MoveNode(0, Selector.SideNode(0, "L2"));
  Selector.MoveNode(0, Selector.SideNode(0, "L1"));
  EXPECT_EQ(Selector.Side(1), (std::vector<std::string>{"G/1", "L1/2", "L2/2"}));
  EXPECT_EQ(Selector.Side(0), (std::vector<std::string>{"H/1", "M1/2", "S/1"}));
  Selector.MoveNode(1, Selector.SideNode(1, "L1"));
  EXPECT_EQ(Selector.Side(0), (std::vector<std::string>{"G/1", "L1/2", "H/1", "M1/2", "S/1"}));
  EXPECT_EQ(Selector.Side(1), (std::vector<std::string>{"G/1", "L2/2"}));
}

// With L1 and all of H chosen, the plain report lists leaves only. mso_ReportGroups adds the
// groups in source order, and mso_ReportTopmost reports H in place of its fully chosen leaves
// while L1 stands alone, since L2 keeps G partly unchosen.
TEST_F(SmallSource, TheReportFollowsTheOptions) {
  const struct {
    std::uint8_t Options;
    const char *Reported;
  } cases[] = {
      {0, "L1 M1 "},
      {mso_ReportGroups, "G L1 H M1 "},
      {mso_ReportTopmost, "L1 H "},
  };
  for (const auto &c : cases) {
    Selector.SelOptions = c.Options;
    Selector.Reported.clear();
    Selector.Start(Source);
    Selector.MoveNode(0, Selector.SideNode(0, "L1"));
    Selector.MoveNode(0, Selector.SideNode(0, "H"));
    Selector.Accept();
    EXPECT_EQ(Selector.Reported, c.Reported) << int(c.Options);
  }
}

// Preselecting H puts H and M1 on side 1 from the start. With mso_MoveLeavesOnly a request for
// group G moves nothing, while leaf L1 moves. The source's root is no side node, so MoveNode fails
// on the cast.
TEST_F(SmallSource, OwnerFlagsPlaceNodesAndMoveLeavesOnlyIgnoresGroups) {
  Selector.Preselected = {"H"};
  Selector.SelOptions = mso_MoveLeavesOnly;
  Selector.Start(Source);
  EXPECT_EQ(Selector.Side(1), (std::vector<std::string>{"H/1", "M1/2"}));
  Selector.RequestMove(0, Selector.SideNode(0, "G"));
  EXPECT_EQ(Selector.Side(0), (std::vector<std::string>{"G/1", "L1/2", "L2/2", "S/1"}));
  Selector.RequestMove(0, Selector.SideNode(0, "L1"));
  EXPECT_EQ(Selector.Side(0), (std::vector<std::string>{"G/1", "L2/2", "S/1"}));
  EXPECT_EQ(MessageOf([&] { Selector.MoveNode(0, Source.RootNode()); }), "Invalid class typecast");
}

// An empty source, once accepted, brings code 3 once and no code 2. A side opens expanded with 19
// leaves (20 rows) but collapsed to its group row with 20.
TEST(MultiSelector, AnEmptySourceReportsNothingAndLargeSidesStartCollapsed) {
  TestSelector selector;
  TObjectOutline empty(nullptr);
  selector.Start(empty);
  selector.Accept();
  EXPECT_EQ(selector.Codes[3], 1);
  EXPECT_EQ(selector.Codes[2], 0);
  EXPECT_EQ(selector.Side(0), std::vector<std::string>{});

  for (const int leaves : {19, 20}) {
    TObjectOutline source(nullptr);
    TOutlineNode *group = AddNode(source, source.RootNode(), "G");
    for (int i = 0; i < leaves; ++i)
      AddNode(source, group, "L" + std::to_string(i));
    selector.Start(source);
    EXPECT_EQ(selector.SideOutline(0)->ItemCount(), leaves + 1);
    EXPECT_EQ(selector.SideOutline(0)->RowCount(), leaves == 19 ? 20 : 1) << leaves;
  }
}

class LookupForm : public ui::testing::ConsoleTest {};

// Without an event, or with an owner that gives no SourceData, the run fails before the form is
// shown. With no input the run is cancelled with EAbort after two clears and no code 3; a blank
// line accepts, giving code 3, and SourceData is cleared afterwards.
TEST_F(LookupForm, ARunAsksForSourceDataAndClearsOnEveryWayOut) {
  Install("");
  TestSelector selector;
  TObjectOutline source(nullptr);
  EXPECT_EQ(MessageOf([&] { selector.DoEdit(nullptr); }), "TELookupForm.DoEditStart: Missing Event");
  EXPECT_EQ(MessageOf([&] { selector.DoEdit([](std::uint8_t, TEditEventRec *) {}); }),
            "TELookupForm.DoEditStart: Missing SourceData");
  EXPECT_EQ(Out.str(), ""); // never shown
  EXPECT_EQ(selector.Mode(), 2);
  EXPECT_EQ(selector.BorderStyle(), ui::bsSizeable);

  selector.Clears = 0;
  EXPECT_THROW(selector.DoEdit(selector.Owner(&source)), EAbort); // end of input cancels
  EXPECT_EQ(selector.Clears, 2);
  EXPECT_EQ(selector.Codes[3], 0);
  Install("\n");
  selector.DoEdit(selector.Owner(&source));
  EXPECT_EQ(selector.Codes[3], 1);
  EXPECT_EQ(selector.SourceData(), nullptr);
}

} // namespace
} // namespace run
