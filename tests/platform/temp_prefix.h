// A fresh prefix for one test: WINEPREFIX points to a temporary directory, so no
// test ever touches the real ~/.wine. Header-only so every test program can use it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/prefix.h"

namespace run::testing {

class TempPrefix : public ::testing::Test {
public:
  static void WriteHost(const std::string& hostPath, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    std::ofstream(hostPath, std::ios::binary) << bytes;
  }
  static std::string ReadHost(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

protected:
  void SetUp() override {
    if (const char* old = std::getenv("WINEPREFIX")) Saved = old;
    char dir[] = "/tmp/run-prefix-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    Prefix = dir;
    ::setenv("WINEPREFIX", dir, 1);
    platform::posix::PrefixDir();  // lays out drive_c and dosdevices
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(Prefix, ignored);
    if (Saved.empty()) ::unsetenv("WINEPREFIX");
    else ::setenv("WINEPREFIX", Saved.c_str(), 1);
  }

  // A host path below drive C: ("windows/Oru" gives <prefix>/drive_c/windows/Oru).
  std::string DriveC(const std::string& relative = "") const { return Prefix + "/drive_c/" + relative; }

  std::string Prefix;
  std::string Saved;
};

} // namespace run::testing
