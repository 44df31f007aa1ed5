/*
 * Keeps the entries and the selection; every change calls Changed, and a selection outside the
 * entries becomes -1.
 */
#include "ui/list_box.h"

namespace run::ui {

int TListBox::AddItem(const std::string& text, std::intptr_t data) {
  FItems.push_back(TItem{text, data});
  Changed();
  return Count() - 1;
}

void TListBox::Clear() {
  FItems.clear();
  FItemIndex = -1;
  Changed();
}

void TListBox::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < Count() ? index : -1;
  Changed();
}

} // namespace run::ui
