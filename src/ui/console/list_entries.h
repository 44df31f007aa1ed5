// The entries of the lists on a form as the console shows and selects them: a
// list box's items, or a draw grid's rows below the fixed ones (each row's cells
// painted on a text canvas). Entries are numbered from 1.
#pragma once

#include <string>

#include "ui/control.h"

namespace run::ui::console {

// Whether the control is a list the console numbers.
bool IsList(const TControl& control);
int EntryCount(TControl& list);
// The entry's text (ANSI); entry runs from 1.
std::string EntryText(TControl& list, int entry);
// The selected entry, 0 for none.
int SelectedEntry(const TControl& list);
// Selects the entry as a user's click does: the selection moves, then the list's
// OnClick runs.
void SelectEntry(TControl& list, int entry);
// Presses a key in the list (on its current entry); false when the list has no use for it.
bool SendListKey(TControl& list, char key);

} // namespace run::ui::console
