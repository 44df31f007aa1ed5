#include "install/register_install.h"

#include "base/class_registry.h"
#include "install/file_group.h"
#include "install/files_manager.h"
#include "install/libman_info_value.h"
#include "install/version_value.h"
#include "run/builder/install_manager.h"

namespace run {

void RegisterInstallClasses() {
  RegisterClasses({&TInstallManager::StaticClass(), &TFilesManager::StaticClass(), &TFileGroup::StaticClass(),
                   &TVersionValue::StaticClass(), &TDatumValue::StaticClass(), &TRegistrationValue::StaticClass(),
                   &TLibmanInfoValue::StaticClass()});
}

} // namespace run
