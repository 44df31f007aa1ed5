// Any text read as a master description, as runbuild reads it, then checked as a
// build checks it: every failure is one of the system's exceptions, and lists that
// refer to each other do not make the checks hang.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/config_io.h"
#include "base/exception.h"
#include "datasrc/book_card.h"
#include "datasrc/register_datasrc.h"
#include "install/register_install.h"
#include "run/builder/cd_rom.h"
#include "run/builder/install_manager.h"
#include "run/builder/viewer.h"

namespace {

char PrefixDir[] = "/tmp/run-fuzz-master-XXXXXX";

// Paths of the master go to a prefix of the target's own, never the real ~/.wine.
bool Prepare() {
  if (::mkdtemp(PrefixDir)) {
    ::setenv("WINEPREFIX", PrefixDir, 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(PrefixDir, ignored);
    });
  }
  run::RegisterInstallClasses();
  run::RegisterDataSourceClasses();
  return true;
}

// Everything a build derives from a CD without writing files.
void UseCDs(run::TInstallManager &builder) {
  for (run::TComponent *c : builder.CDRomManager().ComponentList()) {
    auto *cd = dynamic_cast<run::TRunCDRom *>(c);
    if (!cd) continue;
    run::TCollection viewers(run::TViewerItem::StaticClass());
    builder.ViewerManager().FillViewers(*cd, viewers);
    for (int index = 0; index < cd->Instances.Count(); ++index) {
      if (cd->Instance(index).IsNotebook()) continue; // its card writes Langs.txt
      std::string fileName;
      cd->CreateBookCard(index, fileName);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool ready = Prepare();
  (void)ready;
  std::unique_ptr<run::TComponent> object;
  try {
    object.reset(run::StringToObject(std::string(reinterpret_cast<const char *>(data), size)));
  } catch (const run::Exception &) {
    return 0;
  }
  auto *builder = dynamic_cast<run::TInstallManager *>(object.get());
  if (!builder) return 0;
  try {
    builder->BeforeExecute();
    UseCDs(*builder);
  } catch (const run::Exception &) {
  }
  return 0;
}
