/*
 * Drives one run of a configuration. Run loads the files manager from the configuration stream and
 * asks the multi-run form for the application. It then takes the shared run lock and lets the
 * files manager prepare the update. A dry run prints the plan, a small update runs at once, and
 * otherwise the modal window is shown. There DoShow posts WM_STARTSETUP, whose handler in Dispatch
 * runs the install. The form is also the files manager's setup callback and turns progress reports
 * into label and bar updates; StartRun maps failures and aborts to an outcome.
 */
#include "run/main_setup_form.h"

#include <cstdio>

#include "base/error_display.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/lang_string.h"
#include "base/shared_folder.h"
#include "base/text.h"
#include "base/text_scan.h"
#include "compress/packed_stream.h"
#include "datasrc/file_src.h"
#include "install/file_item.h"
#include "install/run_log.h"
#include "run/multi_run_form.h"
#include "ui/backend.h"
#include "ui/message_box.h"

namespace run {

namespace {
// Language-tagged texts; Lang picks the entry for the configuration's installation language.
const char *const UpdatingText = "\"CZ=Aktualizuji soubory ...\",\"EN=Updating files ...\"";
const char *const WaitingText = "\"CZ=\xC8" "ek\xE1m, a\x9E skon\xE8\xED jin\xE1 instalace ...\","
                                 "\"EN=Waiting for another installation to finish ...\"";
const char *const RunProgramText = "\"CZ=Spou\x9At\xEDm program...\",\"EN=Run program...\"";
const char *const TotalText = "\"CZ=Celkem\",\"EN=Total\"";
const char *const CopiedText = "\"CZ=Zkop\xEDrov\xE1no\",\"EN=Copied\"";
const char *const RestartText =
    "\"CZ=Microsoft DirectX Media byl pr\xE1v\xEC nainstalov\xE1n. P\xF8"
    "ed spu\x9At\xECn\xEDm '%s' je nezbytn\xE9 restartovat Windows.\",\"EN=Microsoft DirectX Media was just "
    "installed. Before using '%s', please restart Windows.\"";

ui::TLabel &FixedLabel(ui::TForm &form, int left, int top, int width, int height, ui::TAlignment alignment) {
  auto &label = form.Add<ui::TLabel>();
  label.SetBounds(left, top, width, height);
  label.AutoSize = false;
  label.Alignment = alignment;
  return label;
}

// The standard report of a failure, also written to the log.
void Report(const std::exception &error) {
  // An EAbort is logged as "cancelled" rather than with its text, but is still passed to
  // ShowException.
  RunLog(dynamic_cast<const EAbort *>(&error) ? std::string("cancelled") : ExceptionText(error.what()));
  ShowException(error);
}
} // namespace

TMainSetupForm::TMainSetupForm() {
  SetCaption("Installer");
  SetBounds(377, 186, 315, 151);
  Position = ui::poScreenCenter;
  BorderIcons = 0;
  ProgressMsg = &FixedLabel(*this, 6, 37, 300, 15, ui::taCenter);
  ProgressMsg->SetCaption("Updating files...");
  CopiedFName = &FixedLabel(*this, 7, 55, 306, 15, ui::taCenter);
  ProgressBar = &Add<ui::TProgressBar>();
  ProgressBar->SetBounds(18, 83, 279, 19);
  TotalLab = &FixedLabel(*this, 18, 111, 131, 15, ui::taLeftJustify);
  TotalLab->SetCaption("Total:");
  CopiedLab = &FixedLabel(*this, 157, 111, 140, 15, ui::taLeftJustify);
  CopiedLab->SetCaption("Copied:");
}

TMainSetupForm::~TMainSetupForm() = default;

std::string TMainSetupForm::Lang(const std::string &text) {
  return LowLangString(text, FFilesManager ? FFilesManager->RunData.InstallLang : std::string());
}

TFilesManager &TMainSetupForm::FilesManager() {
  LoadConfiguration(false);
  return *FFilesManager;
}

void TMainSetupForm::LoadConfiguration(bool reloadChoice) {
  // A loaded manager is kept, and only the application choice is redone when reloadChoice asks for
  // it.
  if (FFilesManager) {
    if (reloadChoice) ChooseApplication();
    return;
  }
  TVirtStream config(CreateStream(ConfigFileName, 0, {}));
  FFilesManager = TFilesManager::CreateFromStream(config, ConfigFileName);
  FFilesManager->DryRun = DryRun;
  RunLog(Format("configuration read: %s", ConfigFileName));
  ChooseApplication();
}

void TMainSetupForm::ChooseApplication() {
  std::vector<TViewerEntry> viewers;
  // The viewer items are copied into plain entries for the choice form, in collection order; the
  // chosen command line and name become the manager's start command and the application title.
  for (TCollectionItem *item : FFilesManager->Viewers.ItemList()) {
    const auto &viewer = static_cast<const TViewerItem &>(*item);
    viewers.push_back({viewer.Exe, viewer.DataName, viewer.Descr});
  }
  const TRunChoice choice = MultiRunForm().AdjustInfo(viewers);
  FFilesManager->StartCommand = choice.CmdLine;
  FFilesManager->StartDescr = choice.Descr;
  SetApplicationTitle(Format("%s (Setup)", choice.Descr));
  RunLog(Format("application: %s", choice.Descr));
}

bool TMainSetupForm::Local(const std::string &path) {
  if (IsLocalPath(path)) return true;
  if (IsWebPath(path)) return false;
  throw Exception(Format("TRunner.Local: Wrong Url (\"%s\")", path));
}

bool TMainSetupForm::NeedsWindow() {
  const TFilesManagerRunData &data = FilesManager().RunData;
  if (data.Has(ro_InstallDirectX) || data.Has(ro_InstallMediaPlayer)) return true;
  // For example, 6000 bytes from a web configuration need the window (over 5000), while the same
  // from a local one do not (the limit is 500000).
  return Totals.TotalBytes > (Local(ConfigFileName) ? 500000 : 5000);
}

void TMainSetupForm::Run(const std::string &path, bool reloadChoice) {
  // A different path, compared without case, drops any manager loaded before and forces a reload.
  if (!SameText(path, ConfigFileName)) FFilesManager.reset();
  ConfigFileName = path;
  RunConfigPath = path;
  Totals = {};
  // The files manager and the lock live for this run only, whatever happens in it.
  struct TRelease {
    std::unique_ptr<TFilesManager> &Manager;
    std::unique_ptr<TRunLock> &Lock;
    ~TRelease() {
      Manager.reset();
      Lock.reset();
    }
  } release{FFilesManager, FRunLock};
  LoadConfiguration(reloadChoice);
  // A dry run writes nothing, not even the lock file.
  if (!DryRun) LockInstallation();
  // The result is the byte total that NeedsWindow compares and Progress shows.
  Totals.TotalBytes = FFilesManager->PrepareInstall(this);
  if (DryRun) {
    std::fputs(FFilesManager->DryRunPlan().c_str(), stdout);
    return;
  }
  // Shown modally, the window starts the install itself through DoShow and Dispatch; Run returns
  // once it closes.
  if (NeedsWindow()) {
    ShowModal();
    return;
  }
  try {
    FFilesManager->RunInstall(this);
  } catch (...) {
    InstallFailed = true; // an abort in the middle of the update is a failure, not a cancel
    throw;
  }
}

void TMainSetupForm::LockInstallation() {
  FRunLock = std::make_unique<TRunLock>(SharedDirectory() + "run.lock");
  if (FRunLock->Held()) return;
  // FWaiting makes DoShow post WM_WAITRUN instead of starting the update; TWaited clears it
  // however ShowModal ends.
  FWaiting = true;
  ProgressMsg->SetCaption(Lang(WaitingText));
  struct TWaited {
    bool &Waiting;
    ~TWaited() { Waiting = false; }
  } waited{FWaiting};
  ShowModal();
  if (!FRunLock->Held()) throw EAbort(); // the window was closed while waiting
}

void TMainSetupForm::DoShow() {
  if (FWaiting) {
    PostMessage(WM_WAITRUN);
    return;
  }
  ProgressMsg->SetCaption(Lang(UpdatingText));
  // StartPosted keeps a later showing of this form from posting the start message a second time.
  if (StartPosted) return;
  StartPosted = true;
  PostMessage(WM_STARTSETUP);
}

void TMainSetupForm::Dispatch(ui::TMessage &message) {
  if (message.Msg == WM_WAITRUN) {
    // Waits for the lock while pumping messages so the window stays responsive, then closes the
    // modal wait; LockInstallation checks Held afterwards.
    FRunLock->Wait([] { ui::ProcessMessages(); });
    SetModalResult(ui::mrOk);
    return;
  }
  if (message.Msg != WM_STARTSETUP) return;
  // Install failures are caught, shown and logged here, and the window closes either way;
  // InstallFailed carries the failure out to StartRun.
  try {
    FFilesManager->RunInstall(this);
  } catch (const std::exception &error) {
    SetModalResult(ui::mrOk);
    InstallFailed = true;
    Report(error);
    return;
  }
  SetModalResult(ui::mrOk);
}

void TMainSetupForm::ShowProgressText(const std::string &msg, const std::string &fileName) {
  ProgressMsg->SetCaption(Lang(msg));
  ProgressMsg->Repaint();
  CopiedFName->SetCaption(Lang(fileName));
  CopiedFName->Repaint();
}

TSetupProgressProc TMainSetupForm::GetProgressProc() {
  return
      [this](std::int64_t position, std::int64_t, TSetupProgressTotals *totals) { return Progress(position, totals); };
}

bool TMainSetupForm::Progress(std::int64_t position, TSetupProgressTotals *totals) {
  // Without totals nothing is shown. Position -2 announces the program start, and -1 ends a file
  // by adding its bytes to DoneBytes; any other value is the current file's progress.
  if (!totals) return true;
  if (position == -2) {
    ProgressMsg->SetCaption(Lang(RunProgramText));
    return true;
  }
  if (position == -1) {
    totals->DoneBytes += totals->CurrentBytes;
    return true;
  }
  totals->CurrentBytes = position;
  // For example, DoneBytes 40000 and position 2500 give 42500 copied, shown on the bar as 42 of
  // TotalBytes/1000.
  const std::int64_t copied = totals->DoneBytes + totals->CurrentBytes;
  ProgressBar->SetMax(static_cast<int>(totals->TotalBytes / 1000));
  TotalLab->SetCaption(Format("%s: %d", Lang(TotalText), totals->TotalBytes));
  CopiedLab->SetCaption(Format("%s: %d", Lang(CopiedText), copied));
  ProgressBar->SetPosition(static_cast<int>(copied / 1000));
  TotalLab->Repaint();
  CopiedLab->Repaint();
  ProgressBar->Repaint();
  ui::ProcessMessages();
  return true;
}

TSetupStepProc TMainSetupForm::GetStepProc() {
  return [this](std::int32_t) { Step(); };
}

// The position climbs by one and wraps to 1 on reaching Max: with Max 100 it runs from 1 to 99,
// then starts again.
void TMainSetupForm::Step() {
  // An endless busy bar while an outside setup program runs.
  ProgressBar->SetPosition(ProgressBar->Position() + 1 < ProgressBar->Max() ? ProgressBar->Position() + 1 : 1);
}

void TMainSetupForm::SetProgressRange(std::int32_t min, std::int32_t max) {
  ProgressBar->SetMax(max);
  ProgressBar->SetMin(min);
}

void TMainSetupForm::DirectXRestartNotice(const std::string &appDescr) {
  // Filled by replacing, not by printf: a text without the language's entry holds "%s" twice.
  ui::MessageDlg(ReplaceAllText(Lang(RestartText), "%s", appDescr), ui::mtInformation);
}

TRunOutcome StartRun(const std::string &path, bool dryRun) {
  // The static form outlives StartRun; reset destroys the previous driver before the new one is
  // built.
  static std::unique_ptr<TMainSetupForm> form;
  form.reset();
  form = std::make_unique<TMainSetupForm>();
  form->DryRun = dryRun;
  try {
    form->Run(path, false);
  } catch (const EAbort &error) {
    Report(error);
    // An abort after the update started (InstallFailed) counts as Failed; an abort before it, such
    // as a closed wait window or a cancelled choice, is Cancelled.
    return form->InstallFailed ? TRunOutcome::Failed : TRunOutcome::Cancelled;
  } catch (const std::exception &error) {
    Report(error);
    return TRunOutcome::Failed;
  }
  // A failure caught in the window leaves no exception behind, so InstallFailed decides between
  // Failed and Done.
  return form->InstallFailed ? TRunOutcome::Failed : TRunOutcome::Done;
}

} // namespace run
