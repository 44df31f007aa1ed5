// The small files in the prefix that stand for the registry, COM classes, sound
// devices, drives, events and windows.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/com.h"
#include "platform/drives.h"
#include "platform/error.h"
#include "platform/event.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/temp_prefix.h"

namespace run::platform {
namespace {

using SharedState = run::testing::TempPrefix;

// Value names match without regard to case. The second set replaces the first but keeps the first
// spelling, "URLAtCompletion". The empty name is written as @, and quotes and backslashes are
// escaped in the file.
TEST_F(SharedState, RegistryValuesLiveInARegFile) {
  RegKey key = 0;
  ASSERT_EQ(RegistryCreateKey(RootKey::LocalMachine, "Software\\Microsoft\\MediaPlayer\\Setup", key), 0u);
  EXPECT_EQ(RegistrySetString(key, "URLAtCompletion", "No"), 0u);
  EXPECT_EQ(RegistrySetString(key, "urlatcompletion", "Yes \"quoted\" C:\\dir"), 0u);
  EXPECT_EQ(RegistrySetString(key, "", "default"), 0u);
  RegistryCloseKey(key);
  EXPECT_EQ(ReadHost(Prefix + "/run/registry.reg"),
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\MediaPlayer\\Setup]\n"
            "\"URLAtCompletion\"=\"Yes \\\"quoted\\\" C:\\\\dir\"\n"
            "@=\"default\"\n\n");
  // The key path also matches without regard to case, and a trailing backslash is accepted.
  ASSERT_EQ(RegistryOpenKey(RootKey::LocalMachine, "SOFTWARE\\microsoft\\MediaPlayer\\Setup\\", key), 0u);
  std::string value;
  EXPECT_EQ(RegistryGetString(key, "URLATCOMPLETION", value), 0u);
  EXPECT_EQ(value, "Yes \"quoted\" C:\\dir");
  EXPECT_EQ(RegistryGetString(key, "missing", value), errFileNotFound);
  RegistryCloseKey(key);
  EXPECT_EQ(RegistryOpenKey(RootKey::LocalMachine, "Software\\Nothing", key), errFileNotFound);
  // The key left by the failed open is not a usable handle.
  EXPECT_EQ(RegistrySetString(key, "x", "y"), errInvalidHandle);
}

TEST_F(SharedState, ComClassTable) {
  // Each line holds a class id, an optional ProgID and an interface id that the class supports.
  // Lines starting with # are comments.
  WriteHost(Prefix + "/run/com-classes",
            "# DirectShow filter graph\n"
            "{E436EBB3-524F-11CE-9F53-0020AF0BA770} {56A868A9-0AD4-11CE-B03A-0020AF0BA770}\n"
            "{11111111-2222-3333-4444-555555555555} zkt2.Folianter {F12653F4-DCFA-11D0-B700-00A024947600}\n");
  Guid graph{}, filterGraph{}, other{};
  ASSERT_TRUE(GuidFromString("{e436ebb3-524f-11ce-9f53-0020af0ba770}", graph));
  ASSERT_TRUE(GuidFromString("{56A868A9-0AD4-11CE-B03A-0020AF0BA770}", filterGraph));
  ASSERT_TRUE(GuidFromString("{93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D}", other));
  EXPECT_EQ(GuidToString(graph), "{E436EBB3-524F-11CE-9F53-0020AF0BA770}");
  ComObject object = 0, again = 0;
  ASSERT_EQ(ComCreateInstance(graph, filterGraph, object), hrOK);
  // An object answers only for the interface listed for its class.
  EXPECT_EQ(ComQueryInterface(object, other, again), hrNoInterface);
  ComRelease(object);
  EXPECT_EQ(ComCreateInstance(graph, other, object), hrNoInterface);
  EXPECT_EQ(ComCreateInstance(other, filterGraph, object), hrClassNotRegistered);
  Guid folianter{};
  ASSERT_EQ(ComClassFromProgID("ZKT2.folianter", folianter), hrOK);
  EXPECT_EQ(GuidToString(folianter), "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(ComClassFromProgID("zkt2.Other", folianter), hrInvalidClassString);
  // Rejected forms: an empty string, missing braces, a non-hex digit, and a wrong separator.
  for (const char* bad : {"", "E436EBB3-524F-11CE-9F53-0020AF0BA770", "{E436EBB3-524F-11CE-9F53-0020AF0BA77G}",
                          "{E436EBB3+524F-11CE-9F53-0020AF0BA770}"})
    EXPECT_FALSE(GuidFromString(bad, other)) << bad;
}

TEST_F(SharedState, SoundDevices) {
  // A PCM format: two channels at 22050 Hz, 16 bits, so a block is 2 × 16 / 8 = 4 bytes and the
  // average rate is 22050 × 4 = 88200 bytes per second.
  const WaveFormat pcm{1, 2, 22050, 88200, 4, 16, 0};
  WaveHandle in = 0, out = 0;
  EXPECT_EQ(WaveInOpen(in, WaveMapper, pcm), mmNoDriver);  // no file: no driver
  EXPECT_EQ(WaveOutErrorText(mmNoDriver), "There is no driver installed on your system.");
  // With "half-duplex", input and output cannot be open at the same time, so output reports
  // mmAllocated until input is closed.
  WriteHost(Prefix + "/run/sound", "half-duplex\n");
  ASSERT_EQ(WaveInOpen(in, WaveMapper, pcm), mmNoError);
  EXPECT_EQ(WaveOutOpen(out, WaveMapper, pcm), mmAllocated);
  EXPECT_EQ(WaveInClose(in), mmNoError);
  ASSERT_EQ(WaveOutOpen(out, WaveMapper, pcm), mmNoError);
  EXPECT_EQ(WaveOutClose(out), mmNoError);
  WriteHost(Prefix + "/run/sound", "duplex\n");
  ASSERT_EQ(WaveInOpen(in, WaveMapper, pcm), mmNoError);
  EXPECT_EQ(WaveOutOpen(out, WaveMapper, pcm), mmNoError);
  WaveInClose(in);
  WaveOutClose(out);
  WaveFormat other = pcm;
  other.FormatTag = 2;
  // Only the format tag differs, and tag 2 is refused.
  EXPECT_EQ(WaveOutOpen(out, WaveMapper, other), mmBadFormat);
}

TEST_F(SharedState, DrivesAndVolumeLabels) {
  EXPECT_EQ(DriveType("C:\\"), drFixed);
  EXPECT_EQ(DriveType("q:\\"), drNoRootDir);
  std::filesystem::create_directories(Prefix + "/cd");
  std::filesystem::create_directory_symlink(Prefix + "/cd", Prefix + "/dosdevices/d:");
  // The drive type comes from the Wine Drives key in the registry file.
  WriteHost(Prefix + "/run/registry.reg", "[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\n\"d:\"=\"cdrom\"\n");
  EXPECT_EQ(DriveType("D:\\"), drCDRom);
  std::string label = "old";
  EXPECT_TRUE(VolumeLabel("D:\\", label));
  // With no label file, the label is set to empty, not left as "old".
  EXPECT_EQ(label, "");
  WriteHost(Prefix + "/cd/.windows-label", "ORU_CD1\n");
  EXPECT_TRUE(VolumeLabel("d:\\", label));
  EXPECT_EQ(label, "ORU_CD1");
  std::filesystem::remove_all(Prefix + "/cd");  // the disc taken out
  // With the disc gone, the type still comes from the registry, but the label can no longer be
  // read.
  EXPECT_EQ(DriveType("D:\\"), drCDRom);
  EXPECT_FALSE(VolumeLabel("D:\\", label));
  EXPECT_EQ(ErrorModeSet(semFailCriticalErrors), 0u);
  // ErrorModeSet returns the mode that was in force before the call.
  EXPECT_EQ(ErrorModeSet(0), semFailCriticalErrors);
}

TEST_F(SharedState, NamedEvents) {
  const Handle first = EventCreate("2001", true, false);
  ASSERT_NE(first, NullHandle);
  EXPECT_EQ(WaitForObject(first, 0), WaitResult::Timeout);
  // The name already exists, so the second create shares the first event's state and its
  // initial-state argument has no effect.
  const Handle second = EventCreate("2001", true, true);  // exists: the state stays
  EXPECT_EQ(WaitForObject(second, 0), WaitResult::Timeout);
  EXPECT_TRUE(EventSet(first));
  EXPECT_EQ(WaitForObject(second, 50), WaitResult::Signaled);
  EXPECT_EQ(WaitForObject(second, 0), WaitResult::Signaled);  // manual reset
  EXPECT_TRUE(EventReset(second));
  EXPECT_EQ(WaitForObject(first, 0), WaitResult::Timeout);
  HandleClose(first);
  HandleClose(second);
  // A file left behind by processes that ended is a new event.
  WriteHost(Prefix + "/run/events/2002", "1");
  // A leftover file that no live process holds is treated as a fresh event with the initial state
  // given here.
  const Handle fresh = EventCreate("2002", false, false);
  EXPECT_EQ(WaitForObject(fresh, 0), WaitResult::Timeout);
  EXPECT_TRUE(EventSet(fresh));
  EXPECT_EQ(WaitForObject(fresh, 0), WaitResult::Signaled);
  EXPECT_EQ(WaitForObject(fresh, 0), WaitResult::Timeout);  // auto reset
  HandleClose(fresh);
}

TEST_F(SharedState, WindowsAreLockedMarkerFiles) {
  EXPECT_FALSE(WindowClassExists("TInsertCDRomForm"));
  WriteHost(Prefix + "/run/windows/TInsertCDRomForm", "");
  // A marker file counts only while some process holds a lock on it.
  EXPECT_FALSE(WindowClassExists("TInsertCDRomForm"));  // stale: nobody holds it
  const int fd = ::open((Prefix + "/run/windows/TInsertCDRomForm").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_SH), 0);
  EXPECT_TRUE(WindowClassExists("TInsertCDRomForm"));
  EXPECT_TRUE(WindowClassExists("tinsertcdromform"));
  // Names that would reach outside the windows folder are never found.
  EXPECT_FALSE(WindowClassExists("..\\registry.reg"));
  ::close(fd);
  EXPECT_FALSE(WindowClassExists("TInsertCDRomForm"));
}

TEST_F(SharedState, MessageBoxesGoToStandardError) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageBox("Soubor \x9A" "patn\xEC", "Run", mbOK | mbIconError), idOK);
  // The text is converted to UTF-8 and printed after the title and the icon word.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\n[Run] Error\nSoubor \xC5\xA1patn\xC4\x9B\n");
}

} // namespace
} // namespace run::platform
