/*
 * Runs the lookup form's edit cycle around the subclass hooks: a start that fetches the source
 * data from the owner, then a modal show or an answer callback, then the report and a guaranteed
 * clear.
 */
#include "select/lookup_form.h"

#include "base/exception.h"

namespace run {

TELookupForm::TELookupForm() {
  SetCaption("ELookupForm");
  SetBounds(104, 17, 0, 0);
  SetClientSize(688, 453);
}

void TELookupForm::SetMode(std::uint8_t mode) {
  // Setting the current mode again does nothing, so ModeChanged runs only on a real change.
  if (mode == FMode) return;
  FMode = mode;
  SetBorderStyle(mode == 2 ? ui::bsSizeable : ui::bsNone);
  ModeChanged();
}

void TELookupForm::DoEdit(TEditEvent event, const std::function<void()> &answer) {
  // The guard's destructor calls EditClear on every exit, including EAbort and exceptions thrown
  // by the subclass or the owner.
  struct TClear {
    TELookupForm &Form;
    ~TClear() { Form.EditClear(); }
  } clear{*this};
  SetMode(2);
  DoEditStart(std::move(event));
  ui::TModalResult result = ui::mrOk;
  if (answer)
    answer();
  else
    result = ShowModal();
  if (result == ui::mrCancel) throw EAbort();
  EditAccept(result);
}

void TELookupForm::DoEditStart(TEditEvent event) {
  EditClear();
  if (!event) throw Exception("TELookupForm.DoEditStart: Missing Event");
  FEditEvent = std::move(event);
  TEditEventRec rec;
  // Code 1 asks the owner for the source data; an owner that leaves SourceData null fails the
  // start below.
  CallOwner(1, &rec);
  FSourceData = rec.SourceData;
  if (!FSourceData) throw Exception("TELookupForm.DoEditStart: Missing SourceData");
  EditStart();
}

} // namespace run
