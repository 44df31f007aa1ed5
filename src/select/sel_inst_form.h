// The dialog "Select components to install or upgrade": the components of a
// configuration's component outline start under "Available Components:", the user
// moves the wanted ones to "Selected Components:", and OK hands back the file
// paths that the selected components and their groups name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/string_list.h"
#include "outline/object_outline.h"
#include "select/oln_multi_selector.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/panel.h"

namespace run {

class TSelInstForm : public TEOlnMultiSelector {
public:
  TSelInstForm();

  ui::TPanel *Panel1 = nullptr;
  ui::TLabel *Label1 = nullptr;
  ui::TLabel *Label2 = nullptr;
  TObjectOutline *FromOln = nullptr;
  ui::TPanel *MiddlePanel = nullptr;
  ui::TFlatButton *MoveFrom = nullptr;
  ui::TFlatButton *MoveTo = nullptr;
  TObjectOutline *ToOln = nullptr;
  ui::TPanel *ModalPanel = nullptr;
  ui::TBitBtn *BitBtn1 = nullptr;
  ui::TBitBtn *BitBtn2 = nullptr;
  ui::TLabel *Label3 = nullptr;

  // Unattended: the components to select, each by the texts of its nodes from the
  // top joined by "\" (without regard to case, in the installation language). Set,
  // the dialog is never shown: each is moved to the selected side as by ">" and OK
  // is taken; none, or a path that names no component, fails naming it.
  std::optional<std::vector<std::string>> Answer;

  // Runs the dialog on the outline; after OK the list holds the chosen paths.
  // Cancel leaves through the silent abort with the list as it was.
  void Execute(TObjectOutline &outline, TStringList &result);

  ui::TControl *GetSideOutline(std::uint8_t side) override;
  void DoShow() override;
  void DoResize() override;
  void MoveFromClick();
  void MoveToClick();

private:
  void OwnerEvent(std::uint8_t code, TEditEventRec *rec);
  void SelectAnswered(const std::string &path);

  TObjectOutline *FComponentOutline = nullptr;
  TStringList *FResultList = nullptr;
};

// Fills the installation model's OnSelectComponents with the dialog: one shared
// instance, made on first use, answered by answer when given.
void RegisterSelectComponents(std::optional<std::vector<std::string>> answer = std::nullopt);

} // namespace run
