// A medium made by the builder, installed by the files manager as the run does.
#include <gtest/gtest.h>

#include "base/file_utils.h"
#include "builder_fixture.h"
#include "datasrc/book_card.h"
#include "install/file_item.h"

namespace run {
namespace {

using testing::Packed;

class MediumInstall : public testing::MasterTest {
protected:
  void SetUp() override {
    MasterTest::SetUp();
    PutSampleSources();
    RunConfigPath = Config;
  }
  void TearDown() override {
    RunConfigPath.clear();
    MasterTest::TearDown();
  }

  void BuildCourseA() { Build(*ReadMaster(SampleMaster()), "Course A"); }

  // Prepares and runs an install of the medium; the paths of the items that were
  // out of date.
  std::vector<std::string> Install() {
    std::unique_ptr<TFilesManager> manager = ReadConfig(Config);
    testing::TRecordingWindow window;
    manager->PrepareInstall(&window);
    std::vector<std::string> needed;
    for (TComponent *c : manager->ComponentList())
      if (auto *item = dynamic_cast<TFileItem *>(c); item && item->NeedsInstall()) needed.push_back(item->Path);
    manager->RunInstall(&window);
    return needed;
  }

  const std::string Config = OnDisk("C:\\CD\\run.cfg");
};

TEST_F(MediumInstall, InstallsEverythingThenOnlyWhatChanged) {
  BuildCourseA();
  EXPECT_EQ(Install(), (std::vector<std::string>{BookCardGroupPath, "Data\\common.txt", "Prg\\Viewer.exe",
                                                 "Prg\\Speech.dll", "Data\\lessons.grp"}));
  EXPECT_EQ(FileToString(Shared + "Data\\common.txt"), std::string(3000, 'c'));
  EXPECT_EQ(GetFileAge(Shared + "Data\\common.txt"), Packed(2020, 1, 2));
  EXPECT_EQ(FileToString(Shared + "Prg\\Viewer.exe"), "MZ viewer");
  EXPECT_EQ(FileToString(Shared + "Prg\\Speech.dll"), FileToString(Source + "Prg\\Speech.dll"));
  EXPECT_EQ(FileToString(Shared + "Data\\l1.txt"), "lesson one");
  EXPECT_EQ(GetFileAge(Shared + "Data\\l1.txt"), Packed(2020, 1, 5));
  const std::string cards = Shared + "OruMnger\\Bookcard\\";
  EXPECT_EQ(TBookCard::FromFile(cards + "_Editpla.a05")->Name(), "Course");
  std::unique_ptr<TBookCard> card = TBookCard::FromFile(cards + "_Editpla.a07");
  EXPECT_EQ(card->Name(), "Course_A7");
  EXPECT_EQ(card->Description, "Course A");
  EXPECT_EQ(card->MediumPath, "Course\\");

  // Copies on the disk that are not older than the medium's stay as they are.
  Put(Shared + "Data\\l1.txt", "kept", Packed(2020, 1, 5));
  Put(Shared + "Data\\common.txt", "kept", Packed(2020, 1, 2));
  EXPECT_EQ(Install(), std::vector<std::string>{BookCardGroupPath});
  EXPECT_EQ(FileToString(Shared + "Data\\l1.txt"), "kept");

  // One changed source: the rebuilt medium installs that file alone.
  Put(Source + "Data\\common.txt", "new common", Packed(2021, 6, 1));
  BuildCourseA();
  EXPECT_EQ(Install(), (std::vector<std::string>{BookCardGroupPath, "Data\\common.txt"}));
  EXPECT_EQ(FileToString(Shared + "Data\\common.txt"), "new common");
  EXPECT_EQ(FileToString(Shared + "Data\\l1.txt"), "kept");
  EXPECT_EQ(TBookCard::FromFile(cards + "_Editpla.a07")->Name(), "Course_A7");
}

} // namespace
} // namespace run
