/*
 * Tests TIntegerList in sorted and unsorted form. MakeSorted turns a list sorted, with a
 * duplicates rule, before any value goes in. The tests then check the index Add returns, the
 * count, the order, IndexOf, SetItems and Delete.
 */
#include "base/integer_list.h"

#include <gtest/gtest.h>

#include "base/exception.h"

namespace run {
namespace {

// Duplicates and sorting are set before the first Add, so every value goes through the sorted
// insert; {9, 1, 5} ends as 1, 5, 9.
void MakeSorted(TIntegerList& list, std::initializer_list<std::int32_t> values, TDuplicates duplicates) {
  list.Duplicates = duplicates;
  list.SetSorted(true);
  for (auto v : values) list.Add(v);
}

TEST(IntegerList, SortedAddFollowsTheDuplicatesRule) {
  const struct {
    TDuplicates Rule;
    std::int32_t Value;
    // -1 marks the one case expected to raise instead of returning an index.
    int Index;  // -1: raises
    int Count;
  } cases[] = {
      {dupIgnore, 5, 1, 3}, {dupIgnore, 7, 2, 4},  {dupIgnore, -1, 0, 4},
      {dupAccept, 5, 1, 4}, {dupAccept, 10, 3, 4}, {dupError, 5, -1, 3},
  };
  // Each case starts from 1, 5, 9. Under dupIgnore, adding 5 returns the existing index 1 and the
  // count stays 3, while 7 lands at 2 and the count becomes 4. Under dupAccept a second 5 goes in
  // at index 1.
  for (const auto& c : cases) {
    TIntegerList list;
    MakeSorted(list, {9, 1, 5}, c.Rule);
    if (c.Index < 0) {
      try {
        list.Add(c.Value);
        FAIL();
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TIntegerList.Add: Duplicate item \"5\"");
      }
    } else {
      EXPECT_EQ(list.Add(c.Value), c.Index) << c.Value;
    }
    EXPECT_EQ(list.Count(), c.Count);
    EXPECT_TRUE(std::is_sorted(list.Values().begin(), list.Values().end()));
  }
}

TEST(IntegerList, SearchesSortedAndUnsortedLists) {
  TIntegerList sorted;
  // The minimum int32 is written as -2147483647 - 1 because 2147483648 does not fit an int; though
  // added last, it sorts to index 0.
  MakeSorted(sorted, {1, 5, 9, -2147483647 - 1}, dupIgnore);
  EXPECT_EQ(sorted.IndexOf(-2147483647 - 1), 0);
  EXPECT_EQ(sorted.IndexOf(9), 3);
  EXPECT_EQ(sorted.IndexOf(4), -1);
  // A sorted list refuses replacing a value in place; only the unsorted list below accepts
  // SetItems.
  EXPECT_THROW(sorted.SetItems(0, 3), Exception);

  TIntegerList plain;
  for (auto v : {4, 2, 4}) plain.Add(v);
  // Unsorted lookup returns the first of the two 4s.
  EXPECT_EQ(plain.IndexOf(4), 0);
  plain.SetItems(0, 8);
  // After SetItems the list is 8, 2, 4; deleting index 1 removes the 2.
  plain.Delete(1);
  EXPECT_EQ(plain.Values(), (std::vector<std::int32_t>{8, 4}));
  // Only two values remain, so index 2 is past the end; this raises std::out_of_range, not
  // Exception.
  EXPECT_THROW(plain.Delete(2), std::out_of_range);
}

} // namespace
} // namespace run
