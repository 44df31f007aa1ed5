// The run program as a process on a medium that carries a media runtime's setup,
// in a temporary prefix whose sound devices and COM classes say what the machine has.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/format.h"
#include "install/file_item.h"
#include "media/media_fixture.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

using testing::Machine;
using testing::MediaComponents;
using testing::RegistryValue;
using testing::SetupLog;
using testing::SetupScript;

const std::string RestartNotice =
    "Microsoft DirectX Media was just installed. Before using 'English', please restart Windows.";

// A medium with the English course, a media setup below Prg\ and a data file.
const char *const ConfigText = "object TFilesManager\r\n"
                               "  Viewers = <\r\n"
                               "    item\r\n"
                               "      Exe = 'Lessons\\go.sh'\r\n"
                               "      DataName = 'ENG_A07'\r\n"
                               "      Descr = 'English'\r\n"
                               "    end>\r\n"
                               "  RunData.InstallLang = 'EN'\r\n"
                               "  RunData.Options = [%s]\r\n"
                               "  object TMediaViewerValue\r\n"
                               "    Path = 'Prg\\%s'\r\n"
                               "    DestSize = 200\r\n"
                               "  end\r\n"
                               "  object TDatumValue\r\n"
                               "    Path = 'Data\\lesson.txt'\r\n"
                               "    DestSize = %d\r\n"
                               "  end\r\n"
                               "end\r\n";

class MediaRun : public testing::TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    // The course application: records its arguments.
    WriteHost(DriveC("windows/Oru/Lessons/go.sh"), "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started.txt\"\n");
    ::chmod(DriveC("windows/Oru/Lessons/go.sh").c_str(), 0755);
  }

  // C:\Medium\run.cfg with the run options, the setup program setup (a path below
  // Prg\), a data file of dataSize bytes and the English course.
  void Medium(const std::string &options, const std::string &setup, std::size_t dataSize = 100) {
    WriteHost(DriveC("Medium/Prg/" + MaskExtension(setup)), SetupScript(Prefix, 0.3));
    WriteHost(DriveC("Medium/Data/lesson.txt"), std::string(dataSize, 'x'));
    WriteHost(DriveC("Medium/run.cfg"), Format(ConfigText, options, setup, static_cast<int>(dataSize)));
  }

  // Runs the program on the medium; true when it ended with exit code 0.
  bool RunMedium() {
    const std::string command =
        std::string(RUN_BINARY_DIR) + "/run 'C:\\Medium\\run.cfg' </dev/null >" + Prefix + "/out 2>" + Prefix + "/err";
    const int status = std::system(command.c_str());
    Out = ReadHost(Prefix + "/out");
    Err = ReadHost(Prefix + "/err");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The application's arguments; empty when it was not started within a while.
  std::string Started() {
    const std::string file = DriveC("windows/Oru/Lessons/started.txt");
    for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ReadHost(file);
  }

  bool Installed(const std::string &name) { return std::filesystem::exists(DriveC("windows/Oru/" + name)); }

  std::string Out, Err;
};

// Setup programs are Windows programs: they run through wine, here a stand-in.
class MediaRunWithWine : public MediaRun {
protected:
  void SetUp() override {
    MediaRun::SetUp();
    Wine = std::make_unique<testing::TWineStandIn>(Prefix);
  }
  void TearDown() override {
    Wine.reset();
    MediaRun::TearDown();
  }
  std::unique_ptr<testing::TWineStandIn> Wine;
};

TEST_F(MediaRunWithWine, APresentRuntimeIsNeitherCopiedNorRunAndItsOptionNoLongerShowsTheWindow) {
  Machine(Prefix, "duplex", MediaComponents);
  Medium("ro_InstallDirectX", "dxmedia.exe");
  ASSERT_TRUE(RunMedium());
  EXPECT_EQ(Out.find("Updating"), std::string::npos) << Out;
  EXPECT_EQ(Err, "");
  EXPECT_FALSE(Installed("Prg/dxmedia.exe"));
  EXPECT_TRUE(Installed("Data/lesson.txt"));
  EXPECT_EQ(Started(), "ENG_A07\n");

  // A large update still shows it.
  std::filesystem::remove_all(DriveC("windows/Oru/Data"));
  Medium("ro_InstallDirectX", "dxmedia.exe", 500001);
  ASSERT_TRUE(RunMedium());
  EXPECT_NE(Out.find("Updating files ..."), std::string::npos) << Out;
  EXPECT_FALSE(Installed("Prg/dxmedia.exe"));
  EXPECT_EQ(SetupLog(Prefix), "");
}

TEST_F(MediaRunWithWine, AMissingPlayerWithTheOptionIsSetUpAndTheRunEndsWithTheRestartNotice) {
  Machine(Prefix, "duplex", MediaComponents);
  Medium("ro_InstallMediaPlayer", "mpfull.exe");
  ASSERT_TRUE(RunMedium());
  EXPECT_EQ(RegistryValue("Software\\Microsoft\\MediaPlayer\\Setup", "URLAtCompletion"), "No");
  EXPECT_EQ(RegistryValue("Software\\Microsoft\\MediaPlayer\\DependentComponents", "ORU Talkwise"), "");
  EXPECT_EQ(SetupLog(Prefix), "mpfull.exe\n");
  EXPECT_NE(Err.find(RestartNotice), std::string::npos) << Err;
  EXPECT_NE(Out.find("Updating files ..."), std::string::npos) << Out;
  // The window stepped aside for the vendor's setup.
  EXPECT_EQ(Out.find("Installing Microsoft DirectX Media"), std::string::npos) << Out;
  EXPECT_EQ(Started(), "");
}

TEST_F(MediaRunWithWine, AMissingRuntimeWithoutTheOptionIsCopiedButNeverRun) {
  Machine(Prefix, "duplex", "");
  Medium("", "dxmedia.exe");
  ASSERT_TRUE(RunMedium());
  EXPECT_EQ(ReadHost(DriveC("windows/Oru/Prg/dxmedia.exe")), SetupScript(Prefix, 0.3));
  EXPECT_EQ(SetupLog(Prefix), "");
  EXPECT_EQ(Err, "");
  EXPECT_EQ(Started(), "ENG_A07\n");
}

TEST_F(MediaRunWithWine, ASetupNamedInCapitalsIsThePlayers) {
  // Without a sound driver a DirectX Media setup would count as present.
  Machine(Prefix, nullptr, "");
  Medium("ro_InstallMediaPlayer", "MPFULL.EXE");
  ASSERT_TRUE(RunMedium());
  EXPECT_EQ(SetupLog(Prefix), "MPFULL.EXE\n");
  EXPECT_EQ(RegistryValue("Software\\Microsoft\\MediaPlayer\\Setup", "URLAtCompletion"), "No");
  EXPECT_NE(Err.find(RestartNotice), std::string::npos) << Err;
  EXPECT_EQ(Started(), "");
}

TEST_F(MediaRun, ASetupThatCannotStartStillEndsWithTheRestartNoticeAlone) {
  // Without wine the copied setup is a file this host cannot execute.
  Machine(Prefix, "duplex", "");
  Medium("ro_InstallMediaPlayer", "dxmedia.exe");
  ASSERT_TRUE(RunMedium());
  EXPECT_TRUE(Installed("Prg/dxmedia.exe"));
  EXPECT_EQ(SetupLog(Prefix), "");
  EXPECT_NE(Err.find(RestartNotice), std::string::npos) << Err;
  EXPECT_EQ(Err.find("["), Err.rfind("[")) << "one message box only: " << Err;
  EXPECT_EQ(Started(), "");
}

} // namespace
} // namespace run
