#include "install/register_install.h"

#include "base/class_registry.h"
#include "install/file_group.h"
#include "install/files_manager.h"
#include "install/libman_info_value.h"
#include "install/version_value.h"
#include "media/media_viewer_value.h"
#include "outline/register_outline.h"
#include "run/builder/register_builder.h"

namespace run {

void RegisterInstallClasses() {
  RegisterClasses({&TFilesManager::StaticClass(), &TFileGroup::StaticClass(),
                   &TVersionValue::StaticClass(), &TDatumValue::StaticClass(), &TRegistrationValue::StaticClass(),
                   &TLibmanInfoValue::StaticClass(), &TMediaViewerValue::StaticClass()});
  // A configuration that offers optional components holds their outline.
  RegisterOutlineClasses();
  // The run program reads master descriptions too.
  RegisterBuilderClasses();
}

} // namespace run
