// The run driver and its progress window: loads a run configuration, lets the user
// choose the application, prepares the update, runs it with or without the window,
// and lets the files manager start the application.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/run_lock.h"
#include "install/files_manager.h"
#include "install/setup_callback.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/progress_bar.h"

namespace run {

// The private message that starts the update once the window is on screen.
constexpr unsigned WM_STARTSETUP = 19872;
// The private message that waits for another run once the window says so.
constexpr unsigned WM_WAITRUN = 19873;

class TMainSetupForm : public ui::TForm, public ISetupCallBack {
public:
  TMainSetupForm();
  ~TMainSetupForm() override;

  ui::TLabel *ProgressMsg;
  ui::TLabel *CopiedFName;
  ui::TProgressBar *ProgressBar;
  ui::TLabel *TotalLab;
  ui::TLabel *CopiedLab;

  std::string ConfigFileName;
  TSetupProgressTotals Totals;
  bool StartPosted = false;
  bool DryRun = false;          // prepare, print the plan, change nothing
  bool InstallFailed = false;   // the update in the window raised

  // One whole run of the configuration at path.
  void Run(const std::string &path, bool reloadChoice);
  // The loaded files manager, loading the configuration on first use.
  TFilesManager &FilesManager();
  void LoadConfiguration(bool reloadChoice);
  void ChooseApplication();
  // Whether the user must see the update: a media option, or more than 500000 bytes
  // from a local configuration, 5000 from a web location.
  bool NeedsWindow();
  // Whether path is local ("X:..."), not a web location ("http://..."); anything
  // else raises "TRunner.Local: Wrong Url ("%s")".
  static bool Local(const std::string &path);
  // Takes the installation's run lock; while another run holds it, the window says
  // so and waits. Every decision about the installation is taken after this.
  void LockInstallation();
  // text resolved with the configuration's installation language.
  std::string Lang(const std::string &text);

  void ShowProgressText(const std::string &msg, const std::string &fileName) override;
  TSetupProgressProc GetProgressProc() override;
  TSetupProgressTotals *GetProgressTotals() override { return &Totals; }
  TSetupStepProc GetStepProc() override;
  void SetProgressRange(std::int32_t min, std::int32_t max) override;
  void DirectXRestartNotice(const std::string &appDescr) override;

  void DoShow() override;
  void Dispatch(ui::TMessage &message) override;

private:
  bool Progress(std::int64_t position, TSetupProgressTotals *totals);
  void Step();

  std::unique_ptr<TFilesManager> FFilesManager;
  std::unique_ptr<TRunLock> FRunLock;
  bool FWaiting = false; // the window is shown while waiting for another run
};

enum class TRunOutcome { Done, Failed, Cancelled };

// Replaces the process's driver with a new one and runs path; every failure is shown
// with the standard error box (nothing for a silent abort) and logged. With dryRun
// the plan goes to standard output instead of the update.
TRunOutcome StartRun(const std::string &path, bool dryRun = false);

} // namespace run
