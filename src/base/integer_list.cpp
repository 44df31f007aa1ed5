/*
 * Implements the integer list and its streaming. Sorted lists keep ascending order through the
 * binary search Find, which Add and IndexOf use, while unsorted lists append and search linearly.
 * TIntegerListStreaming, a friend, reads and writes the items as either the BinList or the
 * StringList property, chosen by SaveBinary, and both readers clear the list on a nil value.
 */
#include "base/integer_list.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"

namespace run {

const TEnumInfo& DuplicatesEnum() {
  static const TEnumInfo info{{"dupIgnore", "dupAccept", "dupError"}};
  return info;
}

struct TIntegerListStreaming {
  static void ReadBinList(TIntegerList& list, const TValueNode& value) {
    if (value.Type == TValueType::vaNil) return list.Clear();
    if (value.Type != TValueType::vaBinary || value.Str.size() < 4) detail::InvalidPropertyValue();
    std::uint32_t count;
    std::memcpy(&count, value.Str.data(), 4);  // little-endian on every host we build for
    // The block is a 4-byte count, then count 4-byte items, so its size must be exactly 4 + 4 *
    // count: three items take 16 bytes.
    if ((value.Str.size() - 4) / 4 != count || (value.Str.size() - 4) % 4 != 0) detail::InvalidPropertyValue();
    list.FItems.resize(count);
    if (count) std::memcpy(list.FItems.data(), value.Str.data() + 4, count * 4u);
  }
  static bool WriteBinList(const TIntegerList& list, TValueNode& value) {
    // Returning false writes nothing; with the opposite test in WriteStringList, a non-empty list
    // is stored in exactly one of the two forms and an empty list in neither.
    if (!list.SaveBinary || list.FItems.empty()) return false;
    const auto count = static_cast<std::uint32_t>(list.FItems.size());
    value.Type = TValueType::vaBinary;
    value.Str.resize(4 + count * 4u);
    std::memcpy(value.Str.data(), &count, 4);
    std::memcpy(value.Str.data() + 4, list.FItems.data(), count * 4u);
    return true;
  }
  static void ReadStringList(TIntegerList& list, const TValueNode& value) {
    if (value.Type == TValueType::vaNil) return list.Clear();
    if (value.Type != TValueType::vaList) detail::InvalidPropertyValue();
    std::vector<std::int32_t> items;
    for (const TValueNode& item : value.List) {
      std::int32_t v = 0;
      const char* end = item.Str.data() + item.Str.size();
      // Each element must be a non-empty string that is wholly a from_chars integer (optional "-",
      // then digits); items are gathered apart and assigned only after all are read.
      if (item.Type != TValueType::vaString || item.Str.empty() ||
          std::from_chars(item.Str.data(), end, v).ptr != end)
        detail::InvalidPropertyValue();
      items.push_back(v);
    }
    list.FItems = std::move(items);
  }
  static bool WriteStringList(const TIntegerList& list, TValueNode& value) {
    if (list.SaveBinary || list.FItems.empty()) return false;
    value.Type = TValueType::vaList;
    for (std::int32_t v : list.FItems) {
      TValueNode& item = value.List.emplace_back();
      item.Type = TValueType::vaString;
      item.Str = std::to_string(v);
    }
    return true;
  }
};

const TClassInfo& TIntegerList::StaticClass() {
  static const TClassInfo info = DeclareClass<TIntegerList, TPersistent>("TIntegerList", {
      Property("SaveBinary", &TIntegerList::SaveBinary).WithDefault(1).StoredIf([](const TPersistent& o) {
        return static_cast<const TIntegerList&>(o).Count() > 0;
      }),
      Property("Duplicates", &TIntegerList::Duplicates, DuplicatesEnum(), dupIgnore),
      CustomProperty<TIntegerList>("BinList", TIntegerListStreaming::ReadBinList, TIntegerListStreaming::WriteBinList),
      CustomProperty<TIntegerList>("StringList", TIntegerListStreaming::ReadStringList,
                                   TIntegerListStreaming::WriteStringList),
  });
  return info;
}

bool TIntegerList::Find(std::int32_t value, int& position) const {
  int low = 0;
  int high = Count() - 1;
  bool found = false;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (FItems[static_cast<std::size_t>(middle)] < value) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (FItems[static_cast<std::size_t>(middle)] == value) {
        found = true;
        // Outside dupAccept a match ends the search at once; with dupAccept it goes on left to the
        // first equal item. In [1,3,3,5], 3 gives position 1 either way, and 4 gives position 3,
        // not found.
        if (Duplicates != dupAccept) low = middle;
      }
    }
  }
  position = low;
  return found;
}

int TIntegerList::Add(std::int32_t value) {
  if (!FSorted) {
    FItems.push_back(value);
    return Count() - 1;
  }
  int position;
  // With dupAccept the new value goes before the equal ones; unsorted lists skip the duplicates
  // rule entirely.
  if (Find(value, position)) {
    if (Duplicates == dupIgnore) return position;
    if (Duplicates == dupError) throw Exception(Format("TIntegerList.Add: Duplicate item \"%d\"", value));
  }
  FItems.insert(FItems.begin() + position, value);
  return position;
}

int TIntegerList::IndexOf(std::int32_t value) const {
  if (FSorted) {
    int position;
    return Find(value, position) ? position : -1;
  }
  const auto it = std::find(FItems.begin(), FItems.end(), value);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TIntegerList::Delete(int index) {
  FItems.at(static_cast<std::size_t>(index));  // raises for an index out of range
  FItems.erase(FItems.begin() + index);
}

void TIntegerList::SetItems(int index, std::int32_t value) {
  if (FSorted) throw Exception("TIntegerList.SetItem: Cannot perform while sorted");
  FItems.at(static_cast<std::size_t>(index)) = value;
}

void TIntegerList::SetSorted(bool value) {
  // Sorting keeps existing duplicates whatever the Duplicates rule; switching off keeps the
  // current order.
  if (value && !FSorted) std::sort(FItems.begin(), FItems.end());
  FSorted = value;
}

void TIntegerList::Assign(const TPersistent& source) {
  if (const auto* other = dynamic_cast<const TIntegerList*>(&source)) {
    // Only the items are copied, not SaveBinary, Duplicates or sorting; a sorted target re-sorts
    // them, keeping any duplicates.
    FItems = other->FItems;
    if (FSorted) std::sort(FItems.begin(), FItems.end());
    return;
  }
  TPersistent::Assign(source);
}

} // namespace run
