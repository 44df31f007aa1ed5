// The run configuration of a test medium, for the tests that start the run program
// on it (as a POSIX process, or as run.exe with its real windows): items added to
// Files, their sources under C:\Src\ written by the fixture, the configuration
// written to C:\Medium\run.cfg.
#pragma once

#include <memory>
#include <string>

#include "base/config_io.h"
#include "base/file_utils.h"
#include "install/datum_value.h"
#include "install/files_manager.h"
#include "install/register_install.h"
#include "run/builder/install_manager.h"

namespace run {

class TTestMedium {
protected:
  void SetUpMedium() {
    RegisterInstallClasses();
    Builder = std::make_unique<TInstallManager>(nullptr);
    Builder->SourcePrgPath = "C:\\Src\\";
    Builder->DestPrgPath = "C:\\Medium\\";
    Files = new TFilesManager(Builder.get());
    Files->RunData.InstallLang = "EN";
  }

  // A plain file item; the fixture writes its source.
  void AddFileItem(const std::string &path) {
    auto *item = new TDatumValue(Files);
    item->Path = path;
    item->Flags = 1u << fg_SingleNotCompress; // DestSize is then the size itself
  }
  void Viewer(const std::string &exe, const std::string &dataName, const std::string &descr) {
    auto &viewer = static_cast<TViewerItem &>(*Files->Viewers.Add());
    viewer.Exe = exe;
    viewer.DataName = dataName;
    viewer.Descr = descr;
  }
  void WriteConfiguration() {
    Files->ReadSourceInfoAll();
    Files->ConvertAll();
    StringToFile(ObjectToString(Files), "C:\\Medium\\run.cfg");
  }

  std::unique_ptr<TInstallManager> Builder;
  TFilesManager *Files = nullptr;
};

} // namespace run
