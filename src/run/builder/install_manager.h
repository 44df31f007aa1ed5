// The install manager: the conversion filter that writes one run configuration for
// a CD from a master description.
#pragma once

#include <functional>
#include <string>

#include "run/builder/convert_filter.h"

namespace run {

class TFilesManager;
class TRunCDRom;

class TInstallManager : public TConvertFilter {
  RUN_CLASS(TInstallManager)
public:
  using TConvertFilter::TConvertFilter;

  std::string SourcePrgPath;   // the product's source files; source names are relative to it
  std::string DestPrgPath;     // the CD image being built
  std::string CDRomPrgSubPath; // the default program directory on the CD
  std::string ConfigFileName;  // the run configuration to write

  // Run-time: the CD the configuration is built for; the hook sets it.
  TRunCDRom *CDRom = nullptr;

  // The first child of the class, or none.
  TFilesManager *FilesManager() const;
};

// Chooses CDRom and may adjust the manager before a build.
extern std::function<void(TInstallManager &)> OnAdjustInstaller;

} // namespace run
