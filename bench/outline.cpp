// The outline's tree of 10,000 and 100,000 nodes (random shape, fan-out up to 12,
// depth up to 6): index lookups (Items), visible-row lookups (VisibleNode) over the
// fully expanded tree, and random expand/collapse toggles each followed by the
// lookup of a random row. Each reports the time per operation (and Items the mean
// level of the nodes found); the lookups also report x_walk, how many times slower the same lookups are by walking the
// tree in pre-order, as an outline without kept counts must. Lookups should grow like log n between the two sizes,
// toggles like the depth, the walk like n.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "outline/object_outline.h"
#include "outline/outline_fixture.h"

namespace run {
namespace {

struct TTree {
  std::unique_ptr<TObjectOutline> Outline = std::make_unique<TObjectOutline>(nullptr);
  std::vector<TOutlineNode *> Nodes;
};

TTree MakeTree(int count) {
  TTree tree;
  std::mt19937 random(2026);
  std::vector<TOutlineNode *> open{tree.Outline->RootNode()};
  tree.Outline->BeginUpdate();
  while (static_cast<int>(tree.Nodes.size()) < count) {
    TOutlineNode *parent = open[random() % open.size()];
    TMyNode *node = testing::AddNode(*tree.Outline, parent, "n");
    tree.Nodes.push_back(node);
    if (node->Level() < 6) open.push_back(node);
    if (parent->ChildCount() >= 12) std::erase(open, parent);
  }
  tree.Outline->EndUpdate();
  return tree;
}

// The node at pre-order index, found by walking: what every lookup costs without
// kept counts.
TOutlineNode *WalkToIndex(TOutlineNode *root, int index) {
  std::vector<TOutlineNode *> pending{root};
  for (int i = 0;; ++i) {
    TOutlineNode *node = pending.back();
    pending.pop_back();
    if (i == index) return node;
    for (auto it = node->Children().rbegin(); it != node->Children().rend(); ++it)
      pending.push_back(*it);
  }
}

// Seconds per call of lookup over the given indexes.
template <class F> double SecondsPerLookup(const std::vector<int> &indexes, F lookup) {
  const auto start = std::chrono::steady_clock::now();
  for (const int index : indexes)
    benchmark::DoNotOptimize(lookup(index));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(indexes.size());
}

void BM_Items(benchmark::State &state) {
  const TTree tree = MakeTree(static_cast<int>(state.range(0)));
  TObjectOutline &outline = *tree.Outline;
  std::mt19937 random(1);
  const int count = outline.ItemCount();
  for (auto _ : state)
    benchmark::DoNotOptimize(outline.Items(1 + static_cast<int>(random() % count)));
  state.SetItemsProcessed(state.iterations());
  std::vector<int> sample(200);
  for (int &index : sample)
    index = 1 + static_cast<int>(random() % count);
  state.counters["x_walk"] = SecondsPerLookup(sample, [&](int i) { return WalkToIndex(outline.RootNode(), i); }) /
                             SecondsPerLookup(sample, [&](int i) { return outline.Items(i); });
  // A lookup takes one binary search per level: the mean level of the nodes found.
  double levels = 0;
  for (const int index : sample)
    levels += outline.Items(index)->Level();
  state.counters["level"] = levels / static_cast<double>(sample.size());
}

void BM_VisibleRow(benchmark::State &state) {
  const TTree tree = MakeTree(static_cast<int>(state.range(0)));
  TObjectOutline &outline = *tree.Outline;
  outline.FullExpand();
  std::mt19937 random(1);
  const int rows = outline.RowCount();
  for (auto _ : state)
    benchmark::DoNotOptimize(outline.RowNode(static_cast<int>(random() % rows)));
  state.SetItemsProcessed(state.iterations());
  std::vector<int> sample(200);
  for (int &row : sample)
    row = static_cast<int>(random() % rows);
  // Fully expanded, row r is pre-order index r + 1.
  state.counters["x_walk"] = SecondsPerLookup(sample, [&](int r) { return WalkToIndex(outline.RootNode(), r + 1); }) /
                             SecondsPerLookup(sample, [&](int r) { return outline.RowNode(r); });
}

void BM_ToggleAndLookUp(benchmark::State &state) {
  const TTree tree = MakeTree(static_cast<int>(state.range(0)));
  TObjectOutline &outline = *tree.Outline;
  outline.FullExpand();
  std::mt19937 random(1);
  for (auto _ : state) {
    TOutlineNode *node = tree.Nodes[random() % tree.Nodes.size()];
    if (node->HasItems() && node->Parent()->Row() >= 0 && node->Parent()->Expanded())
      outline.SetExpanded(node, !node->Expanded());
    benchmark::DoNotOptimize(outline.RowNode(static_cast<int>(random() % std::max(outline.RowCount(), 1))));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Items)->Arg(10000)->Arg(100000);
BENCHMARK(BM_VisibleRow)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ToggleAndLookUp)->Arg(10000)->Arg(100000);

} // namespace
} // namespace run

BENCHMARK_MAIN();
