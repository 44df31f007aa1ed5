/*
 * Registers the builder classes of the master description in one RegisterClasses call, passing
 * each class's StaticClass info: the install manager, file lists, the viewer hierarchy and the
 * CDs.
 */
#include "run/builder/register_builder.h"

#include "base/class_registry.h"
#include "run/builder/cd_rom.h"
#include "run/builder/file_list.h"
#include "run/builder/install_manager.h"
#include "run/builder/viewer.h"

namespace run {

void RegisterBuilderClasses() {
  RegisterClasses({&TInstallManager::StaticClass(), &TFileListManager::StaticClass(), &TFileList::StaticClass(),
                   &TViewerManager::StaticClass(), &TRunViewer::StaticClass(), &TRunData::StaticClass(),
                   &TRunDataInstance::StaticClass(), &TCDRomManager::StaticClass(), &TRunCDRom::StaticClass()});
}

} // namespace run
