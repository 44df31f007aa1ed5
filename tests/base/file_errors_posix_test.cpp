// POSIX backend only: paths the prefix cannot map, the backend's full-disk seam, and copies
// from a source the system cannot copy from (/dev/zero).
#include <stdlib.h>
#include <sys/stat.h>

#include "base/exception.h"
#include "base/stream.h"
#include "message_of.h"
#include "platform/posix/disk_space.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

using LowUtilsFiles = run::testing::TempPrefix;

using testing::MessageOf;

// A file that cannot be opened or written says why, in the words the README gives,
// so the user knows what to do.
TEST_F(LowUtilsFiles, FilesThatCannotBeHadSayWhy) {
  WriteHost(DriveC("ro.txt"), "keep");
  ::chmod(DriveC("ro.txt").c_str(), 0444);
  const std::string notFolder = Prefix + "/plain-file";
  WriteHost(notFolder, "");
  const struct {
    const char *Case;
    std::string Path, Prefix;
    unsigned Mode;
    std::string Message;
  } cases[] = {
      {"unmapped drive", "Q:\\x.txt", "", platform::fmOpenRead,
       "Cannot open file Q:\\x.txt: Drive Q: is not mapped (no " + Prefix + "/dosdevices/q:)"},
      {"network path", "\\\\server\\share\\x.txt", "", platform::fmOpenRead,
       "Cannot open file \\\\server\\share\\x.txt: Network path \"\\\\server\\share\\x.txt\" is not mapped onto this "
       "host"},
      {"above the root", "C:\\..\\x.txt", "", platform::fmOpenRead,
       "Cannot open file C:\\..\\x.txt: Path \"C:\\..\\x.txt\" leaves the root of drive C:"},
      {"prefix not a folder", "C:\\x.txt", notFolder, platform::fmOpenRead,
       "Cannot open file C:\\x.txt: The prefix " + notFolder + " (WINEPREFIX, else ~/.wine) is not a folder"},
      {"read-only", "C:\\ro.txt", "", fmCreate,
       "Cannot create file C:\\ro.txt: Access is denied: the file is read-only."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    if (!c.Prefix.empty()) ::setenv("WINEPREFIX", c.Prefix.c_str(), 1);
    EXPECT_EQ(MessageOf([&] { TFileStream file(c.Path, c.Mode); }), c.Message);
    ::setenv("WINEPREFIX", Prefix.c_str(), 1);
  }
}

// A full disk names the file being written and says the disk is full.
TEST_F(LowUtilsFiles, AFullDiskNamesTheFile) {
  TFileStream file("C:\\big.bin", fmCreate);
  platform::posix::SetDiskSpace(10);
  EXPECT_EQ(MessageOf([&] { file.WriteString(std::string(100, 'x')); }),
            "Cannot write file C:\\big.bin: There is not enough space on the disk.");
  platform::posix::SetDiskSpace(-1);
}

// The system copies between files in steps; where a step fails, reading and writing
// carries on from where it stopped: a disk filling up half way names the file, and
// what was written is the start of the source.
TEST_F(LowUtilsFiles, ADiskFillingUpDuringAFileCopyNamesTheFile) {
  std::string bytes(5u << 19, '\0');  // 2.5 MiB
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 997);
  WriteHost(DriveC("in.bin"), bytes);
  {
    TFileStream in("C:\\in.bin", platform::fmOpenRead);
    TFileStream out("C:\\out.bin", fmCreate);
    platform::posix::SetDiskSpace(3u << 19);
    EXPECT_EQ(MessageOf([&] { out.CopyFrom(in, 0); }),
              "Cannot write file C:\\out.bin: There is not enough space on the disk.");
    platform::posix::SetDiskSpace(-1);
  }
  const std::string written = ReadHost(DriveC("out.bin"));
  EXPECT_GT(written.size(), 1u << 20);
  EXPECT_EQ(written, bytes.substr(0, written.size()));
}

// A source the system cannot copy from (not a regular file) is read and written.
TEST_F(LowUtilsFiles, ACopyTheSystemCannotDoIsReadAndWritten) {
  TFileStream zeros("/dev/zero", platform::fmOpenRead);
  {
    TFileStream out("C:\\zeros.bin", fmCreate);
    EXPECT_EQ(out.CopyFrom(zeros, 100000), 100000);
  }
  EXPECT_EQ(ReadHost(DriveC("zeros.bin")), std::string(100000, '\0'));
}

} // namespace
} // namespace run
