#include "run/builder/install_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "base/file_exists.h"
#include "base/file_utils.h"
#include "builder_fixture.h"
#include "datasrc/book_card.h"
#include "install/file_group.h"
#include "platform/error.h"
#include "install/libman_info_value.h"
#include "install/version_value.h"
#include "outline/object_outline.h"
#include "outline/sel_inst_node.h"
#include "run/builder/config_writer.h"
#include "run/builder/file_list.h"
#include "run/builder/viewer.h"

namespace run {
namespace {

using testing::Packed;

class InstallManager : public testing::SampleMasterTest {
protected:
  // Builds the CD from a fresh copy of the sample master.
  void BuildSample(const std::string &descr) {
    Builder = ReadMaster(SampleMaster());
    Build(*Builder, descr);
  }
  template <class T> static T &Item(const TComponent &parent, int index) {
    return dynamic_cast<T &>(*parent.Components(index));
  }

};

TEST_F(InstallManager, ExecuteNeedsTheHookAndTheHookACD) {
  EXPECT_EQ(testing::MessageOf([&] { Builder->Execute(); }), "TInstallManager.Execute: Missing OnAdjustInstaller");
  OnAdjustInstaller = [](TInstallManager &) {};
  EXPECT_EQ(testing::MessageOf([&] { Builder->Execute(); }), "TInstallManager.Execute: Missing CDRom");
}

TEST_F(InstallManager, BeforeExecuteChecksTheWholeMaster) {
  const struct {
    std::function<void(TInstallManager &)> Spoil;
    const char *Error;
  } cases[] = {
      {[](TInstallManager &b) { b.ViewerManager().FindInstance(12)->Id = 7; }, "Duplicitni Id (7)"},
      {[](TInstallManager &b) { FindCD(b, "Course B")->MediumId = "ORU_A"; },
       "Duplicitni Vol Lab (ORU_A) in CD ROM \"Course B\""},
      {[](TInstallManager &b) { b.FileListManager().FindList("Common")->Files.Add("Data\\gone.txt"); },
       "TFilesManager.CheckList: Item \"Data\\gone.txt\" does not exist"},
      {[](TInstallManager &b) {
         auto *outline = new TObjectOutline(&b.FilesManager());
         auto *component = new TSelInstNode(outline);
         component->FileList.Add("Data\\nowhere.txt");
         outline->AddChild(outline->RootNode(), component);
       },
       "TFilesManager.CheckList: Item \"Data\\nowhere.txt\" does not exist"},
      {[](TInstallManager &b) { b.SourcePrgPath = OnDisk("C:\\Elsewhere\\"); },
       "TDatumValue.CheckConsistence: File \"C:\\Elsewhere\\Data\\common.txt\" does not exist!"},
  };
  for (const auto &c : cases) {
    Builder = ReadMaster(SampleMaster());
    c.Spoil(*Builder);
    EXPECT_EQ(testing::MessageOf([&] { Builder->BeforeExecute(); }), OnDisk(c.Error));
  }
}

TEST_F(InstallManager, WritesTheConfigurationAndImageOfOneCD) {
  Build(*Builder, "Course A");
  std::unique_ptr<TFilesManager> config = ReadConfig(OnDisk("C:\\CD\\run.cfg"));
  EXPECT_EQ(config->BasicPrgPath, OnDisk("C:\\CD\\Prg\\"));
  EXPECT_EQ(config->PrgSubpath, "Prg\\");
  EXPECT_EQ(config->RunData.InstallLang, "EN");
  EXPECT_EQ(config->RunData.Options, RunOptionBit(ro_InstallMediaPlayer));

  // The card group first; the listed items with all their members; nothing else.
  EXPECT_EQ(Paths(*config), (std::vector<std::string>{BookCardGroupPath, "Data\\common.txt", "Prg\\Viewer.exe",
                                                      "Prg\\Speech.dll", "Data\\lessons.grp"}));
  const auto &cards = Item<TFileGroup>(*config, 0);
  EXPECT_EQ(Paths(cards), (std::vector<std::string>{"_Editpla.a05=OruMnger\\Bookcard\\_Editpla.a05",
                                                    "_Editpla.a07=OruMnger\\Bookcard\\_Editpla.a07"}));
  EXPECT_EQ(Item<TLibmanInfoValue>(cards, 0).Time, GetFileAge(Source + "_Editpla.a05"));
  EXPECT_EQ(Paths(Item<TFileGroup>(*config, 4)), (std::vector<std::string>{"Data\\l1.txt", "Data\\l2.txt"}));

  // Source dates and versions, and the sizes of the image files.
  EXPECT_EQ(Item<TDatumValue>(*config, 1).Time, Packed(2020, 1, 2));
  EXPECT_EQ(Item<TVersionValue>(*config, 3).Version(), "4.2.0.10");
  const struct {
    int Index;
    const char *Image;
  } images[] = {{0, "OruMnger\\Bookcard\\bookcard.grp"},
                {1, "Data\\common.txt"},
                {2, "Prg\\Viewer.ex_"},
                {3, "Prg\\Speech.dl_"},
                {4, "Data\\lessons.grp"}};
  for (const auto &image : images)
    EXPECT_EQ(Item<TFileItem>(*config, image.Index).DestSize,
              GetFileSizeByName(OnDisk("C:\\CD\\Prg\\") + std::string(image.Image)))
        << image.Image;
  EXPECT_LT(GetFileSizeByName(OnDisk("C:\\CD\\Prg\\Data\\common.txt")), 3000); // framed

  ASSERT_EQ(config->Viewers.Count(), 1);
  EXPECT_EQ(static_cast<TViewerItem *>(config->Viewers.Items(0))->DataName, "Course_A7");

  std::unique_ptr<TBookCard> card = TBookCard::FromFile(Source + "_Editpla.a07");
  EXPECT_EQ(card->Name(), "Course_A7");
  EXPECT_EQ(card->MediumId, "ORU_A");
  // The card group, each card and every top-level item read and converted.
  EXPECT_EQ(Host.Steps, 1 + 2 + 2 * 5);
  EXPECT_EQ(Host.Texts.back(), OnDisk("Writing C:\\CD\\run.cfg"));
  EXPECT_EQ(FileToString(OnDisk("C:\\CD\\run.cfg")).find("Data ="), std::string::npos);
}

TEST_F(InstallManager, ACDWithoutInstancesGetsNoCardsNorViewersAndItsOwnPaths) {
  TRunCDRom &cd = *FindCD(*Builder, "Course B");
  cd.Instances.Clear();
  cd.PrgPrefixPath = "D:\\";
  Build(*Builder, "Course B");
  EXPECT_FALSE(FileExists(OnDisk("C:\\CD\\run.cfg")));
  std::unique_ptr<TFilesManager> config = ReadConfig(OnDisk("C:\\CDB\\run.cfg"));
  EXPECT_EQ(Paths(*config), std::vector<std::string>{"Data\\dict.txt"});
  EXPECT_EQ(config->Viewers.Count(), 0);
  EXPECT_EQ(config->PrgSubpath, "Dict\\");
  EXPECT_EQ(config->PrgPrefixPath, "D:\\");
  EXPECT_EQ(config->RunData.Options, 0);
  EXPECT_TRUE(FileExists(OnDisk("C:\\CDB\\Dict\\Data\\dict.txt")));
}

TEST_F(InstallManager, TheRunOptionsAreTheUnionOverTheInstancesViewers) {
  TRunCDRom &cd = *FindCD(*Builder, "Course A");
  cd.Instances.Add(12);
  cd.RunData.AskPathName = "Docs";
  Build(*Builder, "Course A");
  std::unique_ptr<TFilesManager> config = ReadConfig(OnDisk("C:\\CD\\run.cfg"));
  EXPECT_EQ(config->RunData.Options, RunOptionBit(ro_InstallMediaPlayer) | RunOptionBit(ro_InstallDirectX));
  EXPECT_EQ(config->RunData.AskPathName, "Docs");
  EXPECT_EQ(config->Viewers.Count(), 2);
}

TEST_F(InstallManager, ACardThatCannotBeMadeStopsBeforeTheConfiguration) {
  Builder->ViewerManager().FindInstance(5)->Viewer()->LangsTxt.clear();
  EXPECT_EQ(testing::MessageOf([&] { Build(*Builder, "Course A"); }),
            "TRunCDRom.CreateBookCard: Missing LangsTxt at Notebook");
  EXPECT_FALSE(FileExists(OnDisk("C:\\CD\\run.cfg")));
  EXPECT_FALSE(FileExists(Source + "_Editpla.a07"));
}

// Every file below a host directory with its content.
std::map<std::string, std::string> FilesBelow(const std::string &dir) {
  std::map<std::string, std::string> files;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  return files;
}

// A build that fails after it started writing (a full disk, a read-only image file
// or configuration) names the file and why, and leaves the previous medium exactly
// as it was: the new files are put in place only when all of them were written.
TEST_F(InstallManager, AFailedBuildLeavesThePreviousMediumAsItWas) {
  const struct {
    const char *Case;
    std::function<bool()> Spoil; // false: this backend cannot spoil the build so
    std::string Error;
  } cases[] = {
      {"read-only configuration", [&] { return SetReadOnly(DriveC("CD/run.cfg"), true); },
       OnDisk("Cannot write file C:\\CD\\run.cfg: ") + ReadOnlyText()},
      {"read-only image file", [&] { return SetReadOnly(DriveC("CD/Prg/Data/lessons.grp"), true); },
       OnDisk("Cannot write file C:\\CD\\Prg\\Data\\lessons.grp: ") + ReadOnlyText()},
      {"full disk", [] { return LimitDiskSpace(100); },
       OnDisk(
           "Cannot write file C:\\CD\\Prg\\OruMnger\\Bookcard\\bookcard.grp: There is not enough space on the disk.")},
  };
  int spoiled = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    BuildSample("Course A");
    const auto before = FilesBelow(DriveC("CD"));
    Put(Source + "Data\\common.txt", std::string(4000, 'n'), Packed(2021, 1, 1));
    if (!c.Spoil()) continue;
    ++spoiled;
    EXPECT_EQ(testing::MessageOf([&] { BuildSample("Course A"); }), c.Error);
    LimitDiskSpace(-1);
    EXPECT_EQ(FilesBelow(DriveC("CD")), before) << "nothing changed, no temporary file left";
    for (const auto &[path, bytes] : before)
      SetReadOnly(path, false);
  }
  // Wine, run by root, writes read-only files, and Windows has no seam for a full disk.
  if (spoiled == 0) GTEST_SKIP() << "this host can arrange none of the failures";
}

// A master of count items on one CD, by turns a framed file, a plain copy and two
// framed groups of a plain and a framed member, each with sources of its own text.
class ManyItems : public InstallManager {
protected:
  static std::string Text(std::size_t seed, std::size_t size) {
    static const char *const words[] = {"lesson ", "word ", "Reader ", "course\n", "dictionary ", "speech "};
    std::string text;
    for (std::uint32_t x = static_cast<std::uint32_t>(seed) * 2654435761u + 1; text.size() < size;)
      text += words[(x = x * 1103515245u + 12345u) >> 16 & 3 ? (x >> 20) % 6 : 0];
    return text.substr(0, size);
  }

  std::string ItemsMaster(std::size_t count) {
    std::string items, list;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string name = "Data\\f" + std::to_string(i);
      list += " '" + name + (i % 4 >= 2 ? ".grp'" : ".txt'");
      if (i % 4 >= 2) {
        items += "    object TFileGroup\n      Path = '" + name + ".grp'\n";
        for (const char *member : {"a", "b"}) {
          items += "      object TDatumValue\n        Path = '" + name + member + ".txt'\n";
          if (*member == 'b') items += "        Flags = [fg_GroupItemCompress]\n";
          items += "      end\n";
          Put(Source + "Data\\f" + std::to_string(i) + member + ".txt", Text(i * 2 + (*member == 'b'), 40000 + i * 997),
              Packed(2020, 2, 1 + static_cast<int>(i % 28)));
        }
        items += "    end\n";
      } else {
        items += "    object TDatumValue\n      Path = '" + name + ".txt'\n";
        if (i % 4 == 1) items += "      Flags = [fg_SingleNotCompress]\n";
        items += "    end\n";
        Put(Source + "Data\\f" + std::to_string(i) + ".txt", Text(i, 30000 + i * 1009), Packed(2020, 3, 1 + static_cast<int>(i % 28)));
      }
    }
    return OnDisk("object Builder: TInstallManager\n"
                  "  SourcePrgPath = 'C:\\Src\\'\n"
                  "  DestPrgPath = 'C:\\Many\\'\n"
                  "  ConfigFileName = 'C:\\Many\\run.cfg'\n"
                  "  object TFilesManager\n" +
                  items +
                  "  end\n"
                  "  object TCDRomManager\n"
                  "    object TRunCDRom\n"
                  "      Descr = 'Many'\n"
                  "      Files.Strings = (" + list + ")\n"
                  "    end\n"
                  "  end\n"
                  "end\n");
  }

  // What a build with workers gives: the message of its failure (none when it
  // succeeds), the texts and steps it showed and the files of the medium.
  struct TOutcome {
    std::string Error;
    std::vector<std::string> Texts;
    int Steps;
    std::map<std::string, std::string> Files;
    bool operator==(const TOutcome &) const = default;
  };
  TOutcome BuildWith(const std::string &master, unsigned workers, const std::function<void()> &spoil = [] {}) {
    std::filesystem::remove_all(DriveC("Many"));
    Builder = ReadMaster(master);
    Builder->Workers = workers;
    Host = {};
    OnAdjustInstaller = [&](TInstallManager &m) {
      spoil();
      m.CDRom = FindCD(m, "Many");
    };
    Builder->Host = &Host;
    Builder->BeforeExecute();
    const std::string error = testing::MessageOf([&] { Builder->Execute(); });
    return {error, Host.Texts, Host.Steps, FilesBelow(DriveC("Many"))};
  }
};

TEST_F(ManyItems, SeveralWorkersWriteTheMediumOfOne) {
  const std::string master = ItemsMaster(24);
  const TOutcome one = BuildWith(master, 1);
  ASSERT_EQ(one.Error, "<no exception>");
  ASSERT_EQ(one.Files.size(), 24u + 2) << "with run.cfg and run.sha256";
  EXPECT_EQ(one.Steps, 1 + 24 + 24) << "the card group's, then each item's reading and writing";
  {
    // Every group carries its members' bytes (the second one framed). Closed before
    // the next build removes the medium: Windows removes no open file.
    TFileStream group(OnDisk("C:\\Many\\Data\\f2.grp"), platform::fmOpenRead);
    EXPECT_TRUE(IsPacked(group));
  }
  EXPECT_EQ(BuildWith(master, 4), one);
}

// Two sources gone once the build has begun: a middle item's (a group that fails
// at its second member, after packing a large first one) and a later single file's,
// which fails sooner. The failure reported is the middle one's, as one by one, and
// nothing is put in place.
TEST_F(ManyItems, TheFirstFailureInOrderIsReportedAndNothingPutInPlace) {
  const std::string master = ItemsMaster(12);
  Put(Source + "Data\\f6a.txt", Text(99, 1500000));
  const auto spoil = [&] {
    std::filesystem::remove(DriveC("Src/Data/f6b.txt"));
    std::filesystem::remove(DriveC("Src/Data/f9.txt"));
  };
  const TOutcome one = BuildWith(master, 1, spoil);
  EXPECT_EQ(one.Error, OnDisk("Cannot open file C:\\Src\\Data\\f6b.txt: ") + ErrorText(platform::errFileNotFound));
  EXPECT_EQ(one.Steps, 1 + 12 + 7);
  EXPECT_TRUE(one.Files.empty()) << "neither put in place nor left as a temporary";
  for (unsigned workers : {2u, 4u}) {
    Put(Source + "Data\\f6b.txt", Text(11, 20000));
    Put(Source + "Data\\f9.txt", Text(9, 20000));
    EXPECT_EQ(BuildWith(master, workers, spoil), one) << workers << " workers";
  }
}

// A distribution name that climbs out of the image is refused with the message the
// run program gives, before the medium is touched.
TEST_F(InstallManager, ADistributionNameOutsideTheImageIsRefused) {
  std::string master = SampleMaster();
  for (std::size_t at; (at = master.find("'Data\\dict.txt'")) != std::string::npos;)
    master.replace(at, 15, "'Data\\dict.txt=..\\..\\evil.txt'");
  Builder = ReadMaster(master);
  EXPECT_EQ(testing::MessageOf([&] { Build(*Builder, "Course B"); }),
            "TFileItem.GetItemPath: Unsafe path \"..\\..\\evil.txt\" in item \"Data\\dict.txt=..\\..\\evil.txt\"");
  EXPECT_FALSE(std::filesystem::exists(DriveC("evil.txt")));
  EXPECT_FALSE(std::filesystem::exists(DriveC("CDB/run.cfg")));
}

TEST_F(InstallManager, ARebuildKeepsUnchangedCardsWithTheirDates) {
  Build(*Builder, "Course A");
  const std::string card = Source + "_Editpla.a07";
  SetFileAge(card, Packed(2001, 1, 1));
  BuildSample("Course A");
  EXPECT_EQ(GetFileAge(card), Packed(2001, 1, 1));

  Builder = ReadMaster(SampleMaster());
  FindCD(*Builder, "Course A")->MediumId = "ORU_A2";
  Build(*Builder, "Course A");
  EXPECT_NE(GetFileAge(card), Packed(2001, 1, 1));
  EXPECT_EQ(TBookCard::FromFile(card)->MediumId, "ORU_A2");
}

TEST_F(InstallManager, ALongConfigurationIsFramedAndReadsBack) {
  FindCD(*Builder, "Course A")->RunData.AskPathNameDescr = std::string(30000, 'd');
  Build(*Builder, "Course A");
  TFileStream written(OnDisk("C:\\CD\\run.cfg"), platform::fmOpenRead);
  EXPECT_TRUE(IsPacked(written));
  EXPECT_LT(written.Size(), 24001);
  std::unique_ptr<TFilesManager> config = ReadConfig(OnDisk("C:\\CD\\run.cfg"));
  EXPECT_EQ(config->RunData.AskPathNameDescr, std::string(30000, 'd'));
  EXPECT_EQ(config->ComponentCount(), 5);
  EXPECT_FALSE(FileExists(OnDisk("C:\\pom.txt"))) << "packed from memory, through no fixed temporary file";
}

// A files manager whose object text is exactly length characters long.
std::unique_ptr<TFilesManager> ManagerOfTextLength(std::size_t length) {
  auto manager = std::make_unique<TFilesManager>(nullptr);
  // A long text grows by more than one character where it wraps, a short one by
  // exactly one: the long one comes close, the short one finishes.
  std::size_t low = 0, high = length;
  manager->PrgSubpath = "x";
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    manager->RunData.AskPathNameDescr.assign(middle, 'd');
    if (ObjectToString(manager.get()).size() <= length)
      low = middle;
    else
      high = middle - 1;
  }
  manager->RunData.AskPathNameDescr.assign(low, 'd');
  manager->PrgSubpath.append(length - ObjectToString(manager.get()).size(), 'x');
  return manager;
}

TEST_F(InstallManager, TheConfigurationIsFramedFrom24001Characters) {
  for (std::size_t length : {std::size_t{24000}, std::size_t{24001}}) {
    std::unique_ptr<TFilesManager> manager = ManagerOfTextLength(length);
    const std::string text = ObjectToString(manager.get());
    ASSERT_EQ(text.size(), length);
    WriteRunConfig(*manager, OnDisk("C:\\run.cfg"));
    const std::string written = FileToString(OnDisk("C:\\run.cfg"));
    if (length < PackedConfigLength) {
      EXPECT_EQ(written, text);
    } else {
      EXPECT_EQ(written.substr(0, 4), std::string(reinterpret_cast<const char *>(PackedMarker), 4));
      EXPECT_EQ(ReadConfig(OnDisk("C:\\run.cfg"))->RunData.AskPathNameDescr, manager->RunData.AskPathNameDescr);
    }
  }
}

} // namespace
} // namespace run
