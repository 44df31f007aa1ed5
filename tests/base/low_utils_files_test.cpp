#include <filesystem>

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/stream.h"
#include "message_of.h"
#include "platform/error.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

using LowUtilsFiles = run::testing::TempPrefix;

using testing::MessageOf;

TEST_F(LowUtilsFiles, StringsToFilesAndBack) {
  // The length 6 is needed because the literal holds a NUL. With the CR LF and the high byte, it
  // shows the string is written byte for byte with no text translation.
  const std::string bytes("a\0b\r\n\xFF", 6);
  // Data does not exist, yet the .. still folds it away, so the file lands at C:\s.bin.
  StringToFile(bytes, OnDisk("C:\\Data\\..\\s.bin"));
  EXPECT_EQ(ReadHost(DriveC("s.bin")), bytes);
  EXPECT_EQ(FileToString(OnDisk("c:\\S.BIN")), bytes);
  // Writing an empty string leaves an empty file rather than the old contents.
  StringToFile("", OnDisk("C:\\s.bin"));
  EXPECT_EQ(FileToString(OnDisk("C:\\s.bin")), "");
  EXPECT_EQ(MessageOf([] { FileToString(OnDisk("C:\\none.txt")); }),
            OnDisk("FileToString: Cannot read string from file \"C:\\none.txt\""));
  EXPECT_EQ(MessageOf([] { StringToFile("x", OnDisk("C:\\no dir\\x.txt")); }),
            OnDisk("StringToFile: Cannot write string to file \"C:\\no dir\\x.txt\""));
  WriteHost(DriveC("ro.txt"), "keep");
  // The read-only check runs only when the bit could be set. The unchanged "keep" shows a refused
  // write leaves the file untouched.
  if (SetReadOnly(DriveC("ro.txt"), true)) {
    EXPECT_EQ(MessageOf([] { StringToFile("x", OnDisk("C:\\ro.txt")); }),
              OnDisk("StringToFile: Cannot write string to file \"C:\\ro.txt\""));
    EXPECT_EQ(ReadHost(DriveC("ro.txt")), "keep");
  }
}

TEST_F(LowUtilsFiles, CopyAndSize) {
  const std::string data(200000, 'q');
  WriteHost(DriveC("src/big.dat"), data);
  // The source is named in a different case than on disk; the copy returns the number of bytes
  // copied.
  EXPECT_EQ(CopyFileByStream(OnDisk("C:\\SRC\\BIG.DAT"), OnDisk("C:\\src\\Copy.dat")), 200000);
  EXPECT_EQ(ReadHost(DriveC("src/Copy.dat")), data);
  EXPECT_EQ(GetFileSizeByName(OnDisk("C:\\src\\copy.dat")), 200000);
  // A wildcard pattern is accepted and gives the size of a matching file.
  EXPECT_EQ(GetFileSizeByName(OnDisk("C:\\src\\*.dat")), 200000);
  // A missing file gives -1, not an exception.
  EXPECT_EQ(GetFileSizeByName(OnDisk("C:\\src\\none.dat")), -1);
  EXPECT_EQ(MessageOf([] { CopyFileByStream(OnDisk("C:\\src\\none.dat"), OnDisk("C:\\x.dat")); }),
            OnDisk("Cannot open file C:\\src\\none.dat: ") + ErrorText(platform::errFileNotFound));
  // A source that cannot be opened leaves no destination file behind.
  EXPECT_FALSE(std::filesystem::exists(DriveC("x.dat")));
}

TEST_F(LowUtilsFiles, FileAges) {
  // DOS packing: years since 1980 from bit 25 (20 → 2000), month from 21, day from 16, hour from
  // 11, minute from 5, and seconds halved in the low bits (5 → 10 s).
  const std::int32_t age = (20 << 25) | (3 << 21) | (9 << 16) | (8 << 11) | (30 << 5) | 5;  // 2000-03-09 08:30:10
  EXPECT_EQ(GetFileAge(OnDisk("C:\\missing.txt")), -1);
  // A missing file is neither created nor reported.
  SetFileAge(OnDisk("C:\\missing.txt"), age); // silent
  WriteHost(DriveC("f.txt"), "x");
  SetFileAge(OnDisk("C:\\F.TXT"), age);
  EXPECT_EQ(GetFileAge(OnDisk("c:\\f.txt")), age);
  if (SetReadOnly(DriveC("f.txt"), true)) {
    // +2 is one step of the two-second field.
    SetFileAge(OnDisk("C:\\f.txt"), age + 2); // read-only: nothing happens, nothing is raised
    EXPECT_EQ(GetFileAge(OnDisk("C:\\f.txt")), age);
  }
}

TEST_F(LowUtilsFiles, Existence) {
  WriteHost(DriveC("Dir/f.txt"), "x");
  EXPECT_NO_THROW(CheckFileExists("TFoo.Bar", OnDisk("C:\\DIR\\F.TXT")));
  // A directory does not count as an existing file.
  EXPECT_EQ(MessageOf([] { CheckFileExists("TFoo.Bar", OnDisk("C:\\dir")); }),
            OnDisk("TFoo.Bar: File \"C:\\dir\" does not exist!"));
  EXPECT_EQ(MessageOf([] { CheckFileExists("TFoo.Bar", OnDisk("C:\\dir\\g.txt")); }),
            OnDisk("TFoo.Bar: File \"C:\\dir\\g.txt\" does not exist!"));
  EXPECT_TRUE(DirExists(OnDisk("C:\\dir")));
  // A trailing backslash and the bare drive root are both accepted as directories.
  EXPECT_TRUE(DirExists(OnDisk("C:\\dir\\")));
  EXPECT_TRUE(DirExists(OnDisk("C:\\")));
  EXPECT_FALSE(DirExists(OnDisk("C:\\dir\\f.txt")));
  EXPECT_FALSE(DirExists(OnDisk("C:\\nothing")));
}

TEST_F(LowUtilsFiles, CreateDirPath) {
  std::filesystem::create_directories(DriveC("a"));
  // The existing "a" is reused though asked for as "A"; the new levels B and C take the case
  // given.
  CreateDirPath(OnDisk("C:\\A\\B\\C\\"));
  EXPECT_TRUE(std::filesystem::is_directory(DriveC("a/B/C")));
  CreateDirPath(OnDisk("C:\\a\\b\\c\\D")); // existing levels found without regard to case
  EXPECT_TRUE(std::filesystem::is_directory(DriveC("a/B/C/D")));
  EXPECT_NO_THROW(CreateDirPath("C:"));
  EXPECT_NO_THROW(CreateDirPath("Q:\\x\\"));  // an unmapped drive: silently nothing
  // The empty path is the only case here that raises.
  EXPECT_EQ(MessageOf([] { CreateDirPath(""); }), "Unable to create directory");
  WriteHost(DriveC("file"), "");
  CreateDirPath(OnDisk("C:\\file\\sub\\")); // a file in the way: silent, the caller checks
  EXPECT_FALSE(DirExists(OnDisk("C:\\file\\sub")));
}

TEST_F(LowUtilsFiles, DeleteDirTree) {
  WriteHost(DriveC("t/a.txt"), "1");
  WriteHost(DriveC("t/sub/deeper/b.txt"), "2");
  WriteHost(Prefix + "/elsewhere/keep.txt", "3");
  // A directory link inside the tree points at a folder outside it.
  MakeDirectoryLink(Prefix + "/elsewhere", DriveC("t/link"));
  // The whole tree goes, the link included.
  DeleteDirTree(OnDisk("C:\\T\\"));
  EXPECT_FALSE(std::filesystem::exists(DriveC("t")));
  EXPECT_EQ(ReadHost(Prefix + "/elsewhere/keep.txt"), "3");  // a link's target is not emptied

  WriteHost(DriveC("r/sub/ro.txt"), "ro");
  WriteHost(DriveC("r/sub/rw.txt"), "rw");
  SetReadOnly(DriveC("r/sub/ro.txt"), true);
  // Contents are cleared, but the read-only file is skipped without an error.
  DeleteDirContents(OnDisk("C:\\r\\sub\\"));
  EXPECT_TRUE(std::filesystem::exists(DriveC("r/sub/ro.txt")));
  EXPECT_FALSE(std::filesystem::exists(DriveC("r/sub/rw.txt")));
  try {
    // The read-only file left behind stops the tree removal; this raises EInOutError carrying code
    // 145, and its message is built from that code.
    DeleteDirTree(OnDisk("C:\\r\\"));
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, "I/O error 145");
    EXPECT_EQ(e.ErrorCode, 145u);
  }
  // Removing a tree that does not exist is not an error.
  EXPECT_NO_THROW(DeleteDirTree(OnDisk("C:\\never\\")));
}

TEST(LowUtilsNames, PathPieces) {
  struct Case { const char* path; const char* noExt; const char* base; };
  // Only the last path component is looked at, so "dir.x" is no extension. A trailing backslash
  // makes the last folder the name: RemoveFileExt strips only the last dot ("a.b.c" → "a.b"),
  // while GetFileBaseName cuts at the first dot ("a"). In "D:readme" the colon ends the drive
  // part.
  for (const Case& c : {Case{"C:\\dir.x\\file", "C:\\dir", "file"},
                        Case{"C:\\dir\\a.b.c\\", "C:\\dir\\a.b", "a"},
                        Case{"C:\\dir\\name.txt", "C:\\dir\\name", "name"},
                        Case{"run.cfg", "run", "run"},
                        Case{"D:readme", "D:readme", "readme"},
                        Case{"", "", ""}}) {
    EXPECT_EQ(RemoveFileExt(c.path), c.noExt) << c.path;
    EXPECT_EQ(GetFileBaseName(c.path), c.base) << c.path;
  }
  // The extension is what follows the last dot of the last component, without the dot; a trailing
  // backslash leaves none.
  EXPECT_EQ(GetFileExtNoDot("C:\\dir.x\\file"), "");
  EXPECT_EQ(GetFileExtNoDot("C:\\dir\\name.TXT"), "TXT");
  EXPECT_EQ(GetFileExtNoDot("a.b.c"), "c");
  EXPECT_EQ(GetFileExtNoDot("C:\\dir\\a.b.c\\"), "");
}

} // namespace
} // namespace run
