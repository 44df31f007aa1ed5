// Runs a program of the build as a person would from a shell, for the tests of the
// command-line tools.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace run::testing {

struct TCommandResult {
  int ExitCode = -1;
  std::string Output;
};

// Runs RUN_BINARY_DIR/program with args (quoted as given) and input (a printf format)
// on standard input. Output is standard output, followed by standard error when
// withErrors.
inline TCommandResult RunCommand(const std::string &program, const std::string &args, const std::string &input = "",
                                 bool withErrors = true) {
  TCommandResult result;
  const std::string command = "printf '" + input + "' | " + RUN_BINARY_DIR + "/" + program + " " + args +
                              (withErrors ? " 2>&1" : " 2>/dev/null");
  FILE *pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.Output.append(buffer, n);
  const int status = ::pclose(pipe);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

} // namespace run::testing
