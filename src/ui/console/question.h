// A form that asks, as text: its caption, its shown controls in order (texts as
// lines, an edit as "[text]", lists as numbered entries with "*" before the
// selected one, a bar as "[###---]"), its buttons on one line, and a prompt that
// names the answers it takes. All texts ANSI; lines end in "\n", the prompt does not.
//
// The answers, one line each (ApplyAnswer):
//  - "c" (or "C") clicks the Cancel button, or closes the form through its close
//    box when it has no Cancel button; a form with neither takes no "c". End of
//    input does the same, and closes any form;
//  - a button's caption (case ignored) always means the button: it clicks it, or
//    is refused while the button is hidden or disabled;
//  - on a form with an edit, "=" followed by text makes that text the edit's text
//    exactly as typed ("=" alone clears it), so a text that is also an answer can
//    be given;
//  - otherwise the line holds words separated by blanks, done in order: a number
//    selects that entry of the first list ("2.3": entry 3 of the second list), a
//    button's caption (case ignored) clicks it; a number followed by "+", "-" or
//    "*" ("1.2+") selects the entry and presses that key in its list (a tree
//    expands, collapses or fully expands the row);
//  - an empty line, or one that clicked no button, then clicks the default button;
//    a line that pressed a key in a list, or selected an entry on a form with
//    several lists, does not.
#pragma once

#include <string>

#include "ui/console/form_parts.h"

namespace run::ui::console {

std::string QuestionText(TForm& form, const TFormParts& parts);

// Applies one answer line (ANSI, without its line end) to the shown form. Returns
// an empty text when the line was understood, else what was wrong with it; nothing
// of a line that was not understood is done.
std::string ApplyAnswer(TForm& form, const std::string& line);

} // namespace run::ui::console
