/*
 * Turns the configuration's viewer entries into one run choice. A preset data name wins, then the
 * unattended answer, and then the list box when more than one entry has a program. Entries without
 * a program are never offered. The single form is reused through MultiRunForm, so its preset and
 * answer settings hold for every later choice.
 */
#include "run/multi_run_form.h"

#include "base/exception.h"
#include "base/format.h"
#include "base/text.h"

namespace run {

namespace {
TRunChoice ChoiceOf(const TViewerEntry& viewer) { return {Format("%s %s", viewer.Exe, viewer.DataName), viewer.Descr}; }
} // namespace

TMultiRunForm::TMultiRunForm() {
  SetCaption("CD ROM with multiple ORU Applications:");
  SetBounds(353, 231, 321, 187);
  Apps = &Add<ui::TListBox>();
  Apps->SetBounds(16, 16, 281, 97);
  Apps->ItemHeight = 13;
  BitBtn1 = &Add<ui::TBitBtn>(ui::bkOK);
  BitBtn1->SetBounds(72, 120, 75, 25);
  BitBtn2 = &Add<ui::TBitBtn>(ui::bkCancel);
  BitBtn2->SetBounds(168, 120, 75, 25);
}

TRunChoice TMultiRunForm::AdjustInfo(const std::vector<TViewerEntry>& viewers) {
  if (!PresetDataName.empty()) {
    for (const TViewerEntry& viewer : viewers)
      if (!viewer.Exe.empty() && SameText(viewer.DataName, PresetDataName)) return ChoiceOf(viewer);
    throw Exception(Format("TMultiRunForm.AdjustInfo: Cannot find DataName \"%s\"", PresetDataName));
  }
  if (Unattended) return UnattendedChoice(viewers);
  Apps->Clear();
  for (std::size_t i = 0; i < viewers.size(); ++i)
    if (!viewers[i].Exe.empty()) Apps->AddItem(viewers[i].Descr, static_cast<std::intptr_t>(i));
  if (Apps->Count() == 0) return {"", "Software Update"};
  if (Apps->Count() > 1) {
    Apps->SetItemIndex(0);
    if (ShowModal() != ui::mrOk || Apps->ItemIndex() < 0) throw EAbort();
  }
  // With a single entry the form was not shown, so its only list entry is taken directly.
  const int entry = Apps->Count() == 1 ? 0 : Apps->ItemIndex();
  return ChoiceOf(viewers[static_cast<std::size_t>(Apps->ItemData(entry))]);
}

TRunChoice TMultiRunForm::UnattendedChoice(const std::vector<TViewerEntry>& viewers) const {
  std::vector<const TViewerEntry*> offered;
  for (const TViewerEntry& viewer : viewers)
    if (!viewer.Exe.empty()) offered.push_back(&viewer);
  if (!Answer.empty()) {
    for (const TViewerEntry* viewer : offered)
      if (SameText(viewer->Descr, Answer) || SameText(viewer->DataName, Answer)) return ChoiceOf(*viewer);
    throw Exception(Format("No application \"%s\" on this medium (answer application=)", Answer));
  }
  if (offered.empty()) return {"", "Software Update"};
  if (offered.size() > 1)
    throw Exception(Format("No answer for the question \"%s\" (application=)", Caption()));
  return ChoiceOf(*offered.front());
}

TMultiRunForm& MultiRunForm() {
  static TMultiRunForm form;
  return form;
}

} // namespace run
