// runbuild: builds the CD image and run configuration of a CD from a master
// description.
#include <cstdio>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/exception.h"
#include "base/tool_runner.h"
#include "base/format.h"
#include "platform/terminal.h"
#include "datasrc/register_datasrc.h"
#include "install/register_install.h"
#include "master.h"
#include "platform/paths.h"
#include "run/builder/cd_rom.h"

namespace {

using namespace run;

const char *const Help = "usage: runbuild MASTER [--cd NAME | --all] [--jobs N]\n"
                         "Builds the CD image and the run configuration of a CD described in MASTER, an\n"
                         "object text holding one TInstallManager with its file lists, files, viewers and CDs.\n"
                         "  --cd NAME  the CD whose Descr or MediumId is NAME (default: the first CD)\n"
                         "  --all      every CD in turn\n"
                         "  --jobs N   write at most N of the CD's files at once (default: one per processor)\n"
                         "  --help     this text\n"
                         "MASTER is a Windows path (C:\\...) or a POSIX absolute path (the same file as Z:\\...).\n"
                         "Relative paths inside MASTER (SourcePrgPath, DestPrgPath, ConfigFileName, and a CD's\n"
                         "DestPrgPath and ConfigFileName) are taken from MASTER's folder.\n";

// HasCD records that --cd was given, even with an empty NAME. Jobs stays 0 unless --jobs sets it.
struct TOptions {
  std::string Master;
  std::string CD;
  bool HasCD = false;
  bool All = false;
  unsigned Jobs = 0; // one per processor
};

// Only 1 to 4 digits are accepted, so stoi can neither throw nor overflow. "0000" is rejected as
// zero, and "0012" gives 12.
unsigned ParseJobs(const std::string &text) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(text) == 0)
    throw TUsage{Format("--jobs takes a number from 1 to 9999, not \"%s\"", text)};
  return static_cast<unsigned>(std::stoi(text));
}

// Options may come before or after MASTER, and a repeated --cd or --jobs overrides the earlier
// one. Any other argument starting with "--" is an error, so MASTER cannot begin with "--".
// Conflicts are checked only after the loop, once every argument is seen.
TOptions ParseArgs(const std::vector<std::string> &args) {
  TOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--all") {
      options.All = true;
    } else if (args[i] == "--cd") {
      if (++i == args.size()) throw TUsage{"--cd takes a NAME"};
      options.CD = args[i];
      options.HasCD = true;
    } else if (args[i] == "--jobs") {
      if (++i == args.size()) throw TUsage{"--jobs takes a number"};
      options.Jobs = ParseJobs(args[i]);
    } else if (args[i].rfind("--", 0) == 0) {
      throw TUsage{Format("unknown option %s", args[i])};
    } else if (!options.Master.empty()) {
      throw TUsage{"one MASTER only"};
    } else {
      options.Master = args[i];
    }
  }
  if (options.Master.empty()) throw TUsage{"MASTER is missing"};
  if (options.All && options.HasCD) throw TUsage{"--cd and --all exclude each other"};
  return options;
}

// Prints what the build shows, and counts its steps: on a terminal as a running
// count, always in the summary.
class TConsoleHost : public IConvertHost {
public:
  // The running count is erased first, so each message starts on its own line.
  void ShowText(const std::string &text) override {
    ClearCount();
    std::printf("  %s\n", AnsiToTerminal(text).c_str());
    std::fflush(stdout);
  }
  // Steps are counted even off a terminal, where nothing is printed until the summary.
  void Step() override {
    ++Steps;
    if (!Terminal) return;
    std::printf("\r  %d steps", Steps);
    std::fflush(stdout);
    Counting = true;
  }
  void ClearCount() {
    // Carriage return plus the ANSI erase-line sequence removes the count. This is only sent when
    // a count is showing.
    if (Counting) std::printf("\r\033[K");
    Counting = false;
  }
  int Steps = 0;

private:
  // Decided once, when the host is constructed.
  const bool Terminal = platform::StdoutIsTerminal();
  bool Counting = false;
};

// Builds the CD at index from a fresh reading of the master: a build drops the
// items that are not on its CD.
void BuildCD(const std::string &master, std::size_t index, unsigned jobs) {
  std::unique_ptr<TInstallManager> builder = runbuild::ReadMaster(master);
  // The master is read again here, in the same order as in Run, so index selects the same CD. at
  // throws when index is out of range.
  TRunCDRom *cd = runbuild::CDs(*builder).at(index);
  std::printf("CD %s\n", AnsiToTerminal(runbuild::Describe(*cd)).c_str());
  // The hook is set before Execute, so the manager is pointed at this CD during the build.
  OnAdjustInstaller = [cd](TInstallManager &manager) { manager.CDRom = cd; };
  TConsoleHost host;
  builder->Host = &host;
  builder->Workers = jobs;
  builder->BeforeExecute();
  builder->Execute();
  // The count line is erased, so the summary replaces it.
  host.ClearCount();
  std::printf("  %d steps, wrote %s\n", host.Steps, AnsiToTerminal(builder->ConfigFileName).c_str());
}

void Run(const std::vector<std::string> &args) {
  const TOptions options = ParseArgs(args);
  // The classes are registered before the first ReadMaster.
  RegisterInstallClasses();
  RegisterDataSourceClasses();
  // An absolute master path gives ReadMaster an absolute folder for rebasing relative paths.
  const std::string master = platform::FullPathName(options.Master);
  std::unique_ptr<TInstallManager> builder = runbuild::ReadMaster(master);
  const std::size_t count = runbuild::CDs(*builder).size();
  if (count == 0) throw Exception(Format("%s describes no CD", master));
  if (options.All) {
    for (std::size_t index = 0; index < count; ++index)
      BuildCD(master, index, options.Jobs);
    return;
  }
  // Without --cd the first CD is built. FindCD throws, listing the CDs, when NAME matches none.
  BuildCD(master, options.HasCD ? runbuild::FindCD(*builder, options.CD, master) : 0, options.Jobs);
}

} // namespace

int main(int argc, char** argv) { return run::RunTool("runbuild", Help, argc, argv, Run); }
