/*
 * Builds the destination directory dialog in code and asks a path with it: AskPath puts the
 * description in the bold label, shows the form modally and reads the edit back, while
 * PathEdChange keeps the OK button in step with the edit.
 */
#include "run/ask_medium_id_form.h"

namespace run {

// Controls sit at fixed pixel bounds. OnChange is attached last, so setting the initial text
// "c:\OruData" does not run PathEdChange.
TAskMediumIdForm::TAskMediumIdForm() {
  SetCaption("Choose destination directory");
  SetBounds(347, 201, 340, 161);
  ProjectNameLab = &Add<ui::TLabel>();
  ProjectNameLab->SetBounds(8, 8, 313, 13);
  ProjectNameLab->Alignment = ui::taCenter;
  ProjectNameLab->AutoSize = false;
  ui::TFont bold = ProjectNameLab->Font();
  bold.Bold = true;
  ProjectNameLab->SetFont(bold);
  Label2 = &Add<ui::TLabel>();
  Label2->SetBounds(3, 31, 326, 13);
  Label2->Alignment = ui::taCenter;
  Label2->AutoSize = false;
  Label2->SetCaption("Please enter then directory where you would like to install then data.");
  PathEd = &Add<ui::TEdit>();
  PathEd->SetBounds(8, 64, 313, 21);
  PathEd->SetText("c:\\OruData");
  OkBtn = &Add<ui::TBitBtn>(ui::bkOK);
  OkBtn->SetBounds(247, 96, 75, 25);
  PathEd->OnChange = [this] { PathEdChange(); };
}

std::string TAskMediumIdForm::AskPath(const std::string& descr) {
  ProjectNameLab->SetCaption(descr);
  ShowModal();
  std::string path = PathEd->Text();
  // Example: "d:\data" becomes "d:\data\", while "d:\data\" and an empty text come back unchanged.
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path;
}

void TAskMediumIdForm::PathEdChange() { OkBtn->SetVisible(!PathEd->Text().empty()); }

TAskMediumIdForm& AskMediumIdForm() {
  static TAskMediumIdForm form;
  return form;
}

} // namespace run
