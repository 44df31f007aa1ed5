/*
 * Tests how a file item turns its Path and InstalTarget into places on the disk, and how items and
 * groups answer simple questions.
 */
#include "install/file_item.h"

#include <gtest/gtest.h>

#include "base/exception.h"
#include "install/datum_value.h"
#include "install/file_group.h"
#include "install_fixture.h"
#include "run/builder/install_manager.h"

namespace run {
namespace {

using testing::InstallTest;

using FileItemPaths = InstallTest;

// A Path "src=dest" is split at its first "=": the source lies below SourcePrgPath and every other
// place uses the part after it. Image and install-source names get a masked extension, the install
// source is built on BasicPrgPath with forward slashes, and the target follows InstalTarget: empty
// means Shared, "winsystem" system32, "BasicPrgPath" the basic path, and any other name is looked
// up in the target paths regardless of case.
TEST_F(FileItemPaths, FourPlacesFromOnePath) {
  TInstallManager builder(nullptr);
  builder.SourcePrgPath = "C:\\Src\\";
  builder.DestPrgPath = "C:\\Image\\";
  auto *files = new TFilesManager(&builder);
  files->BasicPrgPath = "E:\\Course\\Prg\\";
  files->SetTargetPath("Docs", "D:\\MyDocs\\");
  const struct {
    const char *Path;
    const char *Target;
    const char *Source, *Image, *Install, *TargetFile;
  } cases[] = {
      {"a=b\\c.dll", "", "C:\\Src\\a", "C:\\Image\\b\\c.dl_", "E:/Course/Prg/b/c.dl_", "C:\\windows\\Oru\\b\\c.dll"},
      {"x=y=z", "", "C:\\Src\\x", "C:\\Image\\y=z", "E:/Course/Prg/y=z", "C:\\windows\\Oru\\y=z"},
      {"Prg\\Run.EXE", "winsystem", "C:\\Src\\Prg\\Run.EXE", "C:\\Image\\Prg\\Run.EXE", "E:/Course/Prg/Prg/Run.EXE",
       "C:\\windows\\system32\\Prg\\Run.EXE"},
      {"p.bpl", "BasicPrgPath", "C:\\Src\\p.bpl", "C:\\Image\\p.bp_", "E:/Course/Prg/p.bp_", "E:\\Course\\Prg\\p.bpl"},
      {"d.txt", "docs", "C:\\Src\\d.txt", "C:\\Image\\d.txt", "E:/Course/Prg/d.txt", "D:\\MyDocs\\d.txt"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path);
    auto *item = new TDatumValue(files);
    item->Path = c.Path;
    item->InstalTarget = c.Target;
    EXPECT_EQ(item->GetItemPath(TItemPathKind::SourceFile), c.Source);
    EXPECT_EQ(item->GetItemPath(TItemPathKind::ImageFile), c.Image);
    EXPECT_EQ(item->GetItemPath(TItemPathKind::InstallSource), c.Install);
    EXPECT_EQ(item->GetItemPath(TItemPathKind::TargetFile), c.TargetFile);
    delete item;
  }
}

// Only a final lower-case .exe, .dll or .bpl extension has its last letter replaced by "_". A dot
// in a folder name, or ".EXE", is left alone.
TEST(MaskExtension, OnlyExeDllAndBplInLowerCase) {
  const std::pair<const char *, const char *> cases[] = {{"Prg\\Run.exe", "Prg\\Run.ex_"},
                                                         {"Lib\\x.dll", "Lib\\x.dl_"},
                                                         {"Run.EXE", "Run.EXE"},
                                                         {"a.ex", "a.ex"},
                                                         {"a.txt", "a.txt"},
                                                         {"noext", "noext"},
                                                         {"a.b\\c", "a.b\\c"},
                                                         {"x.exe.exe", "x.exe.ex_"}};
  for (const auto &[in, out] : cases)
    EXPECT_EQ(MaskExtension(in), out) << in;
}

TEST_F(FileItemPaths, NamesThatLeaveTheirDirectoryAreRefused) {
  TInstallManager builder(nullptr);
  builder.DestPrgPath = "C:\\Image\\";
  auto *files = new TFilesManager(&builder);
  // Parent steps, a leading backslash, a drive letter, and an absolute destination written with
  // "/" are all refused, including when they appear after "=".
  for (const char *path : {"..\\boot.ini", "a\\..\\..\\x", "\\windows\\x.dll", "C:\\x.dll", "src=../up", "ok=/abs"}) {
    auto *item = new TDatumValue(files);
    item->Path = path;
    item->SetName("Evil");
    // SourceFile is not listed; the three checked kinds each throw, with the item's name in the
    // message.
    for (TItemPathKind kind : {TItemPathKind::TargetFile, TItemPathKind::InstallSource, TItemPathKind::ImageFile}) {
      try {
        item->GetItemPath(kind);
        ADD_FAILURE() << path;
      } catch (const EUnsafePath &e) {
        EXPECT_EQ(e.Message.rfind("TFileItem.GetItemPath: Unsafe path", 0), 0u) << e.Message;
        EXPECT_NE(e.Message.find("in item \"Evil\""), std::string::npos) << e.Message;
      }
    }
    delete item;
  }
  // ".." inside a name is not a parent step and is accepted.
  EXPECT_EQ(Add<TDatumValue>("a..b\\c..").GetItemPath(TItemPathKind::TargetFile), Shared + "a..b\\c..");
}

// A target folder that TargetPaths does not hold (a name nobody answered) would
// put the file into the current directory.
TEST_F(FileItemPaths, AnUnknownTargetFolderIsRefused) {
  Manager->SetTargetPath("Docs", "D:\\MyDocs\\");
  auto &item = Add<TDatumValue>("d.txt");
  item.InstalTarget = "Nowhere";
  try {
    item.GetItemPath(TItemPathKind::TargetFile);
    ADD_FAILURE();
  } catch (const EUnsafePath &e) {
    EXPECT_EQ(e.Message, "TFileItem.GetItemPath: Unknown target folder \"Nowhere\" in item \"d.txt\"");
  }
}

// NeedsInstall finds an IsInstall item two group levels down, and FilesManager from the leaf
// climbs to the fixture's manager.
TEST_F(FileItemPaths, NeedsInstallLooksThroughEveryLevel) {
  auto &group = Add<TFileGroup>("g.grp");
  auto &inner = Add<TFileGroup>("inner", &group);
  auto &leaf = Add<TDatumValue>("leaf.txt", &inner);
  EXPECT_FALSE(group.NeedsInstall());
  leaf.IsInstall = true;
  EXPECT_TRUE(group.NeedsInstall());
  EXPECT_EQ(leaf.FilesManager(), Manager.get());
}

} // namespace
} // namespace run
