// The run program with the options of administrators and media makers: unattended
// runs with an answers file, the run log and the dry run.
#include <map>
#include <regex>
#include <set>

#include "install/medium_hashes.h"
#include "run/run_medium.h"

namespace run {
namespace {

using Unattended = EndToEnd;


// An answers file selects the application by description or by data name, with case and
// surrounding spaces ignored, CRLF line ends and # comments accepted. Without a destination answer
// the dialog's default OruData is used.
TEST_F(Unattended, AnswersPickTheApplicationByDescriptionOrDataNameAndTheDestination) {
  File("a.dat", 10);
  // The a.dat item targets the asked path Docs, so the destination answer decides where it is
  // installed.
  static_cast<TFileItem *>(Files->Components(0))->InstalTarget = "Docs";
  Files->RunData.AskPathName = "Docs";
  Files->RunData.AskPathNameDescr = "Where do the lessons go?";
  Viewer("Lessons\\go.sh", "FIRST", "First course");
  Viewer("Lessons\\go.sh", "SECOND", "Second course");
  Build();
  const struct {
    const char *Answers;
    const char *Started;
    const char *Installed; // below drive C
  } cases[] = {
      {"application=Second course\ndestination=C:\\Rollout\n", "SECOND\n", "Rollout/a.dat"},
      {"# data names work too\r\n application = first \r\n", "FIRST\n", "OruData/a.dat"}, // the dialog's default
  };
  for (const auto &c : cases) {
    // Each case starts without earlier installs or a start mark.
    for (const char *dir : {"OruData", "Rollout", "windows/Oru/Lessons/started.txt"})
      std::filesystem::remove_all(DriveC(dir));
    WriteHost(Prefix + "/rollout.txt", c.Answers);
    const TOutcome run = Run("--unattended --answers '" + Prefix + "/rollout.txt' 'C:\\Medium\\run.cfg'");
    EXPECT_EQ(run.Exit, 0) << c.Answers << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(std::filesystem::exists(DriveC(c.Installed))) << c.Answers << run.Out;
    EXPECT_EQ(Started(), c.Started);
    // No dialog was shown, so none waited for standard input.
    EXPECT_EQ(run.Out.find("Answer"), std::string::npos) << run.Out;
  }
}

TEST_F(Unattended, AQuestionWithoutAnswerOrDefaultFailsNamingIt) {
  File("a.dat", 10);
  Viewer("Lessons\\go.sh", "FIRST", "First course");
  Viewer("Lessons\\go.sh", "SECOND", "Second course");
  Build();
  // A typed "2" is on standard input, but an unattended run does not read it, so the unanswered
  // choice fails and nothing is installed or started.
  const TOutcome run = Run("--unattended 'C:\\Medium\\run.cfg'", "2\n");
  EXPECT_EQ(run.Exit, 1);
  EXPECT_NE(run.Err.find("No answer for the question \"CD ROM with multiple ORU Applications:\""), std::string::npos)
      << run.Err;
  EXPECT_FALSE(Installed("a.dat"));
  EXPECT_EQ(Started(), "");

  // An application answer that matches no entry fails, and the message names the value.
  WriteHost(Prefix + "/rollout.txt", "application=Third course\n");
  const TOutcome unknown = Run("--unattended --answers '" + Prefix + "/rollout.txt' 'C:\\Medium\\run.cfg'");
  EXPECT_EQ(unknown.Exit, 1);
  EXPECT_NE(unknown.Err.find("Third course"), std::string::npos) << unknown.Err;
}

// Exit code 2 marks wrong use of the options and 1 marks a failed run.
TEST_F(Unattended, ExitCodesTellWrongUseAndFailures) {
  File("big.dat", 600000);
  Viewer("Lessons\\go.sh", "ENG", "English");
  Build();
  // The second line holds a key that is not known, which the error reports by line number.
  WriteHost(Prefix + "/bad-key.txt", "application=English\ncourse=1\n");
  const struct {
    std::string Arguments;
    int Exit;
    const char *Err; // part of standard error
  } cases[] = {
      {"--answers x 'C:\\Medium\\run.cfg'", 2, "--answers needs --unattended"},
      {"--unattended --log", 2, "--log needs a file"},
      {"--silent 'C:\\Medium\\run.cfg'", 2, "unknown option --silent"},
      {"--unattended --answers '" + Prefix + "/none.txt' 'C:\\Medium\\run.cfg'", 1, "none.txt"},
      {"--unattended --answers '" + Prefix + "/bad-key.txt' 'C:\\Medium\\run.cfg'", 1, "line 2: unknown key \"course\""},
      {"--unattended 'C:\\Medium\\nothing.cfg'", 1, "nothing.cfg"},
  };
  for (const auto &c : cases) {
    const TOutcome run = Run(c.Arguments);
    EXPECT_EQ(run.Exit, c.Exit) << c.Arguments << run.Err;
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << c.Arguments << run.Err;
  }
  // A copy that fails inside the progress window is a failure too.
  std::filesystem::remove(DriveC("Medium/big.dat"));
  const TOutcome failed = Run("--unattended 'C:\\Medium\\run.cfg'");
  EXPECT_EQ(failed.Exit, 1) << failed.Err;
  EXPECT_NE(failed.Err.find("big.dat"), std::string::npos) << failed.Err;
  EXPECT_EQ(Started(), "");
}

// The target paths of the lines of text that match pattern (target in group 1).
std::set<std::string> Targets(const std::string &text, const std::regex &pattern) {
  std::set<std::string> targets;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    targets.insert((*it)[1]);
  return targets;
}

// Every file below root with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> Snapshot(const std::string &root) {
  // Directories are included with size 0, so created or removed folders also change the snapshot.
  std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
    files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
  return files;
}

TEST_F(Unattended, TheDryRunListsWhatTheRealRunThenCopiesAndChangesNothing) {
  File("fresh.dat", 100);
  File("old.dat", 200);
  File("same.dat", 300);
  Viewer("Lessons\\go.sh", "ENG", "English");
  Build();
  // Installed before: an older old.dat and an up-to-date same.dat.
  Run("'C:\\Medium\\run.cfg'");
  Started();
  // fresh.dat becomes missing and old.dat is aged by 48 hours so the medium's copy is newer, while
  // same.dat stays current. The plan is therefore 2 files and 100 + 200 = 300 bytes.
  std::filesystem::remove(DriveC("windows/Oru/fresh.dat"));
  std::filesystem::last_write_time(DriveC("windows/Oru/old.dat"),
                                   std::filesystem::last_write_time(DriveC("windows/Oru/old.dat")) -
                                       std::chrono::hours(48));
  // With the start mark gone, an empty Started() proves the dry run started nothing.
  std::filesystem::remove(DriveC("windows/Oru/Lessons/started.txt"));

  const auto before = Snapshot(Prefix + "/drive_c");
  const TOutcome dry = Run("--dry-run 'C:\\Medium\\run.cfg'");
  EXPECT_EQ(dry.Exit, 0);
  EXPECT_EQ(dry.Err, "");
  // The whole drive C tree, sizes and times included, is unchanged by the dry run.
  EXPECT_EQ(Snapshot(Prefix + "/drive_c"), before);
  EXPECT_EQ(Started(), "");
  EXPECT_NE(dry.Out.find("fresh.dat, 100 bytes (missing)"), std::string::npos) << dry.Out;
  EXPECT_NE(dry.Out.find("old.dat, 200 bytes (older)"), std::string::npos) << dry.Out;
  EXPECT_NE(dry.Out.find("start C:\\windows\\Oru\\Lessons\\go.sh ENG"), std::string::npos) << dry.Out;
  EXPECT_NE(dry.Out.find("total: 2 files, 300 bytes"), std::string::npos) << dry.Out;
  const std::set<std::string> planned = Targets(dry.Out, std::regex("copy .* -> (.*), \\d+ bytes"));
  EXPECT_EQ(planned.size(), 2u) << dry.Out;

  // The real run's log must copy exactly the targets that the dry run planned.
  const TOutcome real = Run("--unattended --log '" + Prefix + "/run.log' 'C:\\Medium\\run.cfg'");
  EXPECT_EQ(real.Exit, 0) << real.Err;
  EXPECT_EQ(Targets(ReadHost(Prefix + "/run.log"), std::regex("copied .* -> (.*): \\d+ bytes")), planned);
}

// The first run copies both files, 1000 + 2000 = 3000 bytes; the second finds everything up to
// date and reports 0 files.
TEST_F(Unattended, TheLogTellsEachDecisionTheCopiesTheStartAndASummary) {
  File("a.dat", 1000);
  File("b.dat", 2000);
  Viewer("Lessons\\go.sh", "ENG", "English");
  Build();
  const std::string log = Prefix + "/run.log";
  EXPECT_EQ(Run("--log '" + log + "' 'C:\\Medium\\run.cfg'").Exit, 0);
  Started();
  EXPECT_EQ(Run("--log '" + log + "' 'C:\\Medium\\run.cfg'").Exit, 0);
  const std::string text = ReadHost(log);
  for (const char *line : {
           "configuration read: C:\\Medium\\run.cfg\n",
           "application: English\n",
           "install a.dat (missing)\n",
           "copied C:/Medium/b.dat -> C:\\windows\\Oru\\b.dat: 2000 bytes in ",
           "started C:\\windows\\Oru\\Lessons\\go.sh ENG\n",
           "summary: 2 files copied, 3000 bytes, ",
           "skip a.dat (up to date)\n", // the second run
           "summary: 0 files copied, 0 bytes, ",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // Every line starts with its time.
  EXPECT_TRUE(std::regex_search(text, std::regex("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z configuration read")))
      << text;

  // Without the multiline flag, ^ above anchors only at the start of the text, so it checks the
  // first line. For a missing configuration, a timestamped line naming it is directly followed by
  // a summary line.
  Run("--log '" + log + "' 'C:\\Medium\\missing.cfg'");
  EXPECT_TRUE(std::regex_search(ReadHost(log), std::regex("Z [^\n]*C:\\\\Medium\\\\missing\\.cfg[^\n]*\n[^\n]*summary")))
      << ReadHost(log);
}

// A 64 KiB tmpfs is linked as drive D; without root the mount fails and the test is skipped.
TEST_F(Unattended, ADriveWithoutRoomStopsTheUpdateBeforeAnyFileWithTheFigures) {
  const std::string small = Prefix + "/small";
  std::filesystem::create_directories(small);
  if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + small + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  std::filesystem::create_directories(Prefix + "/dosdevices");
  std::filesystem::create_symlink(small, Prefix + "/dosdevices/d:");
  File("first.dat", 10); // on drive C, which has room
  File("lessons.dat", 200000);
  // lessons.dat follows Docs to D:\Lessons, and its 200000 bytes exceed the 64 KiB drive.
  static_cast<TFileItem *>(Files->Components(1))->InstalTarget = "Docs";
  Files->RunData.AskPathName = "Docs";
  Viewer("Lessons\\go.sh", "ENG", "English");
  Build();
  WriteHost(Prefix + "/rollout.txt", "destination=D:\\Lessons\n");
  const TOutcome run = Run("--unattended --answers '" + Prefix + "/rollout.txt' 'C:\\Medium\\run.cfg'");
  // Checked before unmounting, because afterwards the folder would be the empty mount point
  // whatever the run did.
  const bool empty = std::filesystem::is_empty(small);
  std::system(("umount '" + small + "'").c_str());
  EXPECT_EQ(run.Exit, 1);
  EXPECT_TRUE(std::regex_search(run.Err, std::regex("Not enough room on drive D:\\\\: the update needs 200000 "
                                                    "bytes, \\d+ bytes are free")))
      << run.Err;
  EXPECT_TRUE(empty);
  // Even first.dat on drive C is absent, so the room check ran before any copy.
  EXPECT_FALSE(Installed("first.dat"));
  EXPECT_EQ(Started(), "");
}

TEST_F(Unattended, AFileThatDiffersFromTheChecksumListIsRefusedAndTheOldOneKept) {
  File("lesson.dat", 600);
  auto *framed = new TDatumValue(Files); // framed on the medium: read through the unpacker
  framed->Path = "framed.dat";
  WriteHost(DriveC("Src/framed.dat"), std::string(5000, 'y'));
  Viewer("Lessons\\go.sh", "ENG", "English");
  Build();
  // The checksum list is written for the finished medium, and sha256sum confirms its format.
  StringToFile(MediumHashList("C:\\Medium\\", "C:\\Medium\\"), "C:\\Medium\\run.sha256");
  // The list is what sha256sum checks.
  EXPECT_EQ(std::system(("cd '" + DriveC("Medium") + "' && sha256sum --quiet -c run.sha256").c_str()), 0);
  const TOutcome first = Run("--unattended 'C:\\Medium\\run.cfg'");
  EXPECT_EQ(first.Exit, 0) << first.Err;
  EXPECT_EQ(ReadHost(DriveC("windows/Oru/framed.dat")), std::string(5000, 'y'));
  Started();

  // The installed copy is out of date, and the medium's copy was tampered with.
  const std::string installed = DriveC("windows/Oru/lesson.dat");
  // The installed copy is aged so an update is wanted. The medium's copy keeps its 600 bytes but
  // its last byte changes, so only the checksum can refuse it.
  std::filesystem::last_write_time(installed, std::filesystem::last_write_time(installed) - std::chrono::hours(48));
  WriteHost(DriveC("Medium/lesson.dat"), std::string(599, 'x') + "!");
  const TOutcome refused = Run("--unattended 'C:\\Medium\\run.cfg'");
  EXPECT_EQ(refused.Exit, 1);
  EXPECT_NE(refused.Err.find("C:/Medium/lesson.dat"), std::string::npos) << refused.Err;
  EXPECT_EQ(ReadHost(installed), std::string(600, 'x'));

  // A damaged list is reported and the medium installs as one without it.
  WriteHost(DriveC("Medium/run.sha256"), "not a checksum\n");
  // With the damaged list ignored, the altered 600-byte file is installed.
  const TOutcome ignored = Run("--unattended 'C:\\Medium\\run.cfg'");
  EXPECT_EQ(ignored.Exit, 0) << ignored.Err;
  EXPECT_NE(ignored.Err.find("The checksum list \"C:\\Medium\\run.sha256\" is damaged at line 1; it is ignored."),
            std::string::npos)
      << ignored.Err;
  EXPECT_EQ(ReadHost(installed), std::string(599, 'x') + "!");
}

// Without a CA bundle the HTTPS load fails with curl's certificate error. With CURL_CA_BUNDLE set
// for the child only, the broken-off download still completes.
TEST_F(Unattended, AWebMediumOverHttpsIsTrustedThroughTheNamedBundleAndResumesBrokenOffFiles) {
  File("lesson.dat", 90000);
  Viewer("Lessons\\go.sh", "ENG", "English");
  Build();
  const std::string base = StartHttps();
  const TOutcome refused = Run("--unattended '" + base + "/files/run.cfg'");
  EXPECT_EQ(refused.Exit, 1);
  EXPECT_NE(refused.Err.find("Cannot load Url \"" + base + "/files/run.cfg\": SSL certificate problem"), std::string::npos)
      << refused.Err;

  ::setenv("CURL_CA_BUNDLE", (Prefix + "/ca.pem").c_str(), 1);
  // Resume offsets: a third of 90000 is 30000, then a third of the remaining 60000 is 20000,
  // giving 50000.
  const TOutcome run = Run("--unattended '" + base + "/cut/2/files/run.cfg'");
  ::unsetenv("CURL_CA_BUNDLE");
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(ReadHost(DriveC("windows/Oru/lesson.dat")), std::string(90000, 'x'));
  EXPECT_EQ(Started(), "ENG\n");
  // Each break resumes from the bytes that had arrived: a third of what was asked for.
  EXPECT_NE(ReadHost(Prefix + "/tls-port.log")
                .find("/cut/2/files/lesson.dat -\n/cut/2/files/lesson.dat bytes=30000-\n"
                      "/cut/2/files/lesson.dat bytes=50000-\n"),
            std::string::npos)
      << ReadHost(Prefix + "/tls-port.log");
}

using UnattendedComponents = EndToEndComponents;

// Component paths are matched regardless of case. A leaf brings its group's own file. A bare leaf
// name, an unknown leaf or a missing component answer fails with exit code 1 and installs nothing.
TEST_F(UnattendedComponents, AnswersSelectComponentsAsAPersonMovesThemInTheDialog) {
  const struct {
    const char *Answers;
    int Exit;
    std::vector<std::string> Installed;
    const char *Err; // part of standard error
  } cases[] = {
      // A leaf brings its group's own file, as when moved by hand; case is free.
      {"component=group\\L2\ncomponent=S\n", 0, {"g.dat", "b.dat", "s.dat"}, ""},
      {"component=Group\ncomponent=Group\\L1\n", 0, {"g.dat", "a.dat", "b.dat"}, ""},
      {"component=S\ncomponent=Group\\L3\n", 1, {},
       "No component \"Group\\L3\" in the question \"Select components to install or upgrade\" (component=)"},
      {"component=L1\n", 1, {}, "No component \"L1\""},
      {"application=English\n", 1, {},
       "No answer for the question \"Select components to install or upgrade\" (component=)"},
  };
  for (const auto &c : cases) {
    // Clears the component files and the start mark so each case is judged alone.
    for (const char *name : {"g.dat", "a.dat", "b.dat", "s.dat", "Lessons/started.txt"})
      std::filesystem::remove(DriveC(std::string("windows/Oru/") + name));
    WriteHost(Prefix + "/rollout.txt", c.Answers);
    const TOutcome run = Run("--unattended --answers '" + Prefix + "/rollout.txt' 'C:\\Medium\\run.cfg'");
    EXPECT_EQ(run.Exit, c.Exit) << c.Answers << run.Err;
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << c.Answers << run.Err;
    // InstalledDats reports names in its fixed order, so each expected vector is written in that
    // order.
    EXPECT_EQ(InstalledDats(), c.Installed) << c.Answers;
    // A failed run has ended without starting anything: no need to wait for it.
    if (c.Exit == 0)
      EXPECT_EQ(Started(), "ENG_A07\n") << c.Answers;
    else
      EXPECT_FALSE(Installed("Lessons/started.txt")) << c.Answers;
    // The component dialog's title never reached standard output.
    EXPECT_EQ(run.Out.find("Available Components"), std::string::npos) << run.Out;
  }
}

} // namespace
} // namespace run
