#include "run/builder/install_manager.h"

#include "base/properties.h"
#include "install/files_manager.h"

namespace run {

std::function<void(TInstallManager &)> OnAdjustInstaller;

const TClassInfo &TInstallManager::StaticClass() {
  static const TClassInfo info = DeclareClass<TInstallManager, TConvertFilter>(
      "TInstallManager", {
                             Property("SourcePrgPath", &TInstallManager::SourcePrgPath),
                             Property("DestPrgPath", &TInstallManager::DestPrgPath),
                             Property("CDRomPrgSubPath", &TInstallManager::CDRomPrgSubPath),
                             Property("ConfigFileName", &TInstallManager::ConfigFileName),
                         });
  return info;
}

TFilesManager *TInstallManager::FilesManager() const {
  for (TComponent *c : ComponentList())
    if (auto *manager = dynamic_cast<TFilesManager *>(c)) return manager;
  return nullptr;
}

} // namespace run
