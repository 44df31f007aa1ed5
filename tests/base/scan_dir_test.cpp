/*
 * Tests TScanDir on a small tree made under a temporary prefix. The tests cover masks, scans into
 * subfolders, the lower-casing of results, folder listing, changes of the basic path and the
 * found-entry callback. A last test looks up the class's published properties and two of their
 * defaults. Each test builds the same tree and points the scanner at it in SetUp.
 */
#include <algorithm>

#include "base/scan_dir.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

class ScanDir : public run::testing::TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    // The names mix upper and lower case, so the results show where case is folded and where
    // KeepCase keeps it.
    for (const char* file : {"base/A.TXT", "base/b.doc", "base/Sub/c.txt", "base/Sub.v2/d.txt", "base/Sub/Deep/E.TXT"})
      WriteHost(DriveC(file), "x");
    // A loop the scan must not follow. Wine makes no symbolic links: there the
    // folder has none and the scan is checked without it.
    Loop = MakeDirectoryLink(DriveC("base"), DriveC("base/Sub/loop"));
    // Given in upper case, though the tree on disk is lower case; the results below are relative
    // to this folder.
    Scanner.SetBasicPath(OnDisk("C:\\BASE\\"));
  }

  std::vector<std::string> Sorted() const {
    std::vector<std::string> names = Scanner.Result();
    std::sort(names.begin(), names.end());
    return names;
  }

  TScanDir Scanner{nullptr};
  bool Loop = false;
};

TEST_F(ScanDir, MasksSubdirectoriesAndCase) {
  Scanner.Extensions.Add("*.txt");
  Scanner.SetActive(true);
  // Without subfolders, only the base folder's own file matches; it comes back lower case, and
  // b.doc fails the mask.
  EXPECT_EQ(Sorted(), std::vector<std::string>{"a.txt"});
  Scanner.SetIncludeSubdirs(true);  // deactivates: the masks are gone too
  EXPECT_FALSE(Scanner.Active());
  EXPECT_EQ(Scanner.Extensions.Count(), 0);
  Scanner.Extensions.Add("*.txt");
  Scanner.FileList.Add("extra.dat");
  Scanner.SetActive(true);
  // Subfolder results use backslashes and stay lower case, and the FileList entry is added after
  // the scanned names, as the next check shows.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"a.txt", "extra.dat", "sub.v2\\d.txt", "sub\\c.txt",
                                                 "sub\\deep\\e.txt"}));
  EXPECT_EQ(Scanner.Result().back(), "extra.dat");
  Scanner.SetActive(false);
  // Folders only, each with a trailing backslash and its case kept; FileList entries are still
  // added.
  Scanner.SetDirToResult(true);
  Scanner.SetFileToResult(false);
  Scanner.KeepCase = true;
  Scanner.Extensions.Add("*.*");
  Scanner.SetActive(true);
  std::vector<std::string> folders{"Sub.v2\\", "Sub\\", "Sub\\Deep\\", "extra.dat"};
  if (Loop) folders.insert(folders.begin() + 3, "Sub\\loop\\"); // listed, not entered
  EXPECT_EQ(Sorted(), folders);
}

TEST_F(ScanDir, BasicPathChangesWithoutRegardToCase) {
  Scanner.Extensions.Add("*.doc");
  Scanner.SetActive(true);
  // The same folder in other case keeps the scanner active and its result.
  Scanner.SetBasicPath(OnDisk("c:\\base\\"));
  EXPECT_TRUE(Scanner.Active());
  EXPECT_EQ(Scanner.Result().size(), 1u);
  // Another folder deactivates the scanner and empties the result.
  Scanner.SetBasicPath(OnDisk("C:\\base\\Sub\\"));
  EXPECT_FALSE(Scanner.Active());
  EXPECT_TRUE(Scanner.Result().empty());
}

TEST_F(ScanDir, CallbackDecidesAndMayStop) {
  Scanner.Extensions.Add("*.*");
  Scanner.FileList.Add("extra.dat");
  std::vector<std::string> seen;
  // Called with files only, never folders; true goes on to the next entry, and false, returned
  // here for the second entry, stops the scan.
  Scanner.OnFoundEntry = [&](const platform::FindData& entry, const std::string& name) {
    EXPECT_EQ(entry.Attributes & platform::faDirectory, 0u);
    seen.push_back(name);
    return seen.size() < 2;
  };
  Scanner.SetActive(true);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(Scanner.Result().empty());  // the callback decided; FileList not added
  EXPECT_TRUE(Scanner.Active());
}

TEST(ScanDirClass, PublishedProperties) {
  const TClassInfo& info = TScanDir::StaticClass();
  for (const char* name : {"BasicPath", "Extensions", "IncludeSubdirs", "DirToResult", "FileToResult", "FileList"})
    EXPECT_NE(info.FindProperty(name), nullptr) << name;
  // FileToResult defaults on and DirToResult off, matching the scanner's behaviour when they are
  // left unset.
  EXPECT_EQ(info.FindProperty("FileToResult")->Default, 1);
  EXPECT_EQ(info.FindProperty("DirToResult")->Default, 0);
}

} // namespace
} // namespace run
