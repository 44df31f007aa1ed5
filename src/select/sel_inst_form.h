// The dialog "Select components to install or upgrade": the components of a
// configuration's component outline start under "Available Components:", the user
// moves the wanted ones to "Selected Components:", and OK hands back the file
// paths that the selected components and their groups name.
#pragma once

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

  TObjectOutline *FComponentOutline = nullptr;
  TStringList *FResultList = nullptr;
};

// Fills the installation model's OnSelectComponents with the dialog: one shared
// instance, made on first use.
void RegisterSelectComponents();

} // namespace run
