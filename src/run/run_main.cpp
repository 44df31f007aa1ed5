// run [<run configuration>]: brings the installation up to date with the medium and
// starts the chosen application. The exit code is 0 in every case.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/class_registry.h"
#include "base/scan_dir.h"
#include "datasrc/register_datasrc.h"
#include "install/hooks.h"
#include "install/register_install.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "run/ask_medium_id_form.h"
#include "run/main_setup_form.h"
#include "select/sel_inst_form.h"
#include "ui/backend.h"
#include "ui/console/console_backend.h"

namespace {

const char *const Usage = "usage: run [<run configuration>]\n"
                          "Brings the installation on the disk up to date with the medium and starts the\n"
                          "chosen application. Without an argument the configuration is run.cfg beside the\n"
                          "program. Paths are Windows paths (D:\\SETUP\\run.cfg, http://host/run.cfg); a\n"
                          "POSIX absolute path is read as Z:\\...\n";

// The configuration path: the first argument, or run.cfg beside the program.
std::string ConfigPath(int argc, char **argv) {
  if (argc < 2) {
    const std::string program = run::platform::ModuleFileName();
    return program.substr(0, program.find_last_of("\\/") + 1) + "run.cfg";
  }
  const std::string given = argv[1];
  return !given.empty() && given[0] == '/' ? run::platform::FullPathName(given) : given;
}

} // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (run::platform::WindowClassExists("TInsertCDRomForm")) return 0;
  run::RegisterInstallClasses();
  run::RegisterDataSourceClasses();
  run::RegisterClass(run::TScanDir::StaticClass());
  run::ui::SetBackend(std::make_unique<run::ui::console::TConsoleBackend>());
  run::OnAskPathName = [](const std::string &descr) -> std::optional<std::string> {
    const std::string path = run::AskMediumIdForm().AskPath(descr);
    if (path.empty()) return std::nullopt;
    return path;
  };
  run::RegisterSelectComponents();
  run::StartRun(ConfigPath(argc, argv).substr(0, 255));
  return 0;
}
