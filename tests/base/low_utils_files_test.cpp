#include <sys/stat.h>

#include <filesystem>

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/stream.h"
#include "platform/posix/disk_space.h"
#include "platform/temp_prefix.h"
#include "message_of.h"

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
       "Cannot open file \\\\server\\share\\x.txt: Network path \"\\\\server\\share\\x.txt\" is not mapped onto this host"},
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

TEST_F(LowUtilsFiles, StringsToFilesAndBack) {
  const std::string bytes("a\0b\r\n\xFF", 6);
  StringToFile(bytes, "C:\\Data\\..\\s.bin");
  EXPECT_EQ(ReadHost(DriveC("s.bin")), bytes);
  EXPECT_EQ(FileToString("c:\\S.BIN"), bytes);
  StringToFile("", "C:\\s.bin");
  EXPECT_EQ(FileToString("C:\\s.bin"), "");
  EXPECT_EQ(MessageOf([] { FileToString("C:\\none.txt"); }),
            "FileToString: Cannot read string from file \"C:\\none.txt\"");
  EXPECT_EQ(MessageOf([] { StringToFile("x", "C:\\no dir\\x.txt"); }),
            "StringToFile: Cannot write string to file \"C:\\no dir\\x.txt\"");
  WriteHost(DriveC("ro.txt"), "keep");
  ::chmod(DriveC("ro.txt").c_str(), 0444);
  EXPECT_EQ(MessageOf([] { StringToFile("x", "C:\\ro.txt"); }),
            "StringToFile: Cannot write string to file \"C:\\ro.txt\"");
  EXPECT_EQ(ReadHost(DriveC("ro.txt")), "keep");
}

TEST_F(LowUtilsFiles, CopyAndSize) {
  const std::string data(200000, 'q');
  WriteHost(DriveC("src/big.dat"), data);
  EXPECT_EQ(CopyFileByStream("C:\\SRC\\BIG.DAT", "C:\\src\\Copy.dat"), 200000);
  EXPECT_EQ(ReadHost(DriveC("src/Copy.dat")), data);
  EXPECT_EQ(GetFileSizeByName("C:\\src\\copy.dat"), 200000);
  EXPECT_EQ(GetFileSizeByName("C:\\src\\*.dat"), 200000);
  EXPECT_EQ(GetFileSizeByName("C:\\src\\none.dat"), -1);
  EXPECT_EQ(MessageOf([] { CopyFileByStream("C:\\src\\none.dat", "C:\\x.dat"); }),
            "Cannot open file C:\\src\\none.dat: The system cannot find the file specified.");
  EXPECT_FALSE(std::filesystem::exists(DriveC("x.dat")));
}

TEST_F(LowUtilsFiles, FileAges) {
  const std::int32_t age = (20 << 25) | (3 << 21) | (9 << 16) | (8 << 11) | (30 << 5) | 5;  // 2000-03-09 08:30:10
  EXPECT_EQ(GetFileAge("C:\\missing.txt"), -1);
  SetFileAge("C:\\missing.txt", age);  // silent
  WriteHost(DriveC("f.txt"), "x");
  SetFileAge("C:\\F.TXT", age);
  EXPECT_EQ(GetFileAge("c:\\f.txt"), age);
  ::chmod(DriveC("f.txt").c_str(), 0444);
  SetFileAge("C:\\f.txt", age + 2);  // read-only: nothing happens, nothing is raised
  EXPECT_EQ(GetFileAge("C:\\f.txt"), age);
}

TEST_F(LowUtilsFiles, Existence) {
  WriteHost(DriveC("Dir/f.txt"), "x");
  EXPECT_NO_THROW(CheckFileExists("TFoo.Bar", "C:\\DIR\\F.TXT"));
  EXPECT_EQ(MessageOf([] { CheckFileExists("TFoo.Bar", "C:\\dir"); }), "TFoo.Bar: File \"C:\\dir\" does not exist!");
  EXPECT_EQ(MessageOf([] { CheckFileExists("TFoo.Bar", "C:\\dir\\g.txt"); }),
            "TFoo.Bar: File \"C:\\dir\\g.txt\" does not exist!");
  EXPECT_TRUE(DirExists("C:\\dir"));
  EXPECT_TRUE(DirExists("C:\\dir\\"));
  EXPECT_TRUE(DirExists("C:\\"));
  EXPECT_FALSE(DirExists("C:\\dir\\f.txt"));
  EXPECT_FALSE(DirExists("C:\\nothing"));
}

TEST_F(LowUtilsFiles, CreateDirPath) {
  std::filesystem::create_directories(DriveC("a"));
  CreateDirPath("C:\\A\\B\\C\\");
  EXPECT_TRUE(std::filesystem::is_directory(DriveC("a/B/C")));
  CreateDirPath("C:\\a\\b\\c\\D");  // existing levels found without regard to case
  EXPECT_TRUE(std::filesystem::is_directory(DriveC("a/B/C/D")));
  EXPECT_NO_THROW(CreateDirPath("C:"));
  EXPECT_NO_THROW(CreateDirPath("Q:\\x\\"));  // an unmapped drive: silently nothing
  EXPECT_EQ(MessageOf([] { CreateDirPath(""); }), "Unable to create directory");
  WriteHost(DriveC("file"), "");
  CreateDirPath("C:\\file\\sub\\");  // a file in the way: silent, the caller checks
  EXPECT_FALSE(DirExists("C:\\file\\sub"));
}

TEST_F(LowUtilsFiles, DeleteDirTree) {
  WriteHost(DriveC("t/a.txt"), "1");
  WriteHost(DriveC("t/sub/deeper/b.txt"), "2");
  WriteHost(Prefix + "/elsewhere/keep.txt", "3");
  std::filesystem::create_directory_symlink(Prefix + "/elsewhere", DriveC("t/link"));
  DeleteDirTree("C:\\T\\");
  EXPECT_FALSE(std::filesystem::exists(DriveC("t")));
  EXPECT_EQ(ReadHost(Prefix + "/elsewhere/keep.txt"), "3");  // a link's target is not emptied

  WriteHost(DriveC("r/sub/ro.txt"), "ro");
  WriteHost(DriveC("r/sub/rw.txt"), "rw");
  ::chmod(DriveC("r/sub/ro.txt").c_str(), 0444);
  DeleteDirContents("C:\\r\\sub\\");
  EXPECT_TRUE(std::filesystem::exists(DriveC("r/sub/ro.txt")));
  EXPECT_FALSE(std::filesystem::exists(DriveC("r/sub/rw.txt")));
  try {
    DeleteDirTree("C:\\r\\");
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, "I/O error 145");
    EXPECT_EQ(e.ErrorCode, 145u);
  }
  EXPECT_NO_THROW(DeleteDirTree("C:\\never\\"));
}

TEST(LowUtilsNames, PathPieces) {
  struct Case { const char* path; const char* noExt; const char* base; };
  for (const Case& c : {Case{"C:\\dir.x\\file", "C:\\dir", "file"},
                        Case{"C:\\dir\\a.b.c\\", "C:\\dir\\a.b", "a"},
                        Case{"C:\\dir\\name.txt", "C:\\dir\\name", "name"},
                        Case{"run.cfg", "run", "run"},
                        Case{"D:readme", "D:readme", "readme"},
                        Case{"", "", ""}}) {
    EXPECT_EQ(RemoveFileExt(c.path), c.noExt) << c.path;
    EXPECT_EQ(GetFileBaseName(c.path), c.base) << c.path;
  }
  EXPECT_EQ(GetFileExtNoDot("C:\\dir.x\\file"), "");
  EXPECT_EQ(GetFileExtNoDot("C:\\dir\\name.TXT"), "TXT");
  EXPECT_EQ(GetFileExtNoDot("a.b.c"), "c");
  EXPECT_EQ(GetFileExtNoDot("C:\\dir\\a.b.c\\"), "");
}

} // namespace
} // namespace run
