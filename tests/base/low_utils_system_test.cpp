// POSIX backend only: the drives are dosdevices links of the prefix, the libraries are
// built by the host compiler.
// Drives, versions, server registration and waiting.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/drive_utils.h"
#include "base/exception.h"
#include "base/message_wait.h"
#include "base/version_utils.h"
#include "platform/event.h"
#include "platform/messages.h"
#include "platform/pe_image.h"
#include "platform/temp_prefix.h"
#include "message_of.h"

namespace run {
namespace {

using LowUtilsSystem = run::testing::TempPrefix;

using testing::MessageOf;

// Drive D: is a dosdevices link to the cd folder. The registry file marks d: as a CD-ROM, and
// .windows-label gives its volume label.
TEST_F(LowUtilsSystem, Drives) {
  std::filesystem::create_directories(Prefix + "/cd");
  std::filesystem::create_directory_symlink(Prefix + "/cd", Prefix + "/dosdevices/d:");
  WriteHost(Prefix + "/run/registry.reg", "[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\n\"d:\"=\"cdrom\"\n");
  WriteHost(Prefix + "/cd/.windows-label", "Oru Cd1\n");
  // The letter's case does not matter. C: is mapped but not marked CD-ROM, and Q: is not mapped at
  // all.
  EXPECT_TRUE(IsCDRomDrive('D'));
  EXPECT_TRUE(IsCDRomDrive('d'));
  EXPECT_FALSE(IsCDRomDrive('C'));
  EXPECT_FALSE(IsCDRomDrive('Q'));
  // The label comes back in the case of the letter asked with: lower case for 'd', upper case for
  // 'D'.
  EXPECT_EQ(GetVolumeLabel('d'), "oru cd1");
  EXPECT_EQ(GetVolumeLabel('D'), "ORU CD1");
  std::filesystem::remove_all(Prefix + "/cd");  // no disc in the drive
  // Without the folder behind the link there is no label, and no error either.
  EXPECT_EQ(GetVolumeLabel('D'), "");
  EXPECT_EQ(GetVolumeLabel('Q'), "");
  struct Case { const char* drive; const char* digit; };
  // Letters A to J map to digits 0 to 9, in either case. The rest of the string is kept but
  // upper-cased ("d:\x" → "3:\X"), and an empty string stays empty.
  for (const Case& c : {Case{"A", "0"}, Case{"c", "2"}, Case{"J", "9"}, Case{"d:\\x", "3:\\X"}, Case{"", ""}})
    EXPECT_EQ(DriveLetterToDigit(c.drive), c.digit) << c.drive;
}

TEST_F(LowUtilsSystem, FileVersionOfRealDll) {
  // Both DLLs are built with a cross toolchain; if either build fails, the test is skipped.
  if (!run::testing::BuildResourceDll(DriveC(), "ver.dll", run::testing::kVersionScript) ||
      !run::testing::BuildResourceDll(DriveC(), "plain.dll", run::testing::kNoVersionScript))
    GTEST_SKIP() << run::testing::kMingwMissing;
  EXPECT_EQ(GetFileVersion("C:\\VER.DLL"), (std::uint64_t{4} << 48) + (std::uint64_t{2} << 32) + 10);
  EXPECT_EQ(MessageOf([] { GetFileVersion("C:\\plain.dll"); }),
            "LowUtils.GetFileVersion: File C:\\plain.dll does not have file version info (1)");
}

TEST_F(LowUtilsSystem, FileVersionFailures) {
  WriteHost(DriveC("empty.dll"), run::testing::PeImage(false, run::testing::VersionBlock(1, 2, 3, 4, false)));
  WriteHost(DriveC("big.dll"), run::testing::PeImage(false, run::testing::VersionBlock(65535, 1, 2, 65535)));
  // 65535.1.2.65535 packs to FFFF 0001 0002 FFFF, so every part keeps its full 16 bits.
  EXPECT_EQ(GetFileVersion("C:\\big.dll"), 0xFFFF00010002FFFFull);
  EXPECT_EQ(MessageOf([] { GetFileVersion("C:\\empty.dll"); }),
            "LowUtils.GetFileVersion: File C:\\empty.dll does not have file version info (3)");
  // A missing file gives the same message as a DLL without version info, with 1 in the
  // parentheses.
  EXPECT_EQ(MessageOf([] { GetFileVersion("C:\\missing.dll"); }),
            "LowUtils.GetFileVersion: File C:\\missing.dll does not have file version info (1)");
}

TEST_F(LowUtilsSystem, RegisterDllServer) {
  const std::string source = DriveC("reg.cpp");
  WriteHost(source,
            "extern \"C\" int DllRegisterServer() { return RESULT; }\n"
            "extern \"C\" int Other() { return 0; }\n");
  // RESULT sets what DllRegisterServer returns. Defining DllRegisterServer to another name builds
  // a library without that export.
  const auto build = [&](const std::string& name, const std::string& defines) {
    const std::string command = "c++ -shared -fPIC " + defines + " -o '" + DriveC(name) + "' '" + source + "'";
    return std::system(command.c_str()) == 0;
  };
  if (!build("good.so", "-DRESULT=0") || !build("false.so", "-DRESULT=1") ||
      !build("none.so", "-DRESULT=0 -DDllRegisterServer=Renamed"))
    GTEST_SKIP() << "no host C++ compiler to build test libraries";
  // An empty string means success; the name is found though given in upper case.
  EXPECT_EQ(RegisterDllServer("C:\\GOOD.SO"), "");
  // A nonzero return from the export is reported as a failed call.
  EXPECT_EQ(RegisterDllServer("C:\\false.so"), "Error in DllRegisterServer function call (\"C:\\false.so\" library)");
  EXPECT_EQ(RegisterDllServer("C:\\none.so"), "Cannot find DllRegisterServer function in \"C:\\none.so\" library");
  // A source file is not a library, so it fails at load, just like a missing one.
  EXPECT_EQ(RegisterDllServer("C:\\reg.cpp"), "Cannot load \"C:\\reg.cpp\" library");
  EXPECT_EQ(RegisterDllServer("C:\\missing.so"), "Cannot load \"C:\\missing.so\" library");
}

// A global, because the pump is a lambda without captures and so cannot count into a local.
int gPumped = 0;

TEST_F(LowUtilsSystem, WaitWithMessageLoop) {
  // The thread below opens the event by the same name "ready" and sets it through its own handle.
  const platform::Handle event = platform::EventCreate("ready", true, false);
  std::thread setter([] {
    // The 350 ms delay keeps the wait running long enough for the pump to be called at least
    // twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    const platform::Handle same = platform::EventCreate("ready", true, false);
    platform::EventSet(same);
    platform::HandleClose(same);
  });
  platform::SetMessagePump([] { ++gPumped; });
  WaitWithMessageLoop(event);
  // Clearing the pump keeps later tests from counting into gPumped.
  platform::SetMessagePump(nullptr);
  setter.join();
  EXPECT_GE(gPumped, 2);
  platform::HandleClose(event);
  // Waiting on a handle that was already closed raises, with the function's name as the message.
  EXPECT_EQ(MessageOf([&] { WaitWithMessageLoop(event); }), "LowUtils.WaitWithMessageLoop");
}

} // namespace
} // namespace run
