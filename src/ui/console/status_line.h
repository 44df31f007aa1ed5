// The one line that stands for a window that asks nothing (the progress window):
// its shown labels and bars in order, two blanks apart, for example
// "Updating files ...  BOOK.DAT  [#####---------------]  Total: 900  Copied: 250".
#pragma once

#include <cstddef>
#include <string>

#include "ui/console/form_parts.h"
#include "ui/progress_bar.h"

namespace run::ui::console {

// "[" + BarCells cells, "#" for the part from Min to Position, "-" for the rest + "]".
constexpr int BarCells = 20;
std::string BarText(const TProgressBar& bar);

// When the line is longer than width characters, the longest texts are shortened
// from their start ("..." + their end), so that totals and the bar stay in view.
std::string StatusLine(const TFormParts& parts, std::size_t width);

// The window's message: the text of its first shown label, or empty.
std::string StatusMessage(const TFormParts& parts);

} // namespace run::ui::console
