// The setup program of a media runtime (DirectX Media or the Media Player) carried as
// a dated file: copied like one, and run in the last install phase when the runtime
// is missing and the run options allow it; the run then ends with a restart notice.
#pragma once

#include <cstdint>
#include <string>

#include "install/datum_value.h"

namespace run {

class TMediaViewerValue : public TDatumValue {
  RUN_CLASS(TMediaViewerValue)
public:
  using TDatumValue::TDatumValue;

  // Stored with the configuration; nothing here reads them.
  std::string Version;
  std::int32_t Ver1 = 0;
  std::int32_t Ver2 = 0;
  bool RegisterDLL = false;

  bool Installed = false; // the runtime was found present

  // The Media Player's setup has "mpfull" in its lower-cased target path; any other
  // is the DirectX Media setup.
  bool IsMediaPlayerSetup() const;
  // The time rule, then the machine's test; a present runtime takes ro_InstallDirectX
  // out of the run options and is neither copied nor counted.
  void AdjustIsInstall() override;
  // Phase 2 runs the setup program when the runtime is missing and the options hold
  // ro_InstallMediaPlayer, and asks for a restart; phases 0 and 1 as a dated file.
  void DoUserInstall(int phase) override;

  // Whether the Media Player control can be created.
  static bool MPlayerInstalled();

private:
  void InstallMediaPlayer();
  void InstallDirectXMedia();
  // Tells the window that a setup runs, then runs it and waits, moving the bar.
  void RunSetup(const std::string &exe);
};

} // namespace run
