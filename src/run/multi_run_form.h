// The choice of the application to start when the medium offers several.
#pragma once

#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/form.h"
#include "ui/list_box.h"

namespace run {

// One application of the run configuration: the program to start (relative to the
// shared folder; empty: never offered or started), its argument and its name.
struct TViewerEntry {
  std::string Exe;
  std::string DataName;
  std::string Descr;
};

// The command line to start (empty: start nothing) and the application's name.
struct TRunChoice {
  std::string CmdLine;
  std::string Descr;
};

class TMultiRunForm : public ui::TForm {
public:
  TMultiRunForm();

  ui::TListBox* Apps;
  ui::TBitBtn* BitBtn1;
  ui::TBitBtn* BitBtn2;

  // When set, the application is chosen by its data name without asking.
  std::string PresetDataName;
  // Unattended: the form is never shown. Answer (a description or a data name) picks
  // the application; several applications and no answer fail naming the question.
  bool Unattended = false;
  std::string Answer;

  // The choice among the entries with a program: none gives "Software Update" and
  // no command, one is taken at once, several are offered in this form with the
  // first selected. Cancel raises EAbort; a preset data name that no entry has
  // raises "TMultiRunForm.AdjustInfo: Cannot find DataName "%s"".
  TRunChoice AdjustInfo(const std::vector<TViewerEntry>& viewers);

private:
  TRunChoice UnattendedChoice(const std::vector<TViewerEntry>& viewers) const;
};

// The one form of the process, created on first use.
TMultiRunForm& MultiRunForm();

} // namespace run
