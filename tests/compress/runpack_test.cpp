// The runpack command, run as a process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "codec_support.h"
#include "platform/temp_prefix.h"

namespace run::test {
namespace {

// Runs the real runpack binary through the shell in the test's directory, catching its standard
// error in a file that is removed again, so FileCount sees only the test's files.
class RunpackTest : public run::testing::TempPrefix {
protected:
  // Runs runpack with args in the test's directory; Error gets its standard error.
  int Runpack(const std::string& args) {
    // Args enter the shell command unquoted, so tests can pass redirections such as "< in.bin >
    // in.imp", and names with spaces must be quoted by the caller.
    const std::string command = "cd '" + Prefix + "' && '" RUN_BINARY_DIR "/runpack' " + args + " 2>stderr.txt";
    const int status = std::system(command.c_str());
    Error = ReadHost(Prefix + "/stderr.txt");
    std::filesystem::remove(Prefix + "/stderr.txt");
    // A process ended by a signal answers -1, apart from every exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string File(const std::string& name) const { return ReadHost(Prefix + "/" + name); }
  void Put(const std::string& name, const std::string& bytes) const { WriteHost(Prefix + "/" + name, bytes); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Prefix + "/" + name); }
  // Nothing but the named files (and the prefix's own layout) is in the directory.
  std::size_t FileCount() const {
    std::size_t n = 0;
    // Counts regular files only; is_regular_file adds 1 or 0 for each entry.
    for (const auto& entry : std::filesystem::directory_iterator(Prefix)) n += entry.is_regular_file();
    return n;
  }

  std::string Error;
};

TEST_F(RunpackTest, PacksAndUnpacksFramedFiles) {
  const std::string data = RandomBytes(5000, 8, 1);
  Put("in.bin", data);
  Put("small.bin", "1000 bytes or fewer stay plain");
  EXPECT_EQ(Runpack("pack in.bin in.pak"), 0);
  // Six bytes: the four-byte marker, then the two header bytes runpack implode writes without
  // --dict.
  EXPECT_EQ(File("in.pak").substr(0, 6), std::string("\x2C\x91\x4A\xE3\x00\x06", 6));
  EXPECT_EQ(Runpack("unpack in.pak out.bin"), 0);
  EXPECT_TRUE(File("out.bin") == data);
  EXPECT_EQ(Runpack("pack small.bin small.pak"), 0);
  EXPECT_EQ(File("small.pak"), File("small.bin"));
  // "-" as OUT writes to standard output, which the shell sends to small.out; unpacking plain data
  // gives it back unchanged.
  EXPECT_EQ(Runpack("unpack small.pak - > small.out"), 0);
  EXPECT_EQ(File("small.out"), File("small.bin"));
  EXPECT_EQ(Error, "");
}

TEST_F(RunpackTest, ImplodesAndExplodesBareStreamsThroughPipes) {
  const std::string data = RandomBytes(20000, 4, 2);
  Put("in.bin", data);
  EXPECT_EQ(Runpack("implode --dict 1024 - - < in.bin > in.imp"), 0);
  // The second header byte follows --dict: 4 for 1024 here, 6 by default, as ReferenceImplode
  // writes for 1024 and 4096.
  EXPECT_EQ(File("in.imp").substr(0, 2), std::string("\x00\x04", 2));
  EXPECT_EQ(File("in.imp"), ImplodeString(data, 1024).Output);
  EXPECT_EQ(Runpack("explode in.imp - > out.bin"), 0);
  EXPECT_TRUE(File("out.bin") == data);
  EXPECT_EQ(Runpack("implode in.bin in.imp4"), 0);
  EXPECT_EQ(File("in.imp4").substr(0, 2), std::string("\x00\x06", 2));
}

TEST_F(RunpackTest, FailureLeavesNoOutputBehind) {
  const std::string packed = ImplodeString(RandomBytes(50000, 4, 3), 4096).Output;
  Put("cut.imp", packed.substr(0, packed.size() / 2));
  // cut.imp is half a valid stream, and cut.pak is the same half behind the marker; explode reads
  // cut.pak as a bare stream, so its header is refused as INVALID_DICTSIZE.
  Put("cut.pak", "\x2C\x91\x4A\xE3" + packed.substr(0, packed.size() / 2));
  Put("old.bin", "old");
  const std::size_t files = FileCount();
  const struct {
    const char* Args;
    const char* Error;
  } cases[] = {
      {"explode cut.imp out.bin", "runpack: PKWareError \"ABORT\"\n"},
      {"unpack cut.pak out.bin", "runpack: PKWareError \"ABORT\"\n"},
      {"explode cut.pak old.bin", "runpack: PKWareError \"INVALID_DICTSIZE\"\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Runpack(c.Args), 1) << c.Args;
    EXPECT_EQ(Error, c.Error);
  }
  EXPECT_FALSE(Exists("out.bin"));
  EXPECT_EQ(File("old.bin"), "old");
  // A failed run must not create OUT, must leave an existing OUT unchanged, and must leave no
  // temporary file, so the count taken before the runs still holds.
  EXPECT_EQ(FileCount(), files); // no temporary file left either
}

// OUT given as a Windows path is written and put in place like a POSIX one; a
// read-only OUT is refused and kept, as a read-only file is on Windows. Neither
// leaves a temporary file.
TEST_F(RunpackTest, WindowsPathsAndReadOnlyOutputs) {
  const std::string data = RandomBytes(5000, 8, 2);
  Put("in.bin", data);
  // Builds a drive-letter path with backslashes naming the same directory; unpacking win.bin there
  // shows runpack wrote the POSIX file.
  const std::string windowsDir = "Z:" + std::string(Prefix);
  std::string windowsOut = windowsDir + "/win.bin";
  for (char& ch : windowsOut)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(Runpack("pack in.bin '" + windowsOut + "'"), 0) << Error;
  EXPECT_EQ(Runpack("unpack win.bin back.bin"), 0) << Error;
  EXPECT_EQ(File("back.bin"), data);

  Put("ro.bin", "keep");
  ::chmod((Prefix + "/ro.bin").c_str(), 0444);
  EXPECT_EQ(Runpack("pack in.bin ro.bin"), 1);
  EXPECT_EQ(Error, "runpack: Cannot write file ro.bin: Access is denied: the file is read-only.\n");
  EXPECT_EQ(File("ro.bin"), "keep");
  EXPECT_EQ(FileCount(), 4u) << "in, win, back and ro: no temporary file";
}

TEST_F(RunpackTest, RefusesWrongUseWithOneLine) {
  const struct {
    const char* Args;
    int Exit;
    const char* Error;
  } cases[] = {
      {"", 2, "runpack: a command is needed (see runpack --help)\n"},
      {"squeeze a b", 2, "runpack: unknown command \"squeeze\" (see runpack --help)\n"},
      {"pack a", 2, "runpack: pack takes IN and OUT (see runpack --help)\n"},
      {"implode --dict 512 a b", 2, "runpack: --dict takes 1024, 2048 or 4096, not \"512\" (see runpack --help)\n"},
      {"pack missing.bin out.bin", 1, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Runpack(c.Args), c.Exit) << c.Args;
    if (c.Error) {
      EXPECT_EQ(Error, c.Error);
    }
  }
  // The last case left Error set; only the start of the missing-file message is checked.
  EXPECT_EQ(Error.rfind("runpack: Cannot open file missing.bin", 0), 0u) << Error;
  EXPECT_EQ(Runpack("--help > help.txt"), 0);
  EXPECT_EQ(File("help.txt").rfind("usage: runpack", 0), 0u);
}

} // namespace
} // namespace run::test
