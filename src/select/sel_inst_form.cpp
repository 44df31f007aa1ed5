/*
 * Builds the component selection dialog and connects it to the install hook. The form supplies the
 * selector's two outlines, with available components on the left and selected ones on the right,
 * along with the move buttons. It answers the selector's owner codes from the component outline it
 * is given, and collects the file lines of every reported component into the result list without
 * duplicates. RegisterSelectComponents installs a callback that reuses one static form; with
 * answers set, the selection follows component paths instead of the dialog.
 */
#include "select/sel_inst_form.h"

#include <algorithm>

#include "base/format.h"
#include "base/text.h"
#include "install/hooks.h"
#include "outline/sel_inst_node.h"

namespace run {

namespace {

// Both outlines get the same single-column look; only the hint differs.
void SetUpOutline(TObjectOutline &outline, const char *hint) {
  outline.SetColCount(1);
  outline.SetDefaultColWidth(16);
  outline.DefaultRowHeight = 13;
  outline.DefaultDrawing = false;
  outline.SetFixedRows(0);
  outline.SetFixedCols(0);
  outline.Options = 0;
  outline.OutlineStyles = 0;
  outline.ShowHint = true;
  outline.Hint = hint;
}

ui::TFlatButton &MoveButton(ui::TPanel &panel, const char *caption, int top) {
  ui::TFlatButton &button = panel.Add<ui::TFlatButton>();
  button.SetBounds(8, top, 23, 22);
  button.SetCaption(caption);
  ui::TFont font;
  font.Name = "Arial";
  font.Bold = true;
  font.SetHeight(16);
  font.Charset = ui::EASTEUROPE_CHARSET;
  button.SetFont(font);
  return button;
}

} // namespace

TSelInstForm::TSelInstForm() {
  SetCaption("Select components to install or upgrade");
  SetBorderStyle(ui::bsDialog);
  SetBounds(326, 168, Width(), Height());
  SetClientSize(520, 331);

  Panel1 = &Add<ui::TPanel>();
  Panel1->SetBevelOuter(ui::bvNone);
  Panel1->SetBounds(0, 0, 520, 19);
  Panel1->SetAlign(ui::alTop);
  Label1 = &Panel1->Add<ui::TLabel>();
  Label1->SetBounds(5, 3, 0, 13);
  Label1->SetCaption("Available Components:");
  Label2 = &Panel1->Add<ui::TLabel>();
  Label2->SetBounds(276, 3, 0, 13);
  Label2->SetCaption("Selected Components:");

  FromOln = &Add<TObjectOutline>(nullptr);
  SetUpOutline(*FromOln, "Click on component to select it");
  FromOln->SetBounds(0, 19, 235, 275);
  FromOln->SetAlign(ui::alLeft);

  MiddlePanel = &Add<ui::TPanel>();
  MiddlePanel->SetBevelOuter(ui::bvNone);
  MiddlePanel->SetBounds(235, 19, 38, 275);
  MiddlePanel->SetAlign(ui::alLeft);
  // The two move buttons call RequestMove on their own side's selected item.
  MoveFrom = &MoveButton(*MiddlePanel, ">", 1);
  MoveFrom->OnClick = [this] { MoveFromClick(); };
  MoveTo = &MoveButton(*MiddlePanel, "<", 26);
  MoveTo->OnClick = [this] { MoveToClick(); };

  ToOln = &Add<TObjectOutline>(nullptr);
  SetUpOutline(*ToOln, "Click on component to deselect it");
  ToOln->SetBounds(273, 19, 247, 275);
  ToOln->SetAlign(ui::alClient);

  ModalPanel = &Add<ui::TPanel>();
  ModalPanel->SetBevelOuter(ui::bvNone);
  ModalPanel->SetBounds(0, 294, 520, 37);
  ModalPanel->SetAlign(ui::alBottom);
  BitBtn1 = &ModalPanel->Add<ui::TBitBtn>(ui::bkOK);
  BitBtn1->SetBounds(8, 8, 75, 25);
  BitBtn2 = &ModalPanel->Add<ui::TBitBtn>(ui::bkCancel);
  BitBtn2->SetBounds(88, 8, 75, 25);
  Label3 = &ModalPanel->Add<ui::TLabel>();
  Label3->AutoSize = false;
  Label3->WordWrap = true;
  Label3->SetBounds(192, 5, 314, 28);
  Label3->SetCaption("Using \">\" or \"<\" buttons select the components, which will be installed on your hard disk.");

  // Groups are reported too, so a group with any component on the selected side adds its own file
  // list as well.
  SelOptions = mso_ReportGroups;
}

void TSelInstForm::Execute(TObjectOutline &outline, TStringList &result) {
  // The outline and the result list are kept for OwnerEvent to use during the run.
  FComponentOutline = &outline;
  FResultList = &result;
  const auto event = [this](std::uint8_t code, TEditEventRec *rec) { OwnerEvent(code, rec); };
  if (!Answer) return DoEdit(event);
  // An empty answer list is an error rather than a selection of nothing.
  if (Answer->empty()) throw Exception(Format("No answer for the question \"%s\" (component=)", Caption()));
  DoEdit(event, [this] {
    for (const std::string &path : *Answer)
      SelectAnswered(path);
  });
}

void TSelInstForm::SelectAnswered(const std::string &path) {
  TOutlineNode *node = FComponentOutline->RootNode();
  // Follows the path one backslash-separated part at a time from the root, matching children by
  // text without regard to case; when several children match, the last one wins. Example:
  // "Tools\Viewer" finds the root's child "Tools", then that node's child "Viewer".
  for (std::size_t start = 0; node && start <= path.size();) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    const std::string text = path.substr(start, end - start);
    TOutlineNode *found = nullptr;
    for (TOutlineNode *child : node->Children())
      if (auto *component = dynamic_cast<TMyNode *>(child); component && SameText(component->GetText(), text))
        found = child;
    node = found;
    start = end + 1;
  }
  if (!node) throw Exception(Format("No component \"%s\" in the question \"%s\" (component=)", path, Caption()));
  // Only a component still on the available side is moved. One already selected, for example
  // through an earlier group path, stays where it is.
  if (TSideNode *available = TagOf(node)->SideNodes[0]) RequestMove(0, available);
}

void TSelInstForm::OwnerEvent(std::uint8_t code, TEditEventRec *rec) {
  switch (code) {
  case 1:
    rec->SourceData = FComponentOutline;
    break;
  case 2:
    // Only TSelInstNode components carry file lines. A line already in the list is skipped, so
    // files shared by several components appear once.
    if (auto *component = dynamic_cast<TSelInstNode *>(rec->Node->GetNode()))
      for (const std::string &line : component->FileList.Lines)
        if (FResultList->IndexOf(line) < 0) FResultList->Add(line);
    break;
  case 3:
    // Code 3 comes before any report, so the list holds only this run's selection.
    FResultList->Clear();
    break;
  case 4:
    rec->Text = rec->Node->GetText();
    break;
  default:
    break; // 0: no component starts selected
  }
}

ui::TControl *TSelInstForm::GetSideOutline(std::uint8_t side) {
  switch (side) {
  case 0:
    return FromOln;
  case 1:
    return ToOln;
  default:
    return nullptr;
  }
}

void TSelInstForm::DoShow() { FromOln->ExpandToLevel(2); }

void TSelInstForm::DoResize() {
  // Splits the width left by the middle panel evenly; the selected outline fills the rest as
  // alClient. Example: 520 minus 38 gives 241. The check skips resizes that happen before the
  // constructor creates the panel.
  if (MiddlePanel) FromOln->SetWidth((ClientWidth() - MiddlePanel->Width()) / 2);
}

void TSelInstForm::MoveFromClick() {
  const int index = FromOln->SelectedItem();
  // An index of 0 or below is treated as no choice.
  if (index <= 0) throw Exception("Choose available component first!");
  RequestMove(0, FromOln->Items(index));
}

void TSelInstForm::MoveToClick() {
  const int index = ToOln->SelectedItem();
  if (index <= 0) throw Exception("Choose selected component first!");
  RequestMove(1, ToOln->Items(index));
}

void RegisterSelectComponents(std::optional<std::vector<std::string>> answer) {
  OnSelectComponents = [answer = std::move(answer)](TObjectOutline &outline, TStringList &result) {
    static TSelInstForm form;
    // One form serves every call, so Answer is set again on each call; a registration without
    // answers resets it to empty.
    form.Answer = answer;
    form.Execute(outline, result);
  };
}

} // namespace run
