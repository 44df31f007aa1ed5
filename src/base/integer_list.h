// A streamable list of 32-bit integers, kept in order of adding or, when sorted, in
// ascending order with a duplicates rule.
#pragma once

#include <cstdint>
#include <vector>

#include "base/class_info.h"
#include "base/persistent.h"

namespace run {

enum TDuplicates { dupIgnore, dupAccept, dupError };
const TEnumInfo& DuplicatesEnum();

class TIntegerList : public TPersistent {
  RUN_CLASS(TIntegerList)
public:
  // Stored as binary data (`BinList`) rather than as text (`StringList`).
  bool SaveBinary = true;
  TDuplicates Duplicates = dupIgnore;

  // The index where value now stands. Sorted: an existing value is ignored
  // (dupIgnore), raises "TIntegerList.Add: Duplicate item "%d"" (dupError) or is
  // inserted again (dupAccept).
  int Add(std::int32_t value);
  int IndexOf(std::int32_t value) const;
  void Delete(int index);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  std::int32_t Items(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  // Raises "TIntegerList.SetItem: Cannot perform while sorted" when sorted.
  void SetItems(int index, std::int32_t value);
  bool Sorted() const { return FSorted; }
  // Switching sorting on sorts the values.
  void SetSorted(bool value);
  const std::vector<std::int32_t>& Values() const { return FItems; }
  void Assign(const TPersistent& source) override;

private:
  // Binary search: whether value is present, and the position where it is or belongs.
  bool Find(std::int32_t value, int& position) const;

  std::vector<std::int32_t> FItems;
  bool FSorted = false;
  friend struct TIntegerListStreaming;
};

} // namespace run
