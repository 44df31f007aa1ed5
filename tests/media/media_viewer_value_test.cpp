// The media runtime's setup item inside the install pass, in a temporary prefix
// whose sound devices, COM classes and registry the tests set up. Setup programs
// run through a stand-in for wine, as Windows programs do on this host.
#include "media/media_viewer_value.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "base/config_io.h"
#include "install/install_fixture.h"
#include "media/media_fixture.h"

namespace run {
namespace {

using testing::Machine;
using testing::MediaComponents;
using testing::MediaPlayer;
using testing::Packed;
using testing::RegistryValue;
using testing::SetupLog;
using testing::SetupScript;

// Records the bar's range and the steps of the wait besides what the pass shows.
class TSetupWindow : public testing::TRecordingWindow {
public:
  // Passes the call on to the base recorder first, so Texts still gets msg, then keeps the second
  // argument apart in FileNames.
  void ShowProgressText(const std::string &msg, const std::string &fileName) override {
    TRecordingWindow::ShowProgressText(msg, fileName);
    FileNames.push_back(fileName);
  }
  // The pass calls this while it waits on the setup program, so counting the calls shows that the
  // wait went through the window.
  TSetupStepProc GetStepProc() override {
    return [this](std::int32_t) { ++Steps; };
  }
  // Each call is kept, so a single range can be told from several.
  void SetProgressRange(std::int32_t min, std::int32_t max) override { Ranges.emplace_back(min, max); }
  std::vector<std::string> FileNames;
  int Steps = 0;
  std::vector<std::pair<int, int>> Ranges;
};

class MediaViewerValue : public testing::InstallTest {
protected:
  void SetUp() override {
    InstallTest::SetUp();
    Wine = std::make_unique<testing::TWineStandIn>(Prefix);
  }
  // Wine is released before the base tear-down, the reverse of SetUp, so it never outlives the
  // Prefix it was given.
  void TearDown() override {
    Wine.reset();
    InstallTest::TearDown();
  }

  // A setup item whose program waits a little on the medium.
  TMediaViewerValue &Setup(const std::string &path) {
    // Time is fixed so that a test can give another copy of the program the same date, as the
    // up-to-date case does.
    auto &item = Add<TMediaViewerValue>(path);
    item.Time = Packed(2020, 1, 1);
    // The script's 0.3 wait gives the window's step callback something to count.
    Put(Medium + MaskExtension(path), SetupScript(Prefix, 0.3));
    return item;
  }

  void Install() {
    // PrepareInstall must come first: it sets Installed and IsInstall and may clear
    // ro_InstallDirectX, and RunInstall acts on what it left.
    Manager->PrepareInstall(&Window);
    Manager->RunInstall(&Window);
  }

  TSetupWindow Window;
  std::unique_ptr<testing::TWineStandIn> Wine;
};

// Version reads as '6.1' although Ver1 and Ver2 hold 7 and 9, and writing the manager back gives
// the input exactly, CRLF line ends and the order of properties included.
TEST_F(MediaViewerValue, ReadsAsItsClassAndKeepsWhatIsStoredOnly) {
  const std::string text = "object TFilesManager\r\n"
                           "  Version = 1\r\n"
                           "  object TMediaViewerValue\r\n"
                           "    Path = 'Prg\\dxmedia.exe'\r\n"
                           "    TimeAsText = '01/01/2016 12:00:00'\r\n"
                           "    Time = 1210146816\r\n"
                           "    Version = '6.1'\r\n"
                           "    Ver1 = 7\r\n"
                           "    Ver2 = 9\r\n"
                           "    RegisterDLL = True\r\n"
                           "  end\r\n"
                           "end\r\n";
  TReadOnlyMemoryStream stream(text.data(), text.size());
  const auto manager = TFilesManager::CreateFromStream(stream, "C:\\Medium\\run.cfg");
  auto *item = dynamic_cast<TMediaViewerValue *>(manager->Components(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Version, "6.1"); // kept as written, not made from Ver1 and Ver2
  EXPECT_TRUE(item->RegisterDLL);
  EXPECT_EQ(ObjectToString(manager.get()), text);
}

TEST_F(MediaViewerValue, AdjustIsInstallAsksTheMachine) {
  const struct {
    const char *Case;
    const char *Path;
    const char *Sound; // nullptr: no sound driver
    std::string Classes;
    bool Installed;
  } cases[] = {
      {"no sound driver counts as DirectX Media present", "Prg\\dxmedia.exe", nullptr, "", true},
      {"sound without media components", "Prg\\dxmedia.exe", "duplex", "", false},
      {"sound with media components", "Prg\\dxmedia.exe", "half-duplex", MediaComponents, true},
      {"player setup without the player", "Prg\\mpfull.exe", "duplex", MediaComponents, false},
      {"player setup named in capitals, no sound", "Prg\\MPFULL.EXE", nullptr, "", false},
      {"player present", "Prg\\MpFull.exe", nullptr, MediaPlayer, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    // The machine is set before this case's item is added, so its PrepareInstall asks about the
    // sound and classes just given.
    Machine(Prefix, c.Sound, c.Classes);
    // The file name picks the check: dxmedia counts as present with media components or with no
    // sound driver at all, while mpfull, in any letter case, needs the player classes whatever the
    // sound.
    auto &item = Setup(c.Path);
    item.DestSize = 1000;
    Manager->RunData.Options = RunOptionBit(ro_InstallDirectX) | RunOptionBit(ro_InstallMediaPlayer);
    // PrepareInstall gives the bytes still to install: 'sound without media components' returns
    // DestSize, 1000, with IsInstall true, and a present runtime returns 0.
    EXPECT_EQ(Manager->PrepareInstall(&Window), c.Installed ? 0 : 1000);
    EXPECT_EQ(item.Installed, c.Installed);
    EXPECT_EQ(item.IsInstall, !c.Installed);
    // ro_InstallDirectX is cleared just when the item counts as installed, and
    // ro_InstallMediaPlayer stays set in every case.
    EXPECT_EQ(Manager->RunData.Has(ro_InstallDirectX), !c.Installed);
    EXPECT_TRUE(Manager->RunData.Has(ro_InstallMediaPlayer));
    // Deleting the item each round lets the next case prepare a new item of its own.
    delete &item;
  }
}

TEST_F(MediaViewerValue, AMissingRuntimeWhoseSetupIsUpToDateIsRunWithoutCopying) {
  Machine(Prefix, "duplex", "");
  auto &item = Setup("Prg\\dxmedia.exe");
  // The copy in Shared carries the item's own Time, which makes it up to date: the item is not
  // installed, yet its setup still runs and a restart is asked.
  Put(Shared + "Prg\\dxmedia.exe", SetupScript(Prefix, 0), item.Time);
  Manager->RunData.Options = RunOptionBit(ro_InstallMediaPlayer);
  Install();
  EXPECT_FALSE(item.IsInstall);
  EXPECT_EQ(SetupLog(Prefix), "dxmedia.exe -NQ -id:oru_software\n");
  EXPECT_TRUE(Manager->RestartNeeded);
}

TEST_F(MediaViewerValue, TheDirectXSetupRunsWhileTheBarMovesAndAsksForARestart) {
  Machine(Prefix, "duplex", "");
  Setup("Prg\\DXMedia.exe");
  Manager->RunData.Options = RunOptionBit(ro_InstallMediaPlayer);
  Manager->StartCommand = "Prg\\Reader.exe";
  Manager->StartDescr = "English";
  Install();
  EXPECT_EQ(SetupLog(Prefix), "DXMedia.exe -NQ -id:oru_software\n");
  EXPECT_EQ(Window.Texts, std::vector<std::string>{"\"CZ=Instaluji DirectX Media firmy Microsoft ...\","
                                                   "\"EN=Installing Microsoft DirectX Media ...\""});
  EXPECT_EQ(Window.FileNames, std::vector<std::string>{"\"CZ=... to m\xF9\x9E"
                                                       "e trvat i n\xECkolik minut!\",\"EN=... it can take several "
                                                       "minutes!\""});
  EXPECT_EQ(Window.Ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
  EXPECT_GE(Window.Steps, 1); // the setup took a few wait steps
  EXPECT_TRUE(Manager->RestartNeeded);
  // The restart request carries StartDescr.
  EXPECT_EQ(Window.Restarts, std::vector<std::string>{"English"});
  // This setup leaves no run/registry.reg in the prefix.
  EXPECT_FALSE(std::filesystem::exists(Prefix + "/run/registry.reg"));
}

TEST_F(MediaViewerValue, ThePlayerSetupWritesItsRegistryValuesAndRunsWithoutArguments) {
  Machine(Prefix, "duplex", MediaComponents);
  Setup("Prg\\mpfull.exe");
  Manager->RunData.Options = RunOptionBit(ro_InstallMediaPlayer);
  Install();
  // The player's setup runs with no arguments, sets its two registry values and asks for a
  // restart, as the runtime's setup does.
  EXPECT_EQ(SetupLog(Prefix), "mpfull.exe\n");
  EXPECT_EQ(RegistryValue("Software\\Microsoft\\MediaPlayer\\Setup", "URLAtCompletion"), "No");
  EXPECT_EQ(RegistryValue("Software\\Microsoft\\MediaPlayer\\DependentComponents", "ORU Talkwise"), "");
  EXPECT_EQ(Window.Ranges.size(), 1u);
  EXPECT_TRUE(Manager->RestartNeeded);
}

TEST_F(MediaViewerValue, NothingRunsWithoutTheOptionOrWhenTheRuntimeIsPresent) {
  Machine(Prefix, "duplex", "");
  Setup("Prg\\dxmedia.exe");
  Manager->RunData.Options = RunOptionBit(ro_InstallDirectX);
  Install();
  // With ro_InstallDirectX alone the setup is not run; the file is copied into the prefix like any
  // dated file, and no restart is asked.
  EXPECT_TRUE(std::filesystem::exists(DriveC("windows/Oru/Prg/dxmedia.exe"))); // copied as any dated file
  EXPECT_FALSE(Manager->RestartNeeded);

  // In the second pass the media components make the runtime present, so even with
  // ro_InstallMediaPlayer nothing is run or shown.
  Machine(Prefix, "duplex", MediaComponents);
  Manager->RunData.Options = RunOptionBit(ro_InstallMediaPlayer);
  Install();
  EXPECT_FALSE(Manager->RestartNeeded);
  // The log spans both passes, so an empty log shows that the first pass ran nothing either.
  EXPECT_EQ(SetupLog(Prefix), "");
  EXPECT_TRUE(Window.Texts.empty());
}

} // namespace
} // namespace run
