// The runbuild command on the sample master of examples/course, and the medium it
// builds installed as the run installs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "base/file_exists.h"
#include "base/file_utils.h"
#include "base/version_utils.h"
#include "builder_fixture.h"
#include "datasrc/book_card.h"
#include "datasrc/oru_net_envir.h"
#include "install/file_item.h"

namespace run {
namespace {

using testing::Packed;

struct TResult {
  int ExitCode = -1;
  std::string Output;  // standard output and error together
};

class Runbuild : public testing::BuilderTest {
protected:
  void SetUp() override {
    BuilderTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(Binary)) << Binary << " is missing: build the runbuild target";
    std::filesystem::copy(RUN_SOURCE_DIR "/examples/course", DriveC("Course"),
                          std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    RunConfigPath.clear();
    BuilderTest::TearDown();
  }

  // Runs runbuild in this test's prefix with the arguments (quoted as given).
  TResult Run(const std::string& args) const {
    TResult result;
    FILE* pipe = ::popen((Binary + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.Output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  // Installs the medium as the run does; the paths of the items that were out of date.
  std::vector<std::string> Install(const std::string& config) {
    RunConfigPath = config;
    std::unique_ptr<TFilesManager> manager = ReadConfig(config);
    testing::TRecordingWindow window;
    manager->PrepareInstall(&window);
    std::vector<std::string> needed;
    for (TComponent* c : manager->ComponentList())
      if (auto* item = dynamic_cast<TFileItem*>(c); item && item->NeedsInstall()) needed.push_back(item->Path);
    manager->RunInstall(&window);
    return needed;
  }

  const std::string Binary = RUN_BINARY_DIR "/runbuild";
  const std::string Master = "'C:\\Course\\master.txt'";
  const std::string EnglishConfig = "C:\\Course\\Medium\\Course\\run.cfg";
  const std::string DictionaryConfig = "C:\\Course\\Medium\\Dictionary\\run.cfg";
};

TEST_F(Runbuild, RefusesBadUseWithOneLine) {
  const struct {
    std::string Args;
    int ExitCode;
    std::string Output;
  } cases[] = {
      {"", 2, "runbuild: MASTER is missing (see runbuild --help)\n"},
      {Master + " --bogus", 2, "runbuild: unknown option --bogus (see runbuild --help)\n"},
      {Master + " --cd", 2, "runbuild: --cd takes a NAME (see runbuild --help)\n"},
      {Master + " --all --cd x", 2, "runbuild: --cd and --all exclude each other (see runbuild --help)\n"},
      {Master + " " + Master, 2, "runbuild: one MASTER only (see runbuild --help)\n"},
      {"'C:\\Course\\none.txt'", 1, "runbuild: Cannot open file C:\\Course\\none.txt\n"},
      {"'C:\\Course\\Medium\\OruNet.ini'", 1,
       "runbuild: C:\\Course\\Medium\\OruNet.ini holds a TOruNetEnvir, not a TInstallManager\n"},
      {Master + " --cd French", 1,
       "runbuild: no CD \"French\" in C:\\Course\\master.txt; its CDs: \"English Course\" (ORU_ENGLISH), "
       "\"Dictionary\" (ORU_DICT)\n"},
  };
  for (const auto& c : cases) {
    const TResult result = Run(c.Args);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Args;
    EXPECT_EQ(result.Output, c.Output) << c.Args;
  }
  const TResult help = Run("--help");
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Output.rfind("usage: runbuild MASTER", 0), 0u);
}

TEST_F(Runbuild, BuildsTheFirstCDByDefaultAndOthersByNameOrAll) {
  TResult result = Run(Master);
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_EQ(result.Output.rfind("CD \"English Course\" (ORU_ENGLISH)\n", 0), 0u) << result.Output;
  EXPECT_NE(result.Output.find("  14 steps, wrote " + EnglishConfig + "\n"), std::string::npos) << result.Output;
  EXPECT_TRUE(FileExists(EnglishConfig));
  EXPECT_FALSE(FileExists(DictionaryConfig));

  // A POSIX path reads as Z:, and the master's relative paths follow it.
  result = Run("--cd oru_dict " + DriveC("Course/master.txt"));
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_TRUE(FileExists(DictionaryConfig));
  EXPECT_EQ(Paths(*ReadConfig(DictionaryConfig)),
            (std::vector<std::string>{BookCardGroupPath, "Prg\\Reader.exe", "Prg\\Lexicon.exe", "Prg\\Speech.dll",
                                      "Data\\Common\\help.txt", "Data\\Dict\\words.txt"}));

  std::filesystem::remove_all(DriveC("Course/Medium/Course"));
  std::filesystem::remove_all(DriveC("Course/Medium/Dictionary"));
  result = Run(Master + " --all");
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_TRUE(FileExists(EnglishConfig));
  EXPECT_TRUE(FileExists(DictionaryConfig));
}

TEST_F(Runbuild, TheBuiltMediumInstallsAndUpdatesOnlyWhatChanged) {
  ASSERT_EQ(Run(Master).ExitCode, 0);
  EXPECT_EQ(Install(EnglishConfig),
            (std::vector<std::string>{BookCardGroupPath, "Prg\\Reader.exe", "Prg\\Speech.dll", "Data\\Common\\help.txt",
                                      "Data\\English\\lessons.grp"}));
  const std::string source = "C:\\Course\\Source\\";
  for (const char* file : {"Prg\\Reader.exe", "Prg\\Speech.dll", "Data\\Common\\help.txt",
                           "Data\\English\\lesson1.txt", "Data\\English\\lesson3.txt"}) {
    EXPECT_EQ(FileToString(Shared + file), FileToString(source + file)) << file;
    EXPECT_EQ(GetFileAge(Shared + file), GetFileAge(source + file)) << file;
  }
  EXPECT_EQ(GetFileVersion(Shared + "Prg\\Speech.dll"), 0x0002000100000007u);
  EXPECT_FALSE(FileExists(Shared + "Prg\\Lexicon.exe"));

  const std::string cards = Shared + "OruMnger\\Bookcard\\";
  EXPECT_EQ(TBookCard::FromFile(cards + "_Editpla.a05")->Name(), "Notebook");
  std::unique_ptr<TBookCard> card = TBookCard::FromFile(cards + "_Editpla.a08");
  EXPECT_EQ(card->Name(), "English_A8");
  EXPECT_EQ(card->Language, "CZ");
  EXPECT_EQ(card->MediumId, "ORU_ENGLISH");
  EXPECT_EQ(card->MediumPath, "Data\\English\\");
  EXPECT_EQ(FileToString("C:\\data\\disk\\OruMnger\\Langs.txt"), "CZ=Cesky,EN=English");

  TOruNetEnvir net(nullptr);
  StringToObject(FileToString(Shared + "OruNet.ini"), &net);
  EXPECT_EQ(net.NetDiskPath, "C:\\Course\\Medium\\Course\\");
  EXPECT_EQ(net.NetVolLab, "Course");
  EXPECT_EQ(net.BasicPath, "N:\\Oru\\");

  EXPECT_EQ(Install(EnglishConfig), std::vector<std::string>{BookCardGroupPath});

  Put(source + "Data\\English\\lesson2.txt", "Lesson 2, revised.\r\n", Packed(2040, 1, 1));
  ASSERT_EQ(Run(Master).ExitCode, 0);
  EXPECT_EQ(Install(EnglishConfig), (std::vector<std::string>{BookCardGroupPath, "Data\\English\\lessons.grp"}));
  EXPECT_EQ(FileToString(Shared + "Data\\English\\lesson2.txt"), "Lesson 2, revised.\r\n");
}

} // namespace
} // namespace run
