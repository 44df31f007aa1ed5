#include "media/media_viewer_value.h"

#include <functional>

#include "base/properties.h"
#include "base/text.h"
#include "install/files_manager.h"
#include "media/com_instance.h"
#include "media/detect_dx_media.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "ui/form.h"

namespace run {

namespace {

const char *const SetupText =
    "\"CZ=Instaluji DirectX Media firmy Microsoft ...\",\"EN=Installing Microsoft DirectX Media ...\"";
const char *const WaitText = "\"CZ=... to m\xF9\x9E"
                             "e trvat i n\xECkolik minut!\",\"EN=... it can take several minutes!\"";

// The Media Player ActiveX control (TNetShowPlayer).
const char *const MediaPlayerClass = "{22D6F312-B0F6-11D0-94AB-0080C74C7E95}";

// A key that cannot be opened is skipped: the setup runs all the same.
void WriteMachineString(const std::string &subKey, const std::string &name, const std::string &value) {
  platform::RegKey key = 0;
  if (platform::RegistryCreateKey(platform::RootKey::LocalMachine, subKey, key) != 0) return;
  platform::RegistrySetString(key, name, value);
  platform::RegistryCloseKey(key);
}

} // namespace

const TClassInfo &TMediaViewerValue::StaticClass() {
  static const TClassInfo info = DeclareClass<TMediaViewerValue, TDatumValue>(
      "TMediaViewerValue", {
                               Property("Version", &TMediaViewerValue::Version),
                               Property("Ver1", &TMediaViewerValue::Ver1),
                               Property("Ver2", &TMediaViewerValue::Ver2),
                               Property("RegisterDLL", &TMediaViewerValue::RegisterDLL),
                           });
  return info;
}

bool TMediaViewerValue::IsMediaPlayerSetup() const {
  return LowerCase(GetItemPath(TItemPathKind::TargetFile)).find("mpfull") != std::string::npos;
}

bool TMediaViewerValue::MPlayerInstalled() { return TComInstance(MediaPlayerClass, IUnknownId).Created(); }

void TMediaViewerValue::AdjustIsInstall() {
  TDatumValue::AdjustIsInstall();
  // Without a sound driver DirectX Media counts as present: nothing could use it.
  Installed = IsMediaPlayerSetup() ? MPlayerInstalled() : !DirectXMediaMissing();
  if (!Installed) return;
  if (TFilesManager *manager = FilesManager()) manager->RunData.Options &= ~RunOptionBit(ro_InstallDirectX);
  Decide(false, "runtime present");
}

void TMediaViewerValue::DoUserInstall(int phase) {
  if (phase != 2) return TDatumValue::DoUserInstall(phase);
  TFilesManager *manager = FilesManager();
  if (Installed || !manager || !manager->RunData.Has(ro_InstallMediaPlayer)) return;
  // The window behind the callback is the progress window; the vendor's setup
  // brings its own, so ours steps aside and stays hidden.
  if (auto *window = dynamic_cast<ui::TForm *>(manager->Window); window && window->Visible()) window->SetVisible(false);
  if (IsMediaPlayerSetup())
    InstallMediaPlayer();
  else
    InstallDirectXMedia();
  // A setup that failed or could not start is not told apart: the restart is asked for.
  manager->RestartNeeded = true;
}

void TMediaViewerValue::InstallMediaPlayer() {
  WriteMachineString("Software\\Microsoft\\MediaPlayer\\Setup", "URLAtCompletion", "No");
  WriteMachineString("Software\\Microsoft\\MediaPlayer\\DependentComponents", "ORU Talkwise", "");
  RunSetup(GetItemPath(TItemPathKind::TargetFile));
}

void TMediaViewerValue::InstallDirectXMedia() {
  RunSetup(LowerCase(GetItemPath(TItemPathKind::TargetFile)) + " -NQ -id:oru_software");
}

void TMediaViewerValue::RunSetup(const std::string &exe) {
  ISetupCallBack *window = FilesManager()->Window;
  std::function<void()> step;
  if (window) {
    window->ShowProgressText(SetupText, WaitText);
    window->SetProgressRange(0, 100);
    if (TSetupStepProc proc = window->GetStepProc()) step = [proc] { proc(0); };
  }
  // The exit code says nothing the run could act on.
  platform::RunAndWait(exe, "", step);
}

} // namespace run
