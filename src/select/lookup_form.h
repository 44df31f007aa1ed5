// The base of forms that let the user pick something out of data a caller
// supplies and report the pick back through a callback. One run: ask the owner
// for the source data (code 1), let the subclass build its view, show the form
// modally, let the subclass report the result, and tidy up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/form.h"

namespace run {

class INodeData;
class TPersistent;

// The one record that passes between the form, its subclasses and the owner.
struct TEditEventRec {
  INodeData *Node = nullptr;
  std::string Text;
  bool Flag = false;
  TPersistent *SourceData = nullptr;
  std::uint8_t Code = 0;
  std::uint8_t Side = 0;
};

// The owner callback; it answers through the record (null for some codes). The
// owner's context is whatever the function holds.
using TEditEvent = std::function<void(std::uint8_t code, TEditEventRec *rec)>;

class TELookupForm : public ui::TForm {
public:
  TELookupForm();

  // 2 while the form is shown as a modal dialog.
  std::uint8_t Mode() const { return FMode; }
  // A changed mode sets the border: sizeable for 2, none otherwise; then ModeChanged.
  void SetMode(std::uint8_t mode);
  TPersistent *SourceData() const { return FSourceData; }

  // The modal run: Cancel raises the silent abort, any other result is reported
  // through EditAccept; EditClear runs on every way out. With answer the form is
  // not shown: answer acts on it in the user's place, and the run ends as with OK.
  void DoEdit(TEditEvent event, const std::function<void()> &answer = {});
  // "TELookupForm.DoEditStart: Missing Event" / "...: Missing SourceData" after
  // EditClear, so the form stays idle.
  void DoEditStart(TEditEvent event);

protected:
  virtual void EditStart() = 0;
  virtual void EditClear() = 0;
  virtual void EditAccept(ui::TModalResult result) = 0;
  virtual void ModeChanged() {}

  // Calls the owner; rec may be null.
  void CallOwner(std::uint8_t code, TEditEventRec *rec) { FEditEvent(code, rec); }
  void ForgetSourceData() { FSourceData = nullptr; }

private:
  std::uint8_t FMode = 0;
  TPersistent *FSourceData = nullptr;
  TEditEvent FEditEvent;
};

} // namespace run
