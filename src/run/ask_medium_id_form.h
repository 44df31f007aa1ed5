// The question for the directory that an installation's data goes to.
#pragma once

#include <string>

#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"

namespace run {

class TAskMediumIdForm : public ui::TForm {
public:
  TAskMediumIdForm();

  ui::TLabel* ProjectNameLab;
  ui::TLabel* Label2;
  ui::TEdit* PathEd;
  ui::TBitBtn* OkBtn;

  // Shows descr (as given) above the edit and returns the edit's text, whatever
  // the dialog's result, with a "\" appended when it is not empty and lacks one.
  // The edit keeps its text from one question to the next.
  std::string AskPath(const std::string& descr);
  // The OK button is there exactly while the edit is not empty.
  void PathEdChange();
};

// The one form of the process, created on first use.
TAskMediumIdForm& AskMediumIdForm();

} // namespace run
