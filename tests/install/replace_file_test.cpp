// Replacing a file through a temporary file of its own, and what a killed run leaves
// to the next one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "base/file_utils.h"
#include "base/run_lock.h"
#include "install/install_fixture.h"
#include "install/replace_file.h"
#include "platform/error.h"

namespace run {
namespace {

using ReplaceFileTest = testing::InstallTest;
using testing::Packed;

// Host names in the directory of C:\windows\Oru\.
std::vector<std::string> Names(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A writer that dies halfway through, as a killed run does.
void HalfWritten(TStream &out) {
  out.WriteString("half");
  ::_exit(0);
}

// Runs write in a child process that dies in it: true when it died there.
bool KilledWhileWriting(const std::function<void()> &write) {
  const pid_t child = ::fork();
  if (child == 0) {
    write();
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ReplaceFileTest, TwoWritersOfOneFileNeverShareATemporary) {
  Put(Shared + "a.txt", "old");
  // The second writer starts while the first is half way: each has its own
  // temporary, and the file ends as the one renamed last, whole.
  ReplaceFile(Shared + "a.txt", 0, [&](TStream &out) {
    out.WriteString("first, ");
    ReplaceFile(Shared + "a.txt", 0, [](TStream &inner) { inner.WriteString("second"); });
    EXPECT_EQ(FileToString(Shared + "a.txt"), "second");
    out.WriteString("whole");
  });
  EXPECT_EQ(FileToString(Shared + "a.txt"), "first, whole");
  EXPECT_EQ(Names(DriveC("windows/Oru")), std::vector<std::string>{"a.txt"});
}

TEST_F(ReplaceFileTest, ALinkPlantedAtATemporaryNameRedirectsNothing) {
  Put(Shared + "a.txt", "old");
  const std::string outside = Prefix + "/outside.txt";
  WriteHost(outside, "not yours");
  // Links at the fixed name of old and at the names the next temporaries would get
  // are all passed by.
  std::filesystem::create_symlink(outside, DriveC("windows/Oru/a.txt.~new"));
  ReplaceFile(Shared + "a.txt", 0, [](TStream &out) { out.WriteString("new"); });
  EXPECT_EQ(FileToString(Shared + "a.txt"), "new");
  EXPECT_EQ(ReadHost(outside), "not yours");

  const std::string dangling = DriveC("windows/Oru/x.~new00000000");
  std::filesystem::create_symlink(Prefix + "/created-through-the-link", dangling);
  EXPECT_EQ(platform::FileCreateNew(Shared + "x.~new00000000"), platform::InvalidFileHandle);
  EXPECT_EQ(platform::LastError(), platform::errAlreadyExists);
  EXPECT_FALSE(std::filesystem::exists(Prefix + "/created-through-the-link"));
}

TEST_F(ReplaceFileTest, TheNextRunRemovesWhatAKilledRunWasWriting) {
  Put(Shared + "a.txt", "old");
  const std::string lockFile = Shared + "run.lock";
  ASSERT_TRUE(KilledWhileWriting([&] {
    TRunLock lock(lockFile);
    ReplaceFile(Shared + "a.txt", 0, HalfWritten);
  }));
  ASSERT_EQ(Names(DriveC("windows/Oru")).size(), 3u); // a.txt, its temporary, run.lock
  // Names that are not temporaries stay whatever the notes say.
  WriteHost(DriveC("windows/Oru/run.lock"), ReadHost(DriveC("windows/Oru/run.lock")) + Shared + "a.txt\r\n");

  {
    TRunLock next(lockFile);
    EXPECT_TRUE(next.Held());
    EXPECT_EQ(Names(DriveC("windows/Oru")), (std::vector<std::string>{"a.txt", "run.lock"}));
    EXPECT_EQ(FileToString(Shared + "a.txt"), "old");
  }
  EXPECT_EQ(ReadHost(DriveC("windows/Oru/run.lock")), ""); // a run that ends leaves no notes
}

TEST_F(ReplaceFileTest, AKilledWriteOfANewFileLeavesNothingTheNextRunTakesAsUpToDate) {
  CreateDirPath(Shared);
  ASSERT_TRUE(KilledWhileWriting([&] { ReplaceFile(Shared + "b.txt", Packed(2020, 1, 1), HalfWritten); }));
  // No partial file under the name (nor any other) whose date would pass for the
  // medium's: the decision sees the file missing and the next run writes it whole.
  EXPECT_EQ(Names(DriveC("windows/Oru")), std::vector<std::string>{});
  EXPECT_LE(GetFileAge(Shared + "b.txt"), 0);
  ReplaceFile(Shared + "b.txt", Packed(2020, 1, 1), [](TStream &out) { out.WriteString("whole"); });
  EXPECT_EQ(FileToString(Shared + "b.txt"), "whole");
  EXPECT_EQ(GetFileAge(Shared + "b.txt"), Packed(2020, 1, 1));
}

TEST_F(ReplaceFileTest, ANewFileEndsAsAReplacedOneDoes) {
  // A new target, a target there from the start, one that comes while the new file
  // is written, and a failed write of a new one: the same content, date and mode
  // where the write succeeds, no temporary left, nothing at all after a failure.
  struct TCase {
    const char *Name;
    bool ThereBefore, ComesMeanwhile, Fails;
  };
  CreateDirPath(Shared);
  for (const TCase &c : {TCase{"new", false, false, false}, TCase{"old", true, false, false},
                         TCase{"meanwhile", false, true, false}, TCase{"failed", false, false, true}}) {
    SCOPED_TRACE(c.Name);
    const std::string target = Shared + c.Name + ".txt";
    if (c.ThereBefore) Put(target, "before");
    const auto write = [&] {
      ReplaceFile(target, Packed(2021, 7, 1), [&](TStream &out) {
        out.WriteString("content");
        if (c.ComesMeanwhile) Put(target, "someone else's");
        if (c.Fails) throw EStreamError("full");
      });
    };
    if (c.Fails) {
      EXPECT_THROW(write(), EStreamError);
      EXPECT_FALSE(std::filesystem::exists(DriveC("windows/Oru/") + c.Name + ".txt"));
    } else {
      write();
      EXPECT_EQ(FileToString(target), "content");
      EXPECT_EQ(GetFileAge(target), Packed(2021, 7, 1));
    }
  }
  EXPECT_EQ(Names(DriveC("windows/Oru")), (std::vector<std::string>{"meanwhile.txt", "new.txt", "old.txt"}));
  const auto mode = [&](const char *name) {
    return std::filesystem::status(DriveC("windows/Oru/") + name).permissions();
  };
  EXPECT_EQ(mode("new.txt"), mode("old.txt"));
  // A folder that is not there is made.
  ReplaceFile(Shared + "sub\\deeper\\x.txt", Packed(2021, 7, 1), [](TStream &out) { out.WriteString("deep"); });
  EXPECT_EQ(FileToString(Shared + "sub\\deeper\\x.txt"), "deep");
}

TEST_F(ReplaceFileTest, ASecondLockWaitsForTheFirst) {
  auto first = std::make_unique<TRunLock>(Shared + "run.lock");
  ASSERT_TRUE(first->Held());
  TRunLock second(Shared + "run.lock");
  EXPECT_FALSE(second.Held());
  int idles = 0;
  second.Wait([&] {
    if (++idles == 3) first.reset();
  });
  EXPECT_TRUE(second.Held());
  EXPECT_EQ(idles, 3);
}

TEST(TemporaryName, IsNewEachTimeAndRecognised) {
  const std::string a = TemporaryName("C:\\x\\a.txt"), b = TemporaryName("C:\\x\\a.txt");
  EXPECT_NE(a, b);
  EXPECT_TRUE(IsTemporaryName(a));
  for (const char *name : {"C:\\x\\a.txt", "C:\\x\\a.txt.~new", "C:\\x\\a.txt.~new1234567", "C:\\x\\a.txt.~new1234567g",
                           "C:\\x\\a.txt.~new123456789"})
    EXPECT_FALSE(IsTemporaryName(name)) << name;
}

} // namespace
} // namespace run
