#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/error.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/temp_prefix.h"

namespace run::platform {
namespace {

class Processes : public run::testing::TempPrefix {
protected:
  // The script gets a shell line and execute permission, so the platform can run it as a host
  // program.
  void Script(const std::string& relative, const std::string& body) {
    WriteHost(DriveC(relative), "#!/bin/sh\n" + body + "\n");
    ::chmod(DriveC(relative).c_str(), 0755);
  }
  // Runs work with a stand-in "wine" (a shell script body) first on PATH, so that the
  // host's own Wine, where installed, never takes the tests' programs.
  template <class TWork>
  auto WithWine(const std::string& body, TWork work) {
    const std::string bin = Prefix + "/bin";
    std::filesystem::create_directories(bin);
    WriteHost(bin + "/wine", "#!/bin/sh\n" + body + "\n");
    ::chmod((bin + "/wine").c_str(), 0755);
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + path).c_str(), 1);
    // PATH is restored only after work returns.
    const auto result = work();
    ::setenv("PATH", path.c_str(), 1);
    return result;
  }
  // Waits up to five seconds for a host file to appear.
  std::string AwaitHost(const std::string& relative) {
    for (int i = 0; i < 500 && !std::filesystem::exists(DriveC(relative)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The extra pause lets the writer finish after the file first appears.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ReadHost(DriveC(relative));
  }
};

TEST_F(Processes, RunAndWaitGivesTheExitCodeAndSteps) {
  Script("tools/slow", "sleep 0.35; exit 3");
  int steps = 0;
  // The script sleeps 0.35 s, so the step callback runs repeatedly while waiting. Two to six calls
  // allow for scheduling delay.
  EXPECT_EQ(RunAndWait("C:\\TOOLS\\SLOW", "", [&] { ++steps; }), 3);
  EXPECT_GE(steps, 2);
  EXPECT_LE(steps, 6);
  EXPECT_EQ(RunAndWait("C:\\tools\\missing", "", nullptr), E_Fail);
}

TEST_F(Processes, CommandLinesFollowWindowsRules) {
  Script("Program Files/Tool/show", "printf '[%s]\\n' \"$@\" > \"$(dirname \"$0\")/out\"");
  struct Case { const char* line; const char* out; };
  // Each script argument prints in brackets. The second case has a\\"b c": two backslashes before
  // a quote become one, and the quote then opens "b c", giving a\b c. The third case has x\"y,
  // where a backslash before a quote gives a literal quote. A backslash not followed by a quote,
  // as in C:\dir\, is kept as it is.
  for (const Case& c : {Case{"C:\\Program Files\\Tool\\show plain \"two words\"", "[plain]\n[two words]\n"},
                        Case{"\"C:\\program files\\tool\\SHOW\" a\\\\\"b c\" d", "[a\\b c]\n[d]\n"},
                        Case{"C:\\Program Files\\Tool\\show x\\\"y C:\\dir\\", "[x\"y]\n[C:\\dir\\]\n"}}) {
    std::filesystem::remove(DriveC("Program Files/Tool/out"));
    EXPECT_EQ(RunAndWait(c.line, "", nullptr), 0) << c.line;
    EXPECT_EQ(ReadHost(DriveC("Program Files/Tool/out")), c.out) << c.line;
  }
}

TEST_F(Processes, ProgramsAreFoundAsWindowsFindsThem) {
  Script("windows/system32/sysprog.exe", "echo sys > \"$(dirname \"$0\")/out\"");
  EXPECT_EQ(WithWine("exec \"$@\"", [] { return RunAndWait("SYSPROG", "", nullptr); }), 0);  // ".exe" added
  EXPECT_EQ(ReadHost(DriveC("windows/system32/out")), "sys\n");
  // A name not found on the Windows side falls back to the host PATH.
  EXPECT_EQ(RunAndWait("sh -c \"exit 7\"", "", nullptr), 7);  // the host's PATH
}

TEST_F(Processes, WindowsProgramsRunThroughWine) {
  // A stand-in "wine" records what it was asked to run.
  WriteHost(DriveC("windows/Oru/course.exe"), "MZ");
  const std::int32_t code = WithWine("echo \"$@\" > '" + Prefix + "/wine.log'",
                                     [] { return RunAndWait("C:\\windows\\Oru\\Course.exe", "Notebook", nullptr); });
  EXPECT_EQ(code, 0);
  // wine receives the host path in its on-disk case, followed by the arguments.
  EXPECT_EQ(ReadHost(Prefix + "/wine.log"), DriveC("windows/Oru/course.exe") + " Notebook\n");
}

TEST_F(Processes, StartDoesNotWait) {
  Script("tools/late", "sleep 0.3; echo done > \"$(dirname \"$0\")/late.out\"");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ProcessStart("C:\\tools\\late"));
  // The script takes 0.3 s, so returning in under 250 ms and before late.out exists shows that
  // ProcessStart does not wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_FALSE(std::filesystem::exists(DriveC("tools/late.out")));
  EXPECT_EQ(AwaitHost("tools/late.out"), "done\n");
  EXPECT_FALSE(ProcessStart("C:\\tools\\none"));
  EXPECT_EQ(LastError(), errFileNotFound);
}

// The pump is given as a lambda without captures, so its counter lives at namespace scope.
int gPumped = 0;

TEST_F(Processes, MessagesArePumpedWhileWaiting) {
  Script("tools/wait", "sleep 0.45");
  const Handle process = ProcessCreate("C:\\tools\\wait");
  ASSERT_NE(process, NullHandle);
  std::uint32_t code = 0;
  ASSERT_TRUE(ProcessExitCode(process, code));
  EXPECT_EQ(code, StillActive);
  SetMessagePump([] { ++gPumped; });
  WaitResult result;
  while ((result = MsgWaitForObject(process, Infinite)) == WaitResult::Message) ProcessMessages();
  SetMessagePump(nullptr);
  EXPECT_EQ(result, WaitResult::Signaled);
  EXPECT_GE(gPumped, 3);
  ASSERT_TRUE(ProcessExitCode(process, code));
  EXPECT_EQ(code, 0u);
  HandleClose(process);
  // After HandleClose, the handle no longer names a process, so waiting on it fails.
  EXPECT_EQ(WaitForObject(process, 0), WaitResult::Failed);
}

} // namespace
} // namespace run::platform
