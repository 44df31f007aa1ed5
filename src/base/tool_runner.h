// The shared outline of the project's command-line tools: --help, exit codes and
// one-line failure messages.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace run {

// A wrong command line: exit code 2.
struct TUsage {
  std::string Message;
};

// Runs a tool over its arguments. "--help" or "-h" anywhere prints help and gives 0;
// success gives 0; a TUsage gives 2 with "NAME: message (see NAME --help)"; a
// silent abort gives 1 with "NAME: aborted"; any other failure gives 1 with
// "NAME: message". Messages go to standard error in UTF-8.
int RunTool(const char* name, const char* help, int argc, char** argv,
             const std::function<void(const std::vector<std::string>&)>& run);

} // namespace run
