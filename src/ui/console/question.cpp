/*
 * Turns a form into a text question, and turns one answer line into clicks, selections and edit
 * text. QuestionText renders parts.Shown in order and ends with Prompt, which names only the
 * answers this form takes. ApplyAnswer builds its own TFormParts and tries, in this order, the "c"
 * answer, "=" edit text, and the caption of a button that cannot be clicked. Otherwise it parses
 * every word into a TAction before doing any of them, then runs the actions in order until one
 * sets the form's ModalResult, and finally clicks the default button when none counted as a click.
 */
#include "ui/console/question.h"

#include <sstream>
#include <variant>

#include "base/format.h"
#include "base/text.h"
#include "ui/console/list_entries.h"
#include "ui/console/status_line.h"
#include "ui/draw_grid.h"
#include "ui/list_box.h"

namespace run::ui::console {

namespace {

// Drops every '&', so "&Cancel" reads "Cancel"; answers are matched against this form of the
// caption.
std::string ButtonText(const TButtonControl& button) {
  std::string caption;
  for (const char c : button.Caption())
    if (c != '&') caption += c;
  return caption;
}

std::string ListText(TControl& list, const std::string& prefix) {
  const int count = EntryCount(list);
  if (count == 0) return "   (no entries)\n";
  const int selected = SelectedEntry(list);
  std::string text;
  for (int entry = 1; entry <= count; ++entry)
    text += (entry == selected ? " * " : "   ") + prefix + std::to_string(entry) + ". " + EntryText(list, entry) + "\n";
  return text;
}

// "c" clicks the Cancel button; without one it is the window's close box, where
// the form has one.
bool Closable(const TForm& form) { return (form.BorderIcons & biSystemMenu) != 0; }

std::string Prompt(const TForm& form, const TFormParts& parts) {
  std::string choices;
  const auto add = [&](const std::string& choice) { choices += (choices.empty() ? "" : ", ") + choice; };
  if (parts.Edit) add("new text, =text as typed, = to clear");
  if (parts.Lists.size() == 1) add("entry number");
  if (parts.Lists.size() > 1) add("list.entry number");
  // The expand hint appears once, if any of the listed grids takes row keys.
  for (const TControl* list : parts.Lists)
    if (const auto* grid = dynamic_cast<const TDrawGrid*>(list); grid && grid->HasRowKeys()) {
      add(parts.Lists.size() > 1 ? "list.entry+ or - = expand or collapse" : "entry+ or - = expand or collapse");
      break;
    }
  // Default and Cancel buttons have hints of their own, so "button" is added only when some other
  // reachable button exists.
  for (const TButtonControl* button : parts.Buttons)
    if (button != parts.DefaultButton && button != parts.CancelButton) {
      add("button");
      break;
    }
  if (parts.DefaultButton) add("Enter = " + ButtonText(*parts.DefaultButton));
  if (parts.CancelButton) add("c = " + ButtonText(*parts.CancelButton));
  else if (Closable(form)) add("c = Close");
  return "Answer (" + choices + "): ";
}

// The caption of a button of the form that cannot be clicked now (hidden or
// disabled), or empty.
std::string UnreachableButton(const TWinControl& container, const std::string& word) {
  // Unlike FormParts, this walks hidden and disabled containers too, so a caption found anywhere
  // in the form is reported.
  for (const auto& child : container.Controls()) {
    if (auto* button = dynamic_cast<const TButtonControl*>(child.get());
        button && !button->Reachable() && SameText(ButtonText(*button), word))
      return ButtonText(*button);
    if (auto* inner = dynamic_cast<const TWinControl*>(child.get()))
      if (std::string found = UnreachableButton(*inner, word); !found.empty()) return found;
  }
  return {};
}

// A number of at most 6 digits, or -1.
int Number(const std::string& text) {
  // Six digits keep the value below 1000000, so it cannot overflow int.
  if (text.empty() || text.size() > 6) return -1;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

struct TSelect {
  TControl* List;
  int Entry;
  char Key = 0;  // a key for the list after selecting: '+', '-' or '*'
};
using TAction = std::variant<TSelect, TButtonControl*>;

bool IsListKey(char c) { return c == '+' || c == '-' || c == '*'; }

// The action of one word, or an empty text with the reason in error.
bool ParseWord(const TFormParts& parts, std::string word, TAction& action, std::string& error) {
  // A one-character word keeps its sign: "1.2+" gives key '+' and word "1.2", while "+" alone
  // stays a word and is matched as a caption.
  const char key = word.size() > 1 && IsListKey(word.back()) ? word.back() : 0;
  if (key) word.pop_back();
  const std::size_t dot = word.find('.');
  // Without a dot the number counts for list 1. "2.3" gives list 2, entry 3; "x.3" or ".3" gives
  // -1, and the word is tried as a caption.
  const int listNumber = dot == std::string::npos ? 1 : Number(word.substr(0, dot));
  const int entry = Number(dot == std::string::npos ? word : word.substr(dot + 1));
  // "0" passes here and is refused below with "There is no entry 0".
  if (listNumber >= 1 && entry >= 0) {
    if (static_cast<std::size_t>(listNumber) > parts.Lists.size()) {
      error = Format("There is no list %d", listNumber);
      return false;
    }
    TControl* list = parts.Lists[static_cast<std::size_t>(listNumber - 1)];
    if (entry < 1 || entry > EntryCount(*list)) {
      error = Format("There is no entry %s", word);
      return false;
    }
    action = TSelect{list, entry, key};
    return true;
  }
  for (TButtonControl* button : parts.Buttons)
    if (SameText(ButtonText(*button), word)) {
      action = button;
      return true;
    }
  error = Format("Not an answer: %s", word);
  return false;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void ClickDefault(TForm& form) {
  // An answer that already set the ModalResult clicks nothing more. FormParts is read again
  // because earlier actions may have shown, hidden or enabled buttons.
  if (form.ModalResult() != mrNone) return;
  if (TBitBtn* button = FormParts(form).DefaultButton) button->Click();
}

} // namespace

std::string QuestionText(TForm& form, const TFormParts& parts) {
  std::string text = "\n== " + form.Caption() + " ==\n";
  int listNumber = 0;
  std::string buttons;
  for (TControl* control : parts.Shown) {
    if (auto* button = dynamic_cast<TButtonControl*>(control)) {
      // Unreachable buttons are left off the buttons line, while edits and lists are shown whether
      // reachable or not.
      if (control->Reachable()) buttons += (buttons.empty() ? "[" : " [") + ButtonText(*button) + "]";
    } else if (auto* edit = dynamic_cast<TEdit*>(control)) {
      text += "[" + edit->Text() + "]\n";
    } else if (IsList(*control)) {
      // Only reachable lists are counted, in the order FormParts put them in parts.Lists, so the
      // printed numbers are the ones ParseWord takes.
      const bool numbered = control->Reachable() && parts.Lists.size() > 1;
      text += ListText(*control, numbered ? Format("%d.", ++listNumber) : "");
    } else if (auto* bar = dynamic_cast<TProgressBar*>(control)) {
      text += BarText(*bar) + "\n";
    } else if (!control->Caption().empty()) {
      text += control->Caption() + "\n";
    }
  }
  if (!buttons.empty()) text += buttons + "\n";
  return text + Prompt(form, parts);
}

std::string ApplyAnswer(TForm& form, const std::string& line) {
  const TFormParts parts = FormParts(form);
  const std::string trimmed = Trimmed(line);
  // This test comes first, so on a form with a Cancel button or a close box the text "c" can reach
  // the edit only as "=c".
  if (SameText(trimmed, "c") && (parts.CancelButton || Closable(form))) {
    if (parts.CancelButton) parts.CancelButton->Click();
    else form.Close();
    return {};
  }
  // The raw line is used: "=  a " sets the text "  a " with its blanks, while a line that starts
  // with a blank is not an "=" answer.
  if (parts.Edit && !line.empty() && line[0] == '=') {
    parts.Edit->SetText(line.substr(1));
    ClickDefault(form);
    return {};
  }
  // The check runs before the words are parsed, so the caption of a disabled button is refused
  // with a reason instead of being taken as edit text.
  if (const std::string caption = UnreachableButton(form, trimmed); !caption.empty())
    return Format("%s cannot be clicked now", caption) + (parts.Edit ? Format("; =%s types it", trimmed) : "");
  std::vector<TAction> actions;
  std::istringstream words(trimmed);
  for (std::string word; words >> word;) {
    std::string error;
    // All words are parsed before any action runs, so a failed word leaves the form as it was. On
    // a form with an edit, the whole raw line then becomes the edit's text.
    if (ParseWord(parts, word, actions.emplace_back(), error)) continue;
    if (!parts.Edit) return error;
    // Not an answer: on a form with an edit the line is the new text.
    parts.Edit->SetText(line);
    ClickDefault(form);
    return {};
  }
  // A line that clicked no button confirms, unless it worked on rows (a key, or a
  // selection among several lists, as in moving between two trees).
  bool clicked = false;
  for (const TAction& action : actions) {
    // Once an action has closed the form, the remaining ones are dropped.
    if (form.ModalResult() != mrNone) break;
    if (const auto* select = std::get_if<TSelect>(&action)) {
      SelectEntry(*select->List, select->Entry);
      if (select->Key) SendListKey(*select->List, select->Key);
      // A plain selection in the only list still confirms, through the default button below.
      if (select->Key || parts.Lists.size() > 1) clicked = true;
    } else {
      std::get<TButtonControl*>(action)->Click();
      clicked = true;
    }
  }
  if (!clicked) ClickDefault(form);
  return {};
}

} // namespace run::ui::console
