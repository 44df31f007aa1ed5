// A list of texts of which the user selects one. Each entry can carry a value of
// the caller's (an index, an id) that comes back with the selection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/control.h"

namespace run::ui {

class TListBox : public TControl {
public:
  int ItemHeight = 13;

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Item(int index) const { return FItems.at(static_cast<std::size_t>(index)).Text; }
  std::intptr_t ItemData(int index) const { return FItems.at(static_cast<std::size_t>(index)).Data; }
  // Returns the new entry's index.
  int AddItem(const std::string& text, std::intptr_t data = 0);
  // Removes every entry; nothing is selected afterwards.
  void Clear();

  // The selected entry, -1 for none; an index outside the entries selects none.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);

private:
  struct TItem {
    std::string Text;
    std::intptr_t Data;
  };
  std::vector<TItem> FItems;
  int FItemIndex = -1;
};

} // namespace run::ui
