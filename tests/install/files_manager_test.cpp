/*
 * Tests TFilesManager: how it works out BasicPrgPath, what PrepareInstall decides for each item
 * and the total it returns, the phases RunInstall drives and what the window hears, where target
 * paths come from (a hook or a remembered card), the copied network environment, and item lookup
 * and selection. TProbe records each DoUserInstall phase and declines the copy queue, so every
 * phase it gets arrives as a recorded direct call. Tests that set the global OnAskPathName or
 * RunConfigPath reset them at the end, because other tests read them too.
 */
#include "install/files_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/properties.h"
#include "datasrc/register_datasrc.h"
#include "install/datum_value.h"
#include "install/file_group.h"
#include "install/hooks.h"
#include "install_fixture.h"
#include "message_of.h"
#include "platform/filesys.h"

namespace run {
namespace {

using testing::Packed;

// An item that records the phases it is asked to do.
class TProbe : public TDatumValue {
  // Declares the class information for TProbe, defined just below.
  RUN_CLASS(TProbe)
public:
  using TDatumValue::TDatumValue;
  void DoUserInstall(int phase) override { Phases.push_back(phase); }
  bool QueueInstall(TCopyQueue &, const std::function<void()> &) override { return false; }
  std::vector<int> Phases;
};
// Describes TProbe as a TDatumValue subclass named "TProbe" with an empty list; the static local
// builds it once.
const TClassInfo &TProbe::StaticClass() {
  static const TClassInfo info = DeclareClass<TProbe, TDatumValue>("TProbe", {});
  return info;
}

using FilesManager = testing::InstallTest;

// With no prefix, the folder of Location (a path or a URL) is followed by Sub. A Location without
// any separator gets Sub appended directly, and a prefix replaces Location altogether.
TEST_F(FilesManager, BasicPrgPathFromPrefixOrLocation) {
  const struct {
    const char *Prefix, *Sub, *Location, *Basic;
  } cases[] = {
      {"", "Prg\\", "E:\\Course\\run.cfg", "E:\\Course\\Prg\\"},
      {"", "Prg/", "http://host/course/run.cfg", "http://host/course/Prg/"},
      {"", "Prg\\", "run.cfg", "run.cfgPrg\\"},
      {"F:\\", "Prg\\", "E:\\Course\\run.cfg", "F:\\Prg\\"},
  };
  for (const auto &c : cases) {
    Manager->PrgPrefixPath = c.Prefix;
    Manager->PrgSubpath = c.Sub;
    Manager->ComputeBasicPrgPath(c.Location);
    EXPECT_EQ(Manager->BasicPrgPath, c.Basic) << c.Location;
  }
}

TEST_F(FilesManager, TotalCountsTheMediumSizeOfWhatIsOutOfDate) {
  auto &fresh = Add<TDatumValue>("fresh.txt");
  fresh.Time = Packed(2020, 1, 1);
  fresh.DestSize = 100;
  Put(Shared + "fresh.txt", "x", fresh.Time);
  auto &stale = Add<TDatumValue>("stale.txt");
  stale.Time = Packed(2020, 1, 1);
  stale.DestSize = 2000;
  auto &group = Add<TFileGroup>("g.grp");
  group.DestSize = 30000;
  Add<TDatumValue>("m1.txt", &group).Time = Packed(2020, 1, 1);
  Put(Shared + "m1.txt", "x", Packed(2020, 1, 1));
  Add<TDatumValue>("m2.txt", &group).Time = Packed(2020, 1, 1);
  testing::TRecordingWindow window;
  // The stale single adds 2000, and the group adds its whole 30000 because m2.txt is missing, even
  // though m1.txt is current. The fresh file adds nothing.
  EXPECT_EQ(Manager->PrepareInstall(&window), 2000 + 30000);
  EXPECT_FALSE(fresh.IsInstall);
  EXPECT_TRUE(stale.IsInstall);
}

// An item marked IsInstall gets phases 0, 1 and 2, while an idle one gets only 2. With no file
// started, the window hears only the closing -2.
TEST_F(FilesManager, PhasesZeroAndOneOnlyForNeededItemsPhaseTwoForAll) {
  auto &needed = Add<TProbe>("a");
  needed.IsInstall = true;
  auto &idle = Add<TProbe>("b");
  testing::TRecordingWindow window;
  Manager->RunInstall(&window);
  EXPECT_EQ(needed.Phases, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(idle.Phases, (std::vector<int>{2}));
  EXPECT_EQ(window.Positions, (std::vector<std::int64_t>{-2}));
}

// When a restart is needed, the window is told of the restart with StartDescr instead of the
// program starting.
TEST_F(FilesManager, ARestartSuppressesTheStart) {
  Manager->StartCommand = "Nothing\\Here.exe";
  Manager->StartDescr = "Lessons";
  Manager->RestartNeeded = true;
  testing::TRecordingWindow window;
  Manager->RunInstall(&window);
  EXPECT_EQ(window.Restarts, std::vector<std::string>{"Lessons"});
}

// With no card, the hook is asked with the description, and its answer is stored under the asked
// name; "docs" finds it regardless of case.
TEST_F(FilesManager, AskedPathFromTheHookWhenNoCardNamesIt) {
  Manager->RunData.AskPathName = "Docs";
  Manager->RunData.AskPathNameDescr = "Where?";
  std::string asked;
  OnAskPathName = [&](const std::string &descr) -> std::optional<std::string> {
    asked = descr;
    return "D:\\Chosen\\";
  };
  testing::TRecordingWindow window;
  Manager->PrepareInstall(&window);
  EXPECT_EQ(asked, "Where?");
  EXPECT_EQ(Manager->TargetPath("docs"), "D:\\Chosen\\");

  // A hook that answers nothing leaves TargetPaths empty.
  auto cancelled = std::make_unique<TFilesManager>(nullptr);
  cancelled->RunData.AskPathName = "Docs";
  OnAskPathName = [](const std::string &) { return std::optional<std::string>(); };
  cancelled->PrepareInstall(&window);
  EXPECT_TRUE(cancelled->TargetPaths.Lines.empty());
  // Resets the global hook so later tests do not call this lambda.
  OnAskPathName = nullptr;
}

// A card under OruMnger\Bookcard whose MediumId names the folder answers the question, so the hook
// must not be called.
TEST_F(FilesManager, AskedPathFromAnInstalledCardWithoutAsking) {
  Put(Shared + "OruMnger\\Bookcard\\_Editpla.Docs", "object Docs: TBookCard\r\n  MediumId = 'D:\\MyDocs\\'\r\nend\r\n");
  Manager->RunData.AskPathName = "Docs";
  OnAskPathName = [](const std::string &) -> std::optional<std::string> {
    ADD_FAILURE() << "the card names the directory";
    return std::nullopt;
  };
  testing::TRecordingWindow window;
  Manager->PrepareInstall(&window);
  EXPECT_EQ(Manager->TargetPaths.Lines, std::vector<std::string>{"Docs=D:\\MyDocs\\"});
  OnAskPathName = nullptr;
}

// An empty or damaged remembered-destination card or network file would block every
// later run; the message names it so that a person can find and delete it.
TEST_F(FilesManager, ADamagedCardOrNetworkFileIsNamed) {
  RegisterDataSourceClasses();
  const struct {
    const char *File;
    const char *Text;
    const char *Message;
  } cases[] = {
      {"C:\\windows\\Oru\\OruMnger\\Bookcard\\_Editpla.Docs", "",
       "Cannot read file \"C:\\windows\\Oru\\OruMnger\\bookcard\\_Editpla.Docs\": Invalid stream format"},
      {"C:\\Apps\\OruNet.ini", "object TOruNetEnvir\r\n  Bad = 1\r\nend\r\n",
       "Cannot read file \"C:\\Apps\\OruNet.ini\": Error reading TOruNetEnvir.Bad: Property does not exist"},
  };
  // The network file is looked for in C:\Apps, the folder above the course folder of the run
  // configuration.
  RunConfigPath = OnDisk("C:\\Apps\\Course\\run.cfg");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File);
    Put(OnDisk(c.File), c.Text);
    auto manager = std::make_unique<TFilesManager>(nullptr);
    manager->RunData.AskPathName = "Docs";
    testing::TRecordingWindow window;
    EXPECT_EQ(testing::MessageOf([&] { manager->PrepareInstall(&window); }), OnDisk(c.Message));
    // Removes this case's file so the next case meets only its own.
    platform::FileDelete(OnDisk(c.File));
  }
  RunConfigPath.clear();
}

// A target folder nobody named (the question was cancelled) is refused while the
// run is prepared, before any file is written, instead of landing in the current
// directory.
TEST_F(FilesManager, AnUnnamedTargetFolderIsRefusedBeforeAnythingIsWritten) {
  Put(Medium + "first.txt", "first");
  Put(Medium + "d.txt", "doc");
  Add<TDatumValue>("first.txt");
  Add<TDatumValue>("d.txt").InstalTarget = "Docs";
  Manager->RunData.AskPathName = "Docs";
  // The hook answers nothing, so "Docs" has no target, and PrepareInstall refuses d.txt before any
  // copy. Neither first.txt nor a d.txt in the current directory is written.
  OnAskPathName = [](const std::string &) { return std::optional<std::string>(); };
  testing::TRecordingWindow window;
  EXPECT_THROW(Manager->PrepareInstall(&window), EUnsafePath);
  OnAskPathName = nullptr;
  EXPECT_FALSE(std::filesystem::exists(DriveC("windows/Oru/first.txt")));
  EXPECT_FALSE(std::filesystem::exists("d.txt"));
}

// Many items are decided by two threads; the outcome is the one of one after the
// other: each item's own decision, and the first refusal in order.
TEST_F(FilesManager, ManyDecisionsAsOneAfterTheOther) {
  const int count = 600;
  const struct {
    std::vector<int> Refused;
    int Raised; // -1: none
  } cases[] = {{{}, -1}, {{450, 500}, 450}, {{100, 500}, 100}, {{599}, 599}};
  for (const auto &c : cases) {
    Manager = std::make_unique<TFilesManager>(nullptr);
    for (int i = 0; i < count; ++i) {
      auto &item = Add<TDatumValue>(Format("d%d\\f%03d.txt", i % 3, i));
      item.Time = Packed(2020, 1, 1);
      if (std::find(c.Refused.begin(), c.Refused.end(), i) != c.Refused.end()) item.InstalTarget = "Nowhere";
    }
    // Every seventh item gets a current target, so those items alone are up to date.
    for (int i = 0; i < count; i += 7)
      Put(Shared + Format("d%d\\f%03d.txt", i % 3, i), "x", Packed(2020, 1, 1));
    testing::TRecordingWindow window;
    if (c.Raised >= 0) {
      EXPECT_EQ(testing::MessageOf([&] { Manager->PrepareInstall(&window); }),
                Format("TFileItem.GetItemPath: Unknown target folder \"Nowhere\" in item \"d%d\\f%03d.txt\"",
                       c.Raised % 3, c.Raised));
      continue;
    }
    // The items have no DestSize, so the total is 0 even with most of them to install.
    EXPECT_EQ(Manager->PrepareInstall(&window), 0); // no sizes recorded
    for (int i = 0; i < count; ++i) {
      const auto *item = static_cast<TDatumValue *>(Manager->ComponentList()[static_cast<std::size_t>(i)]);
      EXPECT_EQ(item->IsInstall, i % 7 != 0) << i;
      // Each decision stays with its own item: the ones with a current target are "up to date" and
      // the rest "missing".
      EXPECT_EQ(item->Reason, i % 7 != 0 ? "missing" : "up to date") << i;
    }
  }
}

TEST_F(FilesManager, PreparationCopiesTheNetworkEnvironment) {
  RegisterDataSourceClasses();
  RunConfigPath = OnDisk("C:\\Apps\\Course\\run.cfg");
  Put(OnDisk("C:\\Apps\\OruNet.ini"), "object TOruNetEnvir\r\n  SupervisorMode = be_True\r\nend\r\n");
  testing::TRecordingWindow window;
  Manager->PrepareInstall(&window);
  // The written copy adds NetDiskPath as the course folder, NetVolLab as that folder's name and
  // NetUserDir as Users beside it, and keeps SupervisorMode from the source.
  EXPECT_EQ(FileToString(Shared + "OruNet.ini"), OnDisk("object TOruNetEnvir\r\n"
                                                        "  NetDiskPath = 'C:\\Apps\\Course\\'\r\n"
                                                        "  NetVolLab = 'Course'\r\n"
                                                        "  NetUserDir = 'C:\\Apps\\Users\\'\r\n"
                                                        "  SupervisorMode = be_True\r\n"
                                                        "end\r\n"));
  RunConfigPath.clear();
}

TEST_F(FilesManager, FindItemAndCheckList) {
  auto &group = Add<TFileGroup>("g.grp");
  Add<TDatumValue>("Member.txt", &group);
  auto &single = Add<TDatumValue>("single.txt");
  // FindItem ignores case and also finds members inside groups; an unknown name gives nullptr.
  EXPECT_EQ(Manager->FindItem("SINGLE.TXT"), &single);
  EXPECT_NE(Manager->FindItem("member.txt"), nullptr);
  EXPECT_EQ(Manager->FindItem("none"), nullptr);
  try {
    // CheckList throws naming the item that does not exist; a group's name counts as existing.
    Manager->CheckList({"g.grp", "none"});
    FAIL();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message, "TFilesManager.CheckList: Item \"none\" does not exist");
  }
}

TEST_F(FilesManager, SelectFilesKeepsListedItemsAndWholeGroups) {
  auto &group = Add<TFileGroup>("g.grp");
  auto &member = Add<TDatumValue>("m.txt", &group);
  Add<TDatumValue>("other.txt", &group);
  Add<TDatumValue>("dropped.txt");
  Add<TDatumValue>("kept.txt");
  // A listed member keeps its whole group and marks every member IsInstall. Unlisted singles are
  // removed, leaving the group and kept.txt.
  Manager->SelectFiles({"m.txt", "kept.txt"});
  ASSERT_EQ(Manager->ComponentCount(), 2);
  EXPECT_EQ(Manager->FindItem("dropped.txt"), nullptr);
  EXPECT_TRUE(member.IsInstall);
  EXPECT_TRUE(dynamic_cast<TFileItem *>(group.Components(1))->IsInstall);
}

} // namespace
} // namespace run
