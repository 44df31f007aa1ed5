// The run program as people start it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/temp_prefix.h"

namespace run {
namespace {

using RunProgram = testing::TempPrefix;

// Exit code and standard error of the run program with the arguments.
std::pair<int, std::string> RunWith(const std::string &arguments) {
  const std::string command = std::string(RUN_BINARY_DIR) + "/run " + arguments + " 2>&1 >/dev/null </dev/null";
  FILE *pipe = ::popen(command.c_str(), "r");
  std::string err;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    err.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST_F(RunProgram, HelpAndAMissingConfigurationBothEndWithZero) {
  EXPECT_EQ(RunWith("--help").first, 0);
  const auto [code, err] = RunWith("'C:\\Nowhere\\run.cfg'");
  EXPECT_EQ(code, 0);
  EXPECT_NE(err.find("C:\\Nowhere\\run.cfg"), std::string::npos) << err;
}

TEST_F(RunProgram, AnInsertCDRomWindowStopsItSilently) {
  WriteHost(Prefix + "/run/windows/TInsertCDRomForm", "");
  // The window exists while a live process holds its lock.
  const std::string lock = "flock " + Prefix + "/run/windows/TInsertCDRomForm sleep 2 & sleep 0.5; ";
  FILE *pipe = ::popen((lock + RUN_BINARY_DIR + "/run 'C:\\Nowhere\\run.cfg' 2>&1").c_str(), "r");
  std::string out;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(out, "");
}

} // namespace
} // namespace run
