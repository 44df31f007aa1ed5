// The runbuild command on the sample master of examples/course, and the medium it
// builds installed by the run program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "base/file_exists.h"
#include "base/file_utils.h"
#include "base/version_utils.h"
#include "builder_fixture.h"
#include "datasrc/book_card.h"
#include "datasrc/oru_net_envir.h"
#include "tool_command.h"

namespace run {
namespace {

using testing::Packed;

using TResult = testing::TCommandResult;

// Fixture for the command-line tests. SetUp runs the base fixture's SetUp, checks that the
// programs the tests start exist in the build directory, and copies the sample tree to
// DriveC("Course"). Every test then builds from, and installs out of, that copy under C:\Course.
class RunbuildCommand : public testing::MasterTest {
protected:
  void SetUp() override {
    MasterTest::SetUp();
    // An ASSERT that fails in SetUp ends SetUp and skips the test body. A missing program
    // therefore shows up as one named failure, not as failed command runs.
    for (const char *program : {"runbuild", "run", "runcards"})
      ASSERT_TRUE(std::filesystem::exists(std::string(RUN_BINARY_DIR "/") + program))
          << program << " is missing: build every target";
    // The copy is recursive, so the master, the Source tree and the Medium folder all arrive
    // together. The master's relative paths then resolve inside C:\Course.
    std::filesystem::copy(RUN_SOURCE_DIR "/examples/course", DriveC("Course"),
                          std::filesystem::copy_options::recursive);
  }

  // input carries the answers the program is fed, such as EveryComponent for run. Commands that
  // ask nothing get the empty default.
  static TResult Run(const std::string &program, const std::string &args, const std::string &input = "") {
    return testing::RunCommand(program, args, input);
  }
  static TResult Runbuild(const std::string &args) { return Run("runbuild", args); }

  // Master is written single-quoted because it goes into a command-line string. The other paths
  // are passed unquoted to FileExists, ReadConfig and string concatenation.
  const std::string Master = "'C:\\Course\\master.txt'";
  const std::string EnglishConfig = "C:\\Course\\Medium\\Course\\run.cfg";
  const std::string CzechConfig = "C:\\Course\\Medium\\Czech\\run.cfg";
  // Source ends in a backslash so that a relative file name can be appended directly, as in Source
  // + file.
  const std::string Source = "C:\\Course\\Source\\";
};

// Each case gives the arguments, the exit code and the whole expected output. Usage mistakes exit
// with 2 and add a pointer to --help. Failures in reading or matching the master exit with 1. For
// example, "--jobs 2x" is rejected because only 1 to 9999 is accepted.
TEST_F(RunbuildCommand, RefusesBadUseWithOneLine) {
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
      {Master + " --jobs", 2, "runbuild: --jobs takes a number (see runbuild --help)\n"},
      {Master + " --jobs 0", 2, "runbuild: --jobs takes a number from 1 to 9999, not \"0\" (see runbuild --help)\n"},
      {Master + " --jobs 2x", 2, "runbuild: --jobs takes a number from 1 to 9999, not \"2x\" (see runbuild --help)\n"},
      {"'C:\\Course\\none.txt'", 1,
       "runbuild: Cannot open file C:\\Course\\none.txt: The system cannot find the file specified.\n"},
      {"'C:\\Course\\Medium\\OruNet.ini'", 1,
       "runbuild: C:\\Course\\Medium\\OruNet.ini holds a TOruNetEnvir, not a TInstallManager\n"},
      {Master + " --cd French", 1,
       "runbuild: no CD \"French\" in C:\\Course\\master.txt; its CDs: \"English Course\" (ORU_ENGLISH), "
       "\"Czech Edition\" (ORU_CZECH)\n"},
  };
  // The full output is compared, so any extra line printed besides the single error line fails the
  // case.
  for (const auto &c : cases) {
    const TResult result = Runbuild(c.Args);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Args;
    EXPECT_EQ(result.Output, c.Output) << c.Args;
  }
  const TResult help = Runbuild("--help");
  EXPECT_EQ(help.ExitCode, 0);
  // rfind with position 0 returns 0 only when the help text starts with the usage line, so this
  // checks a prefix.
  EXPECT_EQ(help.Output.rfind("usage: runbuild MASTER", 0), 0u);
}

// Without --cd, only the first CD of the master ("English Course") is built, which the absent
// Czech configuration confirms. The expected output lists the phases and a step count of 25.
TEST_F(RunbuildCommand, BuildsTheFirstCDByDefaultAndOthersByNameOrAll) {
  TResult result = Runbuild(Master);
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_EQ(result.Output, "CD \"English Course\" (ORU_ENGLISH)\n"
                           "  Reading the source files\n"
                           "  Writing the CD image\n"
                           "  Writing " +
                               EnglishConfig +
                               "\n"
                               "  25 steps, wrote " +
                               EnglishConfig + "\n");
  EXPECT_TRUE(FileExists(EnglishConfig));
  EXPECT_FALSE(FileExists(CzechConfig));
  // Beside the configuration, the checksums of the whole image, as sha256sum checks them.
  const std::string sums = FileToString("C:\\Course\\Medium\\Course\\run.sha256");
  // Paths in the checksum file use forward slashes and end in the packed name Reader.ex_.
  EXPECT_NE(sums.find("  Prg/Prg/Reader.ex_\n"), std::string::npos) << sums;
  // std::system runs sha256sum in the medium's directory. An exit status of 0 means every listed
  // file is present and matches its sum.
  EXPECT_EQ(std::system(("cd '" + DriveC("Course/Medium/Course") + "' && sha256sum --quiet -c run.sha256").c_str()), 0);

  // The name "oru_czech" selects the CD whose id is ORU_CZECH, so --cd matches an id regardless of
  // case.
  result = Runbuild(Master + " --cd oru_czech");
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  std::unique_ptr<TFilesManager> czech = ReadConfig(CzechConfig);
  // The Czech configuration lists the book-card group path first, then the program and data files
  // in this order. Its install language is CZ.
  EXPECT_EQ(Paths(*czech), (std::vector<std::string>{BookCardGroupPath, "Prg\\Reader.exe", "Prg\\Speech.dll",
                                                     "Data\\Common\\help.txt", "Data\\English\\lessons.grp"}));
  EXPECT_EQ(czech->RunData.InstallLang, "CZ");

  // Both medium folders are removed first, so the --all run with a single job must write both
  // configurations itself.
  std::filesystem::remove_all(DriveC("Course/Medium/Course"));
  std::filesystem::remove_all(DriveC("Course/Medium/Czech"));
  result = Runbuild(Master + " --all --jobs 1");
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_TRUE(FileExists(EnglishConfig));
  EXPECT_TRUE(FileExists(CzechConfig));
}

// The master is given as a POSIX path. The report names it under Z:\, yet the CD is written to
// C:\Mini\CD, so the master's relative paths are resolved from the master's own folder.
TEST_F(RunbuildCommand, APosixPathReadsAsZAndTheMastersPathsFollowIt) {
  Put("C:\\Mini\\Src\\a.txt", "a");
  // A minimal master: source and destination folders, a configuration file name, one data value
  // for a.txt and one CD listing that file.
  Put("C:\\Mini\\master.txt", "object TInstallManager\n"
                              "  SourcePrgPath = 'Src\\'\n"
                              "  DestPrgPath = 'CD\\'\n"
                              "  ConfigFileName = 'CD\\run.cfg'\n"
                              "  object TFilesManager\n"
                              "    object TDatumValue\n"
                              "      Path = 'a.txt'\n"
                              "    end\n"
                              "  end\n"
                              "  object TCDRomManager\n"
                              "    object Mini: TRunCDRom\n"
                              "      Files.Strings = ('a.txt')\n"
                              "    end\n"
                              "  end\n"
                              "end\n");
  const TResult result = Runbuild(DriveC("Mini/master.txt"));
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_NE(result.Output.find("wrote Z:\\"), std::string::npos) << result.Output;
  // The configuration read back holds only the single listed file, and the file itself was copied
  // unchanged.
  EXPECT_EQ(Paths(*ReadConfig("C:\\Mini\\CD\\run.cfg")), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(FileToString("C:\\Mini\\CD\\a.txt"), "a");
}

// The sample built with runbuild and installed with run into a fresh prefix.
// The answers to run: the first application, then every optional component (the
// group "Course", "Help" and "Pronunciation", each row 1.1 once the one before has gone).
const std::string EveryComponent = "1\\n1.1 >\\n1.1 >\\n1.1 >\\n\\n";

// Builds the English CD and installs every component. runcards then lists the Notebook with no
// medium, and three instances on ORU_ENGLISH, each with its languages.
TEST_F(RunbuildCommand, RuncardsListsTheApplicationsOfTheInstalledSample) {
  ASSERT_EQ(Runbuild(Master).ExitCode, 0);
  ASSERT_EQ(Run("run", "'" + EnglishConfig + "'", EveryComponent).ExitCode, 0);
  const TResult cards = Run("runcards", "list");
  ASSERT_EQ(cards.ExitCode, 0) << cards.Output;
  EXPECT_EQ(cards.Output, "Name        Description     Language  Last   Medium\n"
                          "Notebook                    EN        CZ,EN\n"
                          "English_A7  English Course  EN        CZ,EN  ORU_ENGLISH\n"
                          "Dict_A12    English Course  EN        EN     ORU_ENGLISH\n"
                          "Speech_A14  English Course  EN        EN     ORU_ENGLISH\n");
}

// Runs a full install, then a second run over copies that are dated like the source, then a
// rebuild after one source change. Each run checks which files are copied.
TEST_F(RunbuildCommand, TheSampleInstallsWithRunAndUpdatesOnlyWhatChanged) {
  ASSERT_EQ(Runbuild(Master).ExitCode, 0);
  const std::string run = "'" + EnglishConfig + "'";
  const std::string answers = EveryComponent;
  TResult result = Run("run", run, answers);
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  for (const char *file : {"Prg\\Reader.exe", "Prg\\Lexicon.exe", "Prg\\Speech.dll", "Data\\Common\\help.txt",
                           "Data\\English\\lesson1.txt", "Data\\English\\lesson3.txt", "Data\\Dict\\words.txt",
                           "Prg\\Speaker.exe", "Data\\Speech\\pairs.txt"}) {
    // The installed copy keeps both the content and the date of the source file.
    EXPECT_EQ(FileToString(Shared + file), FileToString(Source + file)) << file << "\n" << result.Output;
    EXPECT_EQ(GetFileAge(Shared + file), GetFileAge(Source + file)) << file;
  }
  EXPECT_EQ(GetFileVersion(Shared + "Prg\\Speech.dll"), 0x0002000100000007u);
  // Without a sound driver the DirectX Media setup is not needed.
  EXPECT_FALSE(FileExists(Shared + "Prg\\DXMedia.exe"));

  // Each book card is named _Editpla.a plus its instance id, and the list checks that no card is
  // written for id 8.
  const std::string cards = Shared + "OruMnger\\Bookcard\\";
  EXPECT_EQ(TBookCard::FromFile(cards + "_Editpla.a05")->Name(), "Notebook");
  std::unique_ptr<TBookCard> card = TBookCard::FromFile(cards + "_Editpla.a07");
  EXPECT_EQ(card->Name(), "English_A7");
  EXPECT_EQ(card->Description, "English Course");
  EXPECT_EQ(card->Viewer, "Oru.Reader");
  EXPECT_EQ(card->MediumId, "ORU_ENGLISH");
  EXPECT_EQ(card->MediumPath, "Data\\English\\");
  EXPECT_EQ(card->Language, "EN");
  EXPECT_EQ(TBookCard::FromFile(cards + "_Editpla.a12")->Viewer, "Oru.Lexicon");
  EXPECT_FALSE(FileExists(cards + "_Editpla.a08"));
  EXPECT_EQ(FileToString("C:\\data\\disk\\OruMnger\\Langs.txt"), "CZ=Cesky,EN=English");

  // OruNet.ini is read back into a TOruNetEnvir. Its disk and user paths point into the medium's
  // folder under C:\Course.
  TOruNetEnvir net(nullptr);
  StringToObject(FileToString(Shared + "OruNet.ini"), &net);
  EXPECT_EQ(net.NetDiskPath, "C:\\Course\\Medium\\Course\\");
  EXPECT_EQ(net.NetVolLab, "Course");
  EXPECT_EQ(net.NetUserDir, "C:\\Course\\Medium\\Users\\");
  EXPECT_EQ(net.BasicPath, "N:\\Oru\\");

  // Copies on the disk as new as the medium's are not copied again: changed
  // content with the same date survives a second run.
  for (const char *file : {"Prg\\Reader.exe", "Data\\English\\lesson1.txt"})
    Put(Shared + file, "kept", GetFileAge(Source + file));
  ASSERT_EQ(Run("run", run, answers).ExitCode, 0);
  EXPECT_EQ(FileToString(Shared + "Prg\\Reader.exe"), "kept");
  EXPECT_EQ(FileToString(Shared + "Data\\English\\lesson1.txt"), "kept");

  // One changed source file: after a rebuild only that file is copied.
  Put(Source + "Data\\Common\\help.txt", "Revised help.\r\n", Packed(2040, 1, 1));
  ASSERT_EQ(Runbuild(Master).ExitCode, 0);
  ASSERT_EQ(Run("run", run, answers).ExitCode, 0);
  EXPECT_EQ(FileToString(Shared + "Data\\Common\\help.txt"), "Revised help.\r\n");
  EXPECT_EQ(GetFileAge(Shared + "Data\\Common\\help.txt"), Packed(2040, 1, 1));
  // The two files with changed content and an unchanged date are still left alone after the
  // rebuild.
  EXPECT_EQ(FileToString(Shared + "Prg\\Reader.exe"), "kept");
  EXPECT_EQ(FileToString(Shared + "Data\\English\\lesson1.txt"), "kept");
}

} // namespace
} // namespace run
