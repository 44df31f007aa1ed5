// The run program started as a process on media in a temporary prefix, answered
// through standard input.
#include "install/file_group.h"
#include "run/run_medium.h"

namespace run {
namespace {

// A small update from a local medium prints no window text; Started reports the name given as
// Viewer's second argument.
TEST_F(EndToEnd, ASmallLocalUpdateRunsWithoutAWindowAndStartsTheApplication) {
  File("small.dat", 1000);
  Viewer("Lessons\\go.sh", "ENG_A07", "English");
  Build();
  const TOutcome run = Run("'C:\\Medium\\run.cfg'");
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Out.find("Updating"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(Installed("small.dat"));
  EXPECT_EQ(Started(), "ENG_A07\n");
}

// 500001 bytes is one byte above the threshold; the Czech lines are given as UTF-8 bytes.
TEST_F(EndToEnd, TheWindowAppearsAbove500000BytesFromALocalMediumInTheRunsLanguage) {
  File("big.dat", 500001);
  Build();
  const struct {
    const char* Lang;
    const char* Lines;  // the window's messages, one line each where output is not a terminal
  } cases[] = {
      {"EN", "Updating files ...\nRun program...\n"},
      {"CZ", "Aktualizuji soubory ...\nSpou\xC5\xA1t\xC3\xADm program...\n"},
  };
  for (const auto& c : cases) {
    Files->RunData.InstallLang = c.Lang;
    // The served directory and the installation are removed for each language, so every run
    // installs big.dat anew from a medium rebuilt with that InstallLang.
    std::filesystem::remove_all(Prefix + "/served");
    Build();
    std::filesystem::remove_all(DriveC("windows/Oru"));
    const TOutcome run = Run("'C:\\Medium\\run.cfg'");
    EXPECT_EQ(run.Out, c.Lines) << c.Lang;
    EXPECT_TRUE(Installed("big.dat")) << c.Lang;
  }
}

// 3000 + 2000 = 5000 bytes is not above the limit, so no window; adding c.dat of 1 byte makes
// 5001, and the window appears.
TEST_F(EndToEnd, AWebLocationShowsTheWindowAbove5000Bytes) {
  File("a.dat", 3000);
  File("b.dat", 2000);
  Build();
  EXPECT_EQ(Run("'" + Url("/files/run.cfg") + "'").Out.find("Updating"), std::string::npos);
  EXPECT_EQ(ReadHost(DriveC("windows/Oru/b.dat")), std::string(2000, 'x'));

  std::filesystem::remove_all(DriveC("windows/Oru"));
  File("c.dat", 1);
  std::filesystem::remove_all(Prefix + "/served");
  Build();
  const TOutcome run = Run("'" + Url("/files/run.cfg") + "'");
  EXPECT_NE(run.Out.find("Updating files ..."), std::string::npos) << run.Out << run.Err;
  EXPECT_TRUE(Installed("c.dat"));
}

TEST_F(EndToEnd, OnlyViewersWithAProgramAreOfferedAndCancelEndsSilently) {
  File("a.dat", 10);
  Viewer("Lessons\\go.sh", "FIRST", "First course");
  Viewer("", "NONE", "Not startable");
  Viewer("Lessons\\go.sh", "SECOND", "Second course");
  Build();
  // "c" cancels the choice of viewer: nothing is installed and the run still exits with 0.
  const TOutcome cancelled = Run("'C:\\Medium\\run.cfg'", "c\n");
  EXPECT_EQ(cancelled.Exit, 0);
  EXPECT_EQ(cancelled.Err, "");
  EXPECT_FALSE(Installed("a.dat"));
  EXPECT_EQ(cancelled.Out.find("Not startable"), std::string::npos) << cancelled.Out;

  // "2" chooses SECOND, because the viewer without a program is not in the list.
  const TOutcome chosen = Run("'C:\\Medium\\run.cfg'", "2\n");
  EXPECT_NE(chosen.Out.find("Second course"), std::string::npos) << chosen.Out;
  EXPECT_TRUE(Installed("a.dat"));
  EXPECT_EQ(Started(), "SECOND\n");
}

TEST_F(EndToEnd, AnInstalledCardNamesTheDestinationSoItIsNeverAsked) {
  File("a.dat", 10);
  Files->RunData.AskPathName = "Docs";
  Files->RunData.AskPathNameDescr = "Where do the lessons go?";
  Build();
  const TOutcome asked = Run("'C:\\Medium\\run.cfg'", "\n");
  EXPECT_NE(asked.Out.find("Where do the lessons go?"), std::string::npos) << asked.Out;

  // A book card named after AskPathName whose MediumId gives the destination stops the question
  // from being asked.
  WriteHost(DriveC("windows/Oru/OruMnger/Bookcard/_Editpla.Docs"),
            "object Docs: TBookCard\r\n  MediumId = 'D:\\MyDocs\\'\r\nend\r\n");
  const TOutcome known = Run("'C:\\Medium\\run.cfg'");
  EXPECT_EQ(known.Out.find("Where do the lessons go?"), std::string::npos) << known.Out;
}

TEST_F(EndToEnd, TheDestinationDialogsAnswers) {
  File("a.dat", 10);
  // The file's InstalTarget is Docs, so it goes into the directory that is asked for.
  static_cast<TFileItem *>(Files->Components(0))->InstalTarget = "Docs";
  Files->RunData.AskPathName = "Docs";
  Files->RunData.AskPathNameDescr = "Where do the lessons go?";
  Build();
  const struct {
    const char *Answers;
    const char *Installed;  // below drive C
  } cases[] = {
      {"\n", "OruData/a.dat"},
      {"C:\\My Lessons\n", "My Lessons/a.dat"},
      {"OK\n", "OruData/a.dat"},        // the button, not a path named OK
      {"ok\n", "OruData/a.dat"},
      {"c\n", "OruData/a.dat"},         // closing the window takes the text shown
      {"=C:\\ok\n", "ok/a.dat"},      // "=": the text as typed
      {"=\nOK\nC:\\Other\n", "Other/a.dat"},  // cleared: OK is gone until a text is typed
  };
  for (const auto &c : cases) {
    // Every destination the cases use is removed, along with the installation, so each case starts
    // with nothing installed.
    for (const char *dir : {"OruData", "My Lessons", "ok", "Other", "windows/Oru"})
      std::filesystem::remove_all(DriveC(dir));
    const TOutcome run = Run("'C:\\Medium\\run.cfg'", c.Answers);
    EXPECT_TRUE(std::filesystem::exists(DriveC(c.Installed))) << c.Answers << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Answer (new text, =text as typed, = to clear, Enter = OK, c = Close): "), std::string::npos)
        << run.Out;
  }
}

TEST_F(EndToEnd, AFailureWhileCopyingGivesOneErrorBoxAndNoStart) {
  File("big.dat", 600000);
  Viewer("Lessons\\go.sh", "ENG", "English");
  Build();
  // The medium's copy is removed after Build, so copying fails; counting '[' in Err counts the
  // error boxes.
  std::filesystem::remove(DriveC("Medium/big.dat"));
  const TOutcome run = Run("'C:\\Medium\\run.cfg'");
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '['), 1) << run.Err;
  EXPECT_NE(run.Err.find("English (Setup)"), std::string::npos) << run.Err;
  EXPECT_EQ(Started(), "");
}

TEST_F(EndToEnd, ADamagedGroupFileGivesOneErrorBoxNamingItAndNoStart) {
  auto *group = new TFileGroup(Files);
  group->Path = "lessons.grp";
  new TDatumValue(group);
  static_cast<TDatumValue *>(group->Components(0))->Path = "l1.txt";
  WriteHost(DriveC("Src/l1.txt"), std::string(3000, 'l'));
  Viewer("Lessons\\go.sh", "ENG", "English");
  Build();
  // The group file is overwritten after Build, so the run reads garbage where the group should be.
  WriteHost(DriveC("Medium/lessons.grp"), "garbage");
  const TOutcome run = Run("'C:\\Medium\\run.cfg'");
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '['), 1) << run.Err;
  EXPECT_NE(run.Err.find("Damaged group file \"C:/Medium/lessons.grp\": Invalid stream format"), std::string::npos)
      << run.Err;
  EXPECT_FALSE(Installed("l1.txt"));
  EXPECT_EQ(Started(), "");
}

TEST_F(EndToEnd, AServerSendingMoreThanTheFileHoldsEndsTheRunWithOneBoxNamingTheUrl) {
  File("a.endless", 1000);
  Viewer("Lessons\\go.sh", "ENG", "English");
  Build();
  const TOutcome run = Run("'" + Url("/files/run.cfg") + "'");
  EXPECT_NE(run.Err.find("Cannot load Url \"" + Url("/files/a.endless") + "\": the server sent more than 67536 bytes"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '['), 1) << run.Err;
  EXPECT_FALSE(Installed("a.endless"));
  EXPECT_EQ(Started(), "");
  // The download cache must hold no file of the refused download afterwards.
  for (const auto &entry : std::filesystem::recursive_directory_iterator(DriveC("windows/Temporary Internet Files")))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

TEST_F(EndToEnd, WithoutArgumentsRunCfgBesideTheProgramAndOnlyTheFirstArgumentCounts) {
  File("a.dat", 10);
  Build();
  std::filesystem::copy_file(RUN_BINARY_DIR "/run", DriveC("Medium/run"));
  // Started without arguments, the copy of run beside run.cfg finds that config; the second call
  // names a config under C:\Other, which is ignored.
  EXPECT_EQ(Run("", "", DriveC("Medium/run")).Exit, 0);
  EXPECT_TRUE(Installed("a.dat"));

  std::filesystem::remove(DriveC("windows/Oru/a.dat"));
  EXPECT_EQ(Run("'C:\\Medium\\run.cfg' 'C:\\Other\\run.cfg'").Err, "");
  EXPECT_TRUE(Installed("a.dat"));
}

TEST_F(EndToEndComponents, MovedComponentsAndTheirGroupsAreInstalled) {
  // Available side after the start: 1 Group, 2 L1, 3 L2, 4 S. Move S, then the group.
  const TOutcome run = Run("'C:\\Medium\\run.cfg'", "1.4 >\n1.1 >\n\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Out.find("== Select components to install or upgrade ==\nAvailable Components:\nSelected "
                         "Components:\n * 1.1. - Group\n   1.2.     L1\n"),
            std::string::npos)
      << run.Out;
  // The expected order is the group's file first, then the leaves' files, then S's file.
  EXPECT_EQ(InstalledDats(), (std::vector<std::string>{"g.dat", "a.dat", "b.dat", "s.dat"}));
  EXPECT_TRUE(Installed("OruMnger/Bookcard/bookcard.grp"));
  EXPECT_EQ(Started(), "ENG_A07\n");
}

TEST_F(EndToEndComponents, ALeafOfAGroupBringsTheGroupsOwnFiles) {
  // Moving only L2 must install exactly g.dat and b.dat.
  const TOutcome run = Run("'C:\\Medium\\run.cfg'", "1.3 >\n\n");
  EXPECT_EQ(InstalledDats(), (std::vector<std::string>{"g.dat", "b.dat"})) << run.Out;
}

TEST_F(EndToEndComponents, OkWithNothingMovedInstallsTheBookCardGroupAlone) {
  const TOutcome run = Run("'C:\\Medium\\run.cfg'", "\n");
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(InstalledDats(), std::vector<std::string>{});
  EXPECT_TRUE(Installed("OruMnger/Bookcard/bookcard.grp"));
  EXPECT_EQ(Started(), "ENG_A07\n");
}

TEST_F(EndToEndComponents, CancelInstallsNothingAndStartsNothing) {
  // Cancelling after a move installs no component, not even the book card group.
  const TOutcome run = Run("'C:\\Medium\\run.cfg'", "1.4 >\nc\n");
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(InstalledDats(), std::vector<std::string>{});
  EXPECT_FALSE(Installed("OruMnger/Bookcard/bookcard.grp"));
  EXPECT_EQ(Started(), "");
}

} // namespace
} // namespace run
