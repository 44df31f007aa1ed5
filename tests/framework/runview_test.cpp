// The runview command, run as a process on the samples of examples/controls.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "framework/region_file_builder.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

class RunviewTest : public testing::TempPrefix {
protected:
  // Runs runview in the test's directory; Output and Error get what it wrote.
  int Runview(const std::string &args) {
    // The shell runs runview with the test's directory as working directory, so relative names
    // such as bad.rgn and out.png resolve there. The arguments are passed unquoted so that they
    // split into words.
    const std::string command =
        "cd '" + Prefix + "' && '" RUN_BINARY_DIR "/runview' " + args + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    Output = ReadHost(Prefix + "/stdout.txt");
    Error = ReadHost(Prefix + "/stderr.txt");
    // The program's exit code when it exited normally, and -1 when it ended another way, such as
    // by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Sample(const std::string &name) { return RUN_SOURCE_DIR "/examples/controls/" + name; }
  // A PNG file starts with byte 0x89 followed by "PNG"; rfind at position 0 tests only the prefix.
  bool IsPng(const std::string &name) const { return ReadHost(Prefix + "/" + name).rfind("\x89PNG", 0) == 0; }

  std::string Output;
  std::string Error;
};

TEST_F(RunviewTest, AnswersHitsWithTheAlternateFill) {
  EXPECT_EQ(Runview("hit " + Sample("panel.rgn") + " 155 85"), 0);
  EXPECT_EQ(Output, "Star\n");
  // The star's middle is outside it under the alternate rule, so no name is printed.
  EXPECT_EQ(Runview("hit " + Sample("panel.rgn") + " 155 100"), 0); // the star's middle
  EXPECT_EQ(Output, "");
  EXPECT_EQ(Runview("hit " + Sample("panel.rgn") + " 10 10"), 0);
  EXPECT_EQ(Output, "Play\n");
}

TEST_F(RunviewTest, DrawsRegionsAndCells) {
  EXPECT_EQ(Runview("regions " + Sample("panel.rgn") + " panel.png"), 0);
  EXPECT_TRUE(IsPng("panel.png"));
  EXPECT_EQ(Runview("cells " + Sample("lamps.bmp") + " 2 4 lamps.png"), 0);
  EXPECT_TRUE(IsPng("lamps.png"));
  EXPECT_EQ(Error, "");
}

TEST_F(RunviewTest, FailuresNameTheFileAndLeaveNoPicture) {
  testing::TRegionRecord unknown;
  unknown.Type = 3;
  WriteHost(Prefix + "/bad.rgn", testing::MakeRegionFile({unknown}));
  // A load failure exits with 1 and writes the program name, the file as given and the load error
  // to stderr.
  EXPECT_EQ(Runview("regions bad.rgn out.png"), 1);
  EXPECT_EQ(Error, "runview: bad.rgn: TRegionPool.LoadFromStream: Unknown Poly type\n");
  // A region file is not a valid bitmap, so the cells command fails on the same file.
  EXPECT_EQ(Runview("cells bad.rgn 1 1 out.png"), 1);
  EXPECT_EQ(Error, "runview: bad.rgn: Bitmap image is not valid\n");
  // Neither failed command leaves an output picture behind.
  EXPECT_FALSE(std::filesystem::exists(Prefix + "/out.png"));
}

TEST_F(RunviewTest, HelpAndWrongUse) {
  EXPECT_EQ(Runview("--help"), 0);
  EXPECT_NE(Output.find("runview hit FILE.rgn X Y"), std::string::npos);
  // Wrong use exits with 2. This covers no command, an unknown command, missing or non-numeric
  // coordinates, a zero count and a missing output file.
  for (const char *wrong : {"", "show x", "hit x 1", "hit x 1 y", "cells x 0 1 out.png", "regions x"})
    EXPECT_EQ(Runview(wrong), 2) << wrong;
}

} // namespace
} // namespace run
