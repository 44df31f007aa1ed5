// run [options] [<run configuration>]: brings the installation up to date with the
// medium and starts the chosen application. Started as a medium starts it (no
// options) the exit code is 0 in every case; --unattended makes it tell the outcome.
#include <cstdio>
#include <memory>
#include <string>

#include "base/class_registry.h"
#include "base/error_display.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/scan_dir.h"
#include "base/string_list.h"
#include "datasrc/register_datasrc.h"
#include "install/hooks.h"
#include "install/register_install.h"
#include "install/run_log.h"
#include "platform/com.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "run/ask_medium_id_form.h"
#include "run/main_setup_form.h"
#include "run/multi_run_form.h"
#include "run/run_options.h"
#include "select/sel_inst_form.h"
#include "ui/backend.h"
#include "ui/console/console_backend.h"
#ifdef _WIN32
#include "ui/win32/win32_backend.h"
#endif

namespace {

const char *const Usage =
    "usage: run [--console] [--unattended [--answers FILE]] [--log FILE] [--dry-run] [<run configuration>]\n"
    "Brings the installation on the disk up to date with the medium and starts the\n"
    "chosen application. Without a configuration it is run.cfg beside the program.\n"
    "Paths of the medium are Windows paths (D:\\SETUP\\run.cfg, http://host/run.cfg, https://...); a\n"
    "POSIX absolute path is read as Z:\\...\n"
    "\n"
    "  --console       dialogs as text on the console, answered one line each (the\n"
    "                  only kind on a system without Windows; on Windows for scripts,\n"
    "                  and implied by --unattended)\n"
    "  --unattended    no dialog waits: answers come from the answers file or each\n"
    "                  dialog's default; a question without either fails the run\n"
    "  --answers FILE  key=value lines: application=<description or data name>,\n"
    "                  destination=<directory>, component=<component path> (repeatable:\n"
    "                  the texts of the selection dialog's rows from the top, joined by \\)\n"
    "  --log FILE      appends one timestamped line per decision and event, and a summary\n"
    "  --dry-run       prepares as usual, then prints what would be copied, registered\n"
    "                  and started; writes, registers and starts nothing\n"
    "\n"
    "Exit codes: 0 in every case, except with --unattended: 0 done (application\n"
    "started), 1 failed (message on standard error), 2 wrong use, 3 cancelled.\n";

// The configuration path: the one given, or run.cfg beside the program.
std::string ConfigPath(const std::optional<std::string> &given) {
  if (!given) {
    const std::string program = run::platform::ModuleFileName();
    return program.substr(0, program.find_last_of("\\/") + 1) + "run.cfg";
  }
  return !given->empty() && (*given)[0] == '/' ? run::platform::FullPathName(*given) : *given;
}

// No dialog of an unattended run waits: every question takes its answer or its
// dialog's default.
void AnswerUnattended(const run::TAnswers &answers) {
  // Whatever still asks (a message box of the console backend) finds no one there.
#ifdef _WIN32
  if (!std::freopen("NUL", "r", stdin)) throw run::Exception("Cannot detach standard input");
#else
  if (!std::freopen("/dev/null", "r", stdin)) throw run::Exception("Cannot detach standard input");
#endif
  run::MultiRunForm().Unattended = true;
  run::MultiRunForm().Answer = answers.Application.value_or("");
  run::OnAskPathName = [destination = answers.Destination](const std::string &) -> std::optional<std::string> {
    std::string path = destination ? *destination : run::AskMediumIdForm().PathEd->Text();
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
  };
  run::RegisterSelectComponents(answers.Components);
}

// Real windows on Windows; the console where asked, for an unattended run (nothing
// to ask, and no window needs a display) and on every other system.
std::unique_ptr<run::ui::TBackend> DialogBackend([[maybe_unused]] bool console) {
#ifdef _WIN32
  if (!console) return run::ui::win32::NewWin32Backend();
#endif
  run::platform::ShowMessageBoxesAsText();
  return std::make_unique<run::ui::console::TConsoleBackend>();
}

int ExitCode(run::TRunOutcome outcome) {
  switch (outcome) {
  case run::TRunOutcome::Done: return 0;
  case run::TRunOutcome::Failed: return 1;
  case run::TRunOutcome::Cancelled: return 3;
  }
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  run::TCommandLine line;
  try {
    line = run::ParseCommandLine(argc, argv);
  } catch (const run::EUsage &error) {
    std::fprintf(stderr, "run: %s\n%s", error.what(), Usage);
    return 2;
  }
  if (line.Help) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (run::platform::WindowClassExists("TInsertCDRomForm")) return 0;
  // The media detection, the viewers and the server registrations create COM objects
  // on this thread; without an apartment of its own every creation fails, or works
  // only while some other thread happens to keep one open.
  run::platform::ComInitialize();
  run::RegisterInstallClasses();
  run::RegisterDataSourceClasses();
  run::RegisterClass(run::TScanDir::StaticClass());
  run::ui::SetBackend(DialogBackend(line.Console || line.Unattended));
  run::OnAskPathName = [](const std::string &descr) -> std::optional<std::string> {
    const std::string path = run::AskMediumIdForm().AskPath(descr);
    if (path.empty()) return std::nullopt;
    return path;
  };
  run::RegisterSelectComponents();
  try {
    if (!line.LogFile.empty()) run::OpenRunLog(line.LogFile);
    if (line.Unattended) AnswerUnattended(line.AnswersFile.empty() ? run::TAnswers{} : run::ReadAnswers(line.AnswersFile));
  } catch (const std::exception &error) {
    std::fprintf(stderr, "run: %s\n", error.what());
    return line.Unattended ? 1 : 0;
  }
  const run::TRunOutcome outcome = run::StartRun(ConfigPath(line.Config).substr(0, 255), line.DryRun);
  run::CloseRunLog();
  return line.Unattended ? ExitCode(outcome) : 0;
}
