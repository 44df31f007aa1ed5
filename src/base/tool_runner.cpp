/*
 * Wraps a tool's main. It answers help before anything runs, prepares COM, and turns the
 * exceptions of run into exit codes and one-line messages on standard error.
 */
#include "base/tool_runner.h"

#include <cstdio>
#include <exception>

#include "base/codepage.h"
#include "base/exception.h"
#include "platform/com.h"

namespace run {

int RunTool(const char* name, const char* help, int argc, char** argv,
             const std::function<void(const std::vector<std::string>&)>& run) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Help is honoured anywhere among the arguments, except argv[0], and returns before COM or run
  // are touched.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::fputs(help, stdout);
      return 0;
    }
  // Reading an installation can reach COM servers (the usage context): they need an
  // apartment on this thread.
  platform::ComInitialize();
  try {
    run(args);
    return 0;
  } catch (const TUsage& e) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", name, AnsiToTerminal(e.Message).c_str(), name);
    return 2;
  } catch (const EAbort&) {
    std::fprintf(stderr, "%s: aborted\n", name);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, AnsiToTerminal(e.what()).c_str());
    return 1;
  }
}

} // namespace run
