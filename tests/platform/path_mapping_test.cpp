/*
 * Tests how Windows-style paths map onto a Wine-like prefix on the host. The TempPrefix fixture
 * supplies Prefix, the DriveC host paths and the WriteHost and ReadHost helpers, which work on
 * host paths directly. The helpers here go through the mapped platform calls instead. Each test
 * sets up host files one way and checks them the other way: case-insensitive lookup, what case new
 * names keep, drive links, caching across passes and processes, errors, attributes, packed dates
 * and wildcard masks.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesys.h"
#include "platform/paths.h"
#include "platform/posix/prefix.h"
#include "platform/temp_prefix.h"

namespace run::platform {
namespace {

using PathMapping = run::testing::TempPrefix;

// Returns an error marker that includes the last error text instead of throwing, so a failed open
// shows up in the EXPECT_EQ message. Reads at most 256 bytes, and a negative read count gives an
// empty string.
std::string ReadAll(const std::string& path) {
  const FileHandle file = FileOpen(path, fmOpenRead);
  if (file == InvalidFileHandle) return "<cannot open: " + LastErrorText() + ">";
  char buffer[256];
  const std::int32_t n = FileRead(file, buffer, sizeof buffer);
  FileClose(file);
  return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

// True only when every byte was written, so a short write counts as failure, the same as a failed
// create.
bool WriteAll(const std::string& path, const std::string& bytes) {
  const FileHandle file = FileCreate(path);
  if (file == InvalidFileHandle) return false;
  const bool ok = FileWrite(file, bytes.data(), static_cast<std::int32_t>(bytes.size())) == static_cast<std::int32_t>(bytes.size());
  FileClose(file);
  return ok;
}

TEST_F(PathMapping, LayoutFollowsWine) {
  // The c: link is relative to the dosdevices directory, and z: points at the host root, which is
  // what lets absolute host paths show up as Z: paths.
  EXPECT_EQ(std::filesystem::read_symlink(Prefix + "/dosdevices/c:"), "../drive_c");
  EXPECT_EQ(std::filesystem::read_symlink(Prefix + "/dosdevices/z:"), "/");
  EXPECT_TRUE(std::filesystem::is_directory(DriveC("windows/system32")));
  EXPECT_EQ(FileGetAttr(SystemDirectory()), faDirectory);
  EXPECT_EQ(WindowsDirectory() + "\\system32", SystemDirectory());
}

TEST_F(PathMapping, ComponentsAreFoundWithoutRegardToCase) {
  WriteHost(DriveC("windows/Oru/x.txt"), "found");
  // Besides case and slash direction, the list covers "." and ".." components and components with
  // a trailing dot or trailing space ("windows." and "Oru "). All of them must reach the same
  // file.
  for (const char* path : {"C:\\WINDOWS\\oru\\X.TXT", "c:\\windows\\Oru\\x.txt", "C:\\windows\\Oru\\X.TXT",
                           "C:/Windows/ORU/x.Txt", "C:\\windows\\.\\Oru\\sub\\..\\x.txt", "C:\\windows.\\Oru \\x.txt"})
    EXPECT_EQ(ReadAll(path), "found") << path;
}

TEST_F(PathMapping, NewComponentsKeepTheCaseGiven) {
  std::filesystem::create_directories(DriveC("Data"));
  // Data exists on disk in that case, so the DATA component matches it, while NewDir is new and
  // keeps the spelling it was given.
  ASSERT_TRUE(DirCreate("C:\\DATA\\NewDir"));
  ASSERT_TRUE(WriteAll("C:\\data\\newdir\\MixedCase.Txt", "new"));
  EXPECT_EQ(ReadHost(DriveC("Data/NewDir/MixedCase.Txt")), "new");
  // An existing file is rewritten, not doubled under another case.
  ASSERT_TRUE(WriteAll("C:\\DATA\\NEWDIR\\MIXEDCASE.TXT", "again"));
  EXPECT_EQ(ReadHost(DriveC("Data/NewDir/MixedCase.Txt")), "again");
  ASSERT_TRUE(WriteAll("C:\\Data\\NewDir\\MIXEDCASE.TXT", "once more"));
  EXPECT_EQ(ReadHost(DriveC("Data/NewDir/MixedCase.Txt")), "once more");
  // Exactly one entry shows that the three writes under different cases all reached the one file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DriveC("Data/NewDir")), {}), 1);
}

TEST_F(PathMapping, PosixAbsolutePathIsDriveZ) {
  WriteHost(DriveC("a.txt"), "via z");
  const std::string host = DriveC("a.txt");
  EXPECT_EQ(ReadAll(host), "via z");
  // The host path is absolute, so FullPathName expresses it through drive Z:, while a path that
  // already names a drive comes back unchanged.
  const std::string zForm = FullPathName(host);
  EXPECT_EQ(zForm.substr(0, 3), "Z:\\");
  EXPECT_EQ(ReadAll(zForm), "via z");
  EXPECT_EQ(FullPathName("C:\\x"), "C:\\x");
}

TEST_F(PathMapping, RelativePathsStartAtTheCurrentDirectory) {
  WriteHost(DriveC("windows/Oru/x.txt"), "relative");
  const std::filesystem::path saved = std::filesystem::current_path();
  // The process's own current directory is the base for relative names. It is restored before any
  // assertion so that a failing check cannot leave later tests in the wrong directory.
  std::filesystem::current_path(DriveC("windows"));
  const std::string viaRelative = ReadAll("ORU\\X.TXT");
  const std::string full = FullPathName("oru\\x.txt");
  std::filesystem::current_path(saved);
  EXPECT_EQ(viaRelative, "relative");
  EXPECT_EQ(ReadAll(full), "relative");
  // The current directory is a host path, so the full name of a relative path is a Z: path.
  EXPECT_EQ(full.substr(0, 3), "Z:\\");
}

TEST_F(PathMapping, AnsiNamesAreUtf8OnTheHost) {
  const std::string czech = "U\xE8" "ebnice";         // "Učebnice" in code page 1250
  const std::string upper = "U\xC8" "EBNICE";         // "UČEBNICE"
  ASSERT_TRUE(WriteAll("C:\\" + czech, "cz"));
  EXPECT_TRUE(std::filesystem::exists(DriveC("U\xC4\x8D" "ebnice")));
  EXPECT_EQ(ReadAll("C:\\" + upper), "cz");
  // FindEntries gives the name back in the ANSI form, not in the UTF-8 form stored on the host.
  const auto entries = FindEntries("C:\\u*");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, czech);
}

TEST_F(PathMapping, PathsOutsideTheMappedDrivesFail) {
  WriteHost(Prefix + "/secret.txt", "outside");
  struct Case { const char* path; const char* reason; };
  // Each case names a different way to escape the mapping: an unmapped drive, ".." above the drive
  // root once or after a real folder, and a UNC path. Each must fail with errPathNotFound and a
  // reason in the error text.
  for (const Case& c : {Case{"Q:\\x.txt", "Drive Q: is not mapped"},
                        Case{"C:\\..\\secret.txt", "leaves the root of drive C:"},
                        Case{"C:\\windows\\..\\..\\secret.txt", "leaves the root of drive C:"},
                        Case{"\\\\server\\share\\x.txt", "Network path"}}) {
    EXPECT_EQ(FileOpen(c.path, fmOpenRead), InvalidFileHandle) << c.path;
    EXPECT_EQ(LastError(), errPathNotFound) << c.path;
    EXPECT_NE(LastErrorText().find(c.reason), std::string::npos) << LastErrorText();
    EXPECT_EQ(FileCreate(c.path), InvalidFileHandle) << c.path;
  }
  // A create that fails must not leave a file behind in the prefix either.
  EXPECT_FALSE(std::filesystem::exists(Prefix + "/x.txt"));
}

TEST_F(PathMapping, DriveWithoutDiscIsNotReady) {
  // The link's target does not exist, so the drive counts as present but without a disc.
  std::filesystem::create_directory_symlink(Prefix + "/no-cd", Prefix + "/dosdevices/d:");
  EXPECT_EQ(FileOpen("D:\\setup\\run.cfg", fmOpenRead), InvalidFileHandle);
  EXPECT_EQ(LastError(), errNotReady);
}

TEST_F(PathMapping, ADriveFollowsItsLinkWhenTheLinkChanges) {
  WriteHost(Prefix + "/cd1/x.txt", "first");
  WriteHost(Prefix + "/cd2/x.txt", "second");
  const std::string link = Prefix + "/dosdevices/d:";
  std::filesystem::create_directory_symlink(Prefix + "/cd1", link);
  EXPECT_EQ(ReadAll("D:\\x.txt"), "first");
  std::filesystem::remove(link);
  std::filesystem::create_directory_symlink(Prefix + "/cd2", link);
  EXPECT_EQ(ReadAll("D:\\x.txt"), "second");
  // While the link still exists but its target is gone, the result is errNotReady. Once the link
  // itself is removed, the drive is unknown and gives errPathNotFound.
  std::filesystem::remove_all(Prefix + "/cd2");
  EXPECT_EQ(FileOpen("D:\\x.txt", fmOpenRead), InvalidFileHandle);
  EXPECT_EQ(LastError(), errNotReady);
  std::filesystem::remove(link);
  EXPECT_EQ(FileOpen("D:\\x.txt", fmOpenRead), InvalidFileHandle);
  EXPECT_EQ(LastError(), errPathNotFound);
}

// Within a pass a drive's link is checked once; the next pass follows a new link.
TEST_F(PathMapping, EachFilePassFollowsTheDrivesLinkAsItIsThen) {
  WriteHost(Prefix + "/cd1/x.txt", "first");
  WriteHost(Prefix + "/cd2/x.txt", "second");
  const std::string link = Prefix + "/dosdevices/d:";
  std::filesystem::create_directory_symlink(Prefix + "/cd1", link);
  {
    // The pass is scoped to this block so that it ends before the link is moved.
    const TFilePass pass;
    EXPECT_EQ(ReadAll("D:\\x.txt"), "first");
  }
  std::filesystem::remove(link);
  std::filesystem::create_directory_symlink(Prefix + "/cd2", link);
  const TFilePass pass;
  EXPECT_EQ(ReadAll("D:\\x.txt"), "second");
}

// Directory listings are kept between lookups; whatever changes a directory behind
// the mapping's back (another process, a rename of the folder itself) is still
// found in its own case, and what is gone no longer is.
TEST_F(PathMapping, ChangesMadeBehindTheMappingAreSeen) {
  std::filesystem::create_directories(DriveC("Data/Sub"));
  const std::string sub = DriveC("Data/Sub/");
  // Each step runs its Change, then maps Path. Host is the expected host path: existing components
  // in the case on disk, and missing ones in the case the path used. For example, the "before"
  // step gives sub + "X.TXT" because no such file exists yet.
  const struct {
    const char* Case;
    std::function<void()> Change;
    const char* Path;
    std::string Host;
  } steps[] = {
      {"before", [] {}, "C:\\DATA\\SUB\\X.TXT", sub + "X.TXT"},
      {"created", [&] { WriteHost(sub + "x.txt", ""); }, "C:\\DATA\\SUB\\X.TXT", sub + "x.txt"},
      {"renamed", [&] { std::filesystem::rename(sub + "x.txt", sub + "Y.Txt"); }, "C:\\data\\sub\\y.txt",
       sub + "Y.Txt"},
      {"old name gone", [] {}, "C:\\data\\sub\\X.txt", sub + "X.txt"},
      {"deleted", [&] { std::filesystem::remove(sub + "Y.Txt"); }, "C:\\DATA\\SUB\\Y.TXT", sub + "Y.TXT"},
      {"folder replaced",
       [&] {
         // Sub is moved aside and a new Sub is made, so any listing kept for the old folder must
         // not answer for the new one.
         std::filesystem::rename(DriveC("Data/Sub"), DriveC("Data/Old"));
         WriteHost(sub + "k.txt", "");
       },
       "C:\\DATA\\SUB\\K.TXT", sub + "k.txt"},
      // A folder found missing is remembered: one made since (in another case) is found.
      {"in a missing folder", [] {}, "C:\\Data\\Fresh\\Deep\\A.TXT", DriveC("Data/Fresh/Deep/A.TXT")},
      {"missing folder made since",
       [&] {
         std::filesystem::create_directories(DriveC("Data/fresh/deep"));
         WriteHost(DriveC("Data/fresh/deep/b.txt"), "");
       },
       "C:\\Data\\Fresh\\Deep\\B.TXT", DriveC("Data/fresh/deep/b.txt")},
      // A child that maps paths too must not take the changes meant for its parent.
      {"in a child process",
       [&] {
         // The child writes m.txt and maps it itself. It ends with _exit, so the parent's test
         // state is not torn down in the child, and its exit code reports whether its own mapping
         // found the file.
         const pid_t child = ::fork();
         if (child == 0) {
           WriteHost(sub + "m.txt", "");
           std::string host;
           ::_exit(posix::MapPath("C:\\Data\\Sub\\M.TXT", host) && host == sub + "m.txt" ? 0 : 1);
         }
         int status = 1;
         ::waitpid(child, &status, 0);
         EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       },
       "C:\\DATA\\SUB\\M.TXT", sub + "m.txt"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Case);
    step.Change();
    std::string host;
    // ASSERT stops at the first failing step because each later step depends on the state the
    // earlier ones left.
    ASSERT_TRUE(posix::MapPath(step.Path, host));
    EXPECT_EQ(host, step.Host);
  }
}

// A file asked for in a folder found missing is not asked for again, until the
// folder is made (by anyone, in any case), within a pass or not, and where the
// folder above it is replaced meanwhile.
TEST_F(PathMapping, AFolderFoundMissingIsSeenOnceMade) {
  std::filesystem::create_directories(DriveC("Base"));
  const struct {
    const char* Case;
    bool InPass;
    std::function<void()> Make;
  } cases[] = {
      {"outside a pass", false, [&] { WriteHost(DriveC("Base/new/deep/b.txt"), "made"); }},
      {"within a pass", true, [&] { WriteHost(DriveC("Base/new/deep/b.txt"), "made"); }},
      {"folder above replaced within a pass", true,
       [&] {
         std::filesystem::rename(DriveC("Base"), DriveC("Gone"));
         WriteHost(DriveC("Base/new/deep/b.txt"), "made");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // Every case starts with no Base/new and no Gone, so a folder made by one case cannot satisfy
    // the next.
    std::filesystem::remove_all(DriveC("Base/new"));
    std::filesystem::remove_all(DriveC("Gone"));
    std::optional<TFilePass> pass;
    // The pass, when there is one, lasts until the end of this iteration, so both the failed
    // lookups and the read after Make happen inside it.
    if (c.InPass) pass.emplace();
    for (const char* name : {"C:\\Base\\New\\Deep\\a.txt", "C:\\Base\\New\\Deep\\b.txt"}) {
      EXPECT_EQ(FileOpen(name, fmOpenRead), InvalidFileHandle) << name;
      // Both names fail with errFileNotFound, not errPathNotFound, even though the folders above
      // them are missing. The second lookup exercises the remembered miss.
      EXPECT_EQ(LastError(), errFileNotFound) << name;
    }
    c.Make();
    EXPECT_EQ(ReadAll("C:\\Base\\New\\Deep\\b.txt"), "made");
  }
}

TEST_F(PathMapping, ReadOnlyFilesResistWritesEvenForRoot) {
  WriteHost(DriveC("ro.txt"), "keep");
  // The read-only state comes only from the host mode bits. The test name asserts that the
  // refusals below hold even for a privileged user.
  ASSERT_EQ(::chmod(DriveC("ro.txt").c_str(), 0444), 0);
  EXPECT_EQ(FileGetAttr("C:\\RO.TXT"), faReadOnly | faArchive);
  EXPECT_EQ(FileOpen("C:\\ro.txt", fmOpenWrite), InvalidFileHandle);
  EXPECT_EQ(FileOpen("C:\\ro.txt", fmOpenReadWrite), InvalidFileHandle);
  EXPECT_EQ(LastError(), errAccessDenied);
  EXPECT_FALSE(WriteAll("C:\\ro.txt", "replaced"));
  EXPECT_FALSE(FileDelete("C:\\ro.txt"));
  EXPECT_EQ(ReadAll("C:\\ro.txt"), "keep");
  // Write permission is restored so that the delete succeeds and the fixture can clean up.
  ASSERT_EQ(::chmod(DriveC("ro.txt").c_str(), 0644), 0);
  EXPECT_TRUE(FileDelete("C:\\ro.txt"));
}

TEST_F(PathMapping, DirectoriesAreNotFiles) {
  EXPECT_EQ(FileOpen("C:\\windows", fmOpenRead), InvalidFileHandle);
  EXPECT_EQ(LastError(), errAccessDenied);
  EXPECT_FALSE(FileDelete("C:\\windows"));
  EXPECT_FALSE(DirRemove("C:\\windows"));  // not empty
  EXPECT_EQ(LastError(), errDirNotEmpty);
}

TEST_F(PathMapping, PackedDatesRoundTripInTwoSecondSteps) {
  ASSERT_TRUE(WriteAll("C:\\d.txt", "x"));
  // 2003-07-15 13:45:58
  const std::int32_t age = (23 << 25) | (7 << 21) | (15 << 16) | (13 << 11) | (45 << 5) | 29;
  FileHandle file = FileOpen("C:\\d.txt", fmOpenWrite);
  ASSERT_TRUE(FileSetDate(file, age));
  EXPECT_FALSE(FileSetDate(file, (23 << 25) | (13 << 21) | (1 << 16)));  // month 13
  EXPECT_FALSE(FileSetDate(file, (23 << 25) | (2 << 21) | (31 << 16)));  // 31 February
  FileClose(file);
  file = FileOpen("C:\\d.txt", fmOpenRead);
  EXPECT_EQ(FileGetDate(file), age);
  EXPECT_FALSE(FileSetDate(file, age));  // needs write access, as on Windows
  FileClose(file);
  const auto entries = FindEntries("C:\\D.TXT");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Time, age);
  // Odd seconds on the host round down: 41 s packs as 20.
  const timespec odd[2] = {{0, UTIME_OMIT}, {std::time_t{1'000'000'001}, 0}};
  // UTIME_OMIT leaves the access time alone, and only the modification time is set, to an odd
  // number of seconds.
  ASSERT_EQ(::utimensat(AT_FDCWD, DriveC("d.txt").c_str(), odd, 0), 0);
  // The low five bits hold the seconds divided by two.
  EXPECT_EQ(FindEntries("C:\\d.txt").at(0).Time & 0x1F, 20);
}

TEST_F(PathMapping, MasksFollowWindowsRules) {
  for (const char* name : {"a.txt", "B.TXT", "readme", "ab.doc"}) WriteHost(DriveC("m/") + name, "12345");
  std::filesystem::create_directories(DriveC("m/Sub"));
  struct Case { const char* mask; std::vector<std::string> names; };
  // Each expected list is in sorted byte order, with upper case first, because the listing order
  // is not fixed. "*." and "readme." match only names without an extension, and "*" and "*.*"
  // match everything, folders included.
  for (const Case& c : {Case{"*.*", {"B.TXT", "Sub", "a.txt", "ab.doc", "readme"}},
                        Case{"*", {"B.TXT", "Sub", "a.txt", "ab.doc", "readme"}},
                        Case{"*.txt", {"B.TXT", "a.txt"}},
                        Case{"*.", {"Sub", "readme"}},
                        Case{"?b*", {"ab.doc"}},
                        Case{"readme.", {"readme"}},
                        Case{"none.*", {}},
                        Case{"b.txt", {"B.TXT"}},  // a plain name comes back as the disk spells it
                        Case{"none.txt", {}}}) {
    std::vector<std::string> names;
    for (const FindData& entry : FindEntries(std::string("C:\\M\\") + c.mask)) names.push_back(entry.Name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.mask;
  }
  const auto sub = FindEntries("C:\\m\\sub");
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(sub[0].Attributes, faDirectory);
  // Every file holds "12345", so its size is 5.
  EXPECT_EQ(FindEntries("C:\\m\\a.txt").at(0).Size, 5);
}

} // namespace
} // namespace run::platform
