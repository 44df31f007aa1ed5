/*
 * Stores new text as the caption; OnChange fires only on a real change.
 */
#include "ui/edit.h"

namespace run::ui {

void TEdit::SetText(const std::string& text) {
  if (text == Text()) return;
  SetCaption(text);
  if (OnChange) OnChange();
}

} // namespace run::ui
