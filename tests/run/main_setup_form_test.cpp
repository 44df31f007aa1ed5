/*
 * Drives the setup form against a medium written by the builder classes, with the UI backend
 * swapped for a console that reads and writes in-memory streams. Each test builds a one-file
 * medium with Medium and, if needed, a start script with Starter. It then either calls Run on a
 * form or sets the form's fields (Totals, run options, progress callback) directly. Checks cover
 * the copied file in the shared folder, whether the progress window text reached the console, the
 * application title, and whether the script left its mark. SetUp keeps the replaced backend, and
 * TearDown must restore it before the base teardown.
 */
#include "run/main_setup_form.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "base/error_display.h"
#include "base/exception.h"
#include "base/file_utils.h"
#include "install/install_fixture.h"
#include "message_of.h"
#include "ui/backend.h"
#include "ui/console/console_backend.h"

namespace run {
namespace {

using testing::Packed;

// A medium built by the builder classes, run by the driver on a console that
// answers from a string.
class RunDriver : public testing::BuilderTest {
protected:
  void SetUp() override {
    BuilderTest::SetUp();
    // The labels and messages checked below are the English ones, so the run data's language is
    // fixed to EN before any form reads it.
    Files->RunData.InstallLang = "EN";
    ui::console::TConsoleOptions options;
    options.In = &In;
    options.Out = &Out;
    // SetBackend hands back the backend it replaced; it is kept in Saved so that TearDown can put
    // it back once this fixture's streams go away.
    Saved = ui::SetBackend(std::make_unique<ui::console::TConsoleBackend>(options));
  }
  void TearDown() override {
    // Restored before the base teardown, in reverse order of SetUp.
    ui::SetBackend(std::move(Saved));
    BuilderTest::TearDown();
  }

  // A single file of size bytes and a viewer; writes the configuration to the medium.
  void Medium(std::size_t size, const std::string &exe = "Lessons\\go.sh") {
    // The item is created with Files as its owner argument and is not kept here.
    auto *file = new TDatumValue(Files);
    file->Path = "Data\\big.dat";
    // A single uncompressed file, so the byte count the form sees equals size, which is what the
    // 500000/500001 window boundary below relies on.
    file->Flags = 1u << fg_SingleNotCompress;
    Put("C:\\Src\\Data\\big.dat", std::string(size, 'b'), Packed(2020, 1, 1));
    auto &viewer = static_cast<TViewerItem &>(*Files->Viewers.Add());
    viewer.Exe = exe;
    viewer.Descr = "Lessons";
    // Sizes and dates are read from the sources, then converted, and only then is the object
    // written to Config, which is all the form reads.
    Files->ReadSourceInfoAll();
    Files->ConvertAll();
    StringToFile(ObjectToString(Files), Config);
  }

  // A program in the shared folder that leaves a mark when it is started.
  void Starter() {
    // The script touches a file named started next to itself, which Started looks for.
    Put(Shared + "Lessons\\go.sh", "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
    ::chmod(DriveC("windows/Oru/Lessons/go.sh").c_str(), 0755);
  }
  bool Started() {
    // Polls up to 100 times at 20 ms, about two seconds, because the script runs as a separate
    // process.
    for (int i = 0; i < 100 && !std::filesystem::exists(DriveC("windows/Oru/Lessons/started")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::filesystem::exists(DriveC("windows/Oru/Lessons/started"));
  }

  const std::string Config = "C:\\Medium\\run.cfg";
  std::istringstream In;
  std::ostringstream Out;
  std::unique_ptr<ui::TBackend> Saved;
};

// 500000 bytes is still at the threshold, so no progress window text appears; the title comes from
// the viewer description "Lessons" plus " (Setup)".
TEST_F(RunDriver, ASmallLocalUpdateRunsWithoutAWindowAndStartsTheApplication) {
  Medium(500000);
  Starter();
  TMainSetupForm form;
  form.Run(Config, false);
  EXPECT_EQ(FileToString(Shared + "Data\\big.dat"), std::string(500000, 'b'));
  EXPECT_EQ(Out.str().find("Updating"), std::string::npos) << Out.str();
  EXPECT_TRUE(Started());
  EXPECT_EQ(ApplicationTitle(), "Lessons (Setup)");
}

// One byte over the threshold, so the window is shown and its counters are checked.
TEST_F(RunDriver, ALargeUpdateShowsTheWindowAndCountsTheBytes) {
  Medium(500001);
  TMainSetupForm form;
  form.Run(Config, false);
  EXPECT_EQ(FileToString(Shared + "Data\\big.dat").size(), 500001u);
  EXPECT_NE(Out.str().find("Updating files ..."), std::string::npos) << Out.str();
  EXPECT_EQ(form.Totals.TotalBytes, 500001);
  // The copied bytes may sit partly in DoneBytes and partly in CurrentBytes, so only their sum is
  // fixed at 500001.
  EXPECT_EQ(form.Totals.DoneBytes + form.Totals.CurrentBytes, 500001);
  EXPECT_EQ(form.CopiedLab->Caption(), "Copied: 500001");
  // No Starter script exists here, so only the posted flag shows that a start was requested.
  EXPECT_TRUE(form.StartPosted);
}

// 500000 bytes needs no window and 500001 does; either installer option forces the window even
// with 0 bytes. Local accepts a drive path, rejects an HTTP URL, and throws on a UNC path.
TEST_F(RunDriver, WindowDecision) {
  Medium(10);
  TMainSetupForm form;
  form.ConfigFileName = Config;
  const struct {
    std::int64_t Total;
    TRunOptions Options;
    bool Window;
  } cases[] = {
      {500000, 0, false},
      {500001, 0, true},
      {0, RunOptionBit(ro_InstallMediaPlayer), true},
      {0, RunOptionBit(ro_InstallDirectX), true},
  };
  for (const auto &c : cases) {
    form.Totals.TotalBytes = c.Total;
    // FilesManager() is reached after ConfigFileName was set above, and each case only overwrites
    // the options.
    form.FilesManager().RunData.Options = c.Options;
    EXPECT_EQ(form.NeedsWindow(), c.Window) << c.Total;
  }
  EXPECT_TRUE(TMainSetupForm::Local("D:\\SETUP\\run.cfg"));
  EXPECT_FALSE(TMainSetupForm::Local("HTTP://host/run.cfg"));
  EXPECT_EQ(testing::MessageOf([] { TMainSetupForm::Local("\\\\server\\share\\run.cfg"); }),
            "TRunner.Local: Wrong Url (\"\\\\server\\share\\run.cfg\")");
}

// Bar values are bytes divided by 1000 with truncation: 4999999 gives a maximum of 4999 and
// 2500000 a position of 2500.
TEST_F(RunDriver, ProgressCountsInThousandsAndLabelsInTheLanguage) {
  Medium(10);
  TMainSetupForm form;
  form.ConfigFileName = Config;
  form.FilesManager();
  form.Totals.TotalBytes = 4999999;
  TSetupProgressProc progress = form.GetProgressProc();
  // A (-1, -1) call comes before each amount; the copied label keeps a running sum, so 2500000 +
  // 1000 shows 2501000.
  progress(-1, -1, &form.Totals);
  progress(2500000, 0, &form.Totals);
  EXPECT_EQ(form.ProgressBar->Max(), 4999);
  EXPECT_EQ(form.ProgressBar->Position(), 2500);
  EXPECT_EQ(form.TotalLab->Caption(), "Total: 4999999");
  progress(-1, -1, &form.Totals);
  progress(1000, 0, &form.Totals);
  EXPECT_EQ(form.CopiedLab->Caption(), "Copied: 2501000");
  // The (-2, -2) pair switches the message line to the program start text.
  progress(-2, -2, &form.Totals);
  EXPECT_EQ(form.ProgressMsg->Caption(), "Run program...");
  // A null totals pointer is accepted and the callback still returns true.
  EXPECT_TRUE(progress(5, 5, nullptr));

  ::testing::internal::CaptureStderr();
  // Under the console backend the notice is written to standard error, where it is captured.
  form.DirectXRestartNotice("Lessons");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "Microsoft DirectX Media was just installed. Before using 'Lessons', please restart Windows."),
            std::string::npos);
}

// The configuration still lists big.dat after the medium lost it; 600000 bytes puts the copy
// inside the window.
TEST_F(RunDriver, AFailureWhileCopyingShowsOneBoxAndStartsNothing) {
  Medium(600000);
  Starter();
  std::filesystem::remove(DriveC("Medium/Data/big.dat")); // the medium lost the file
  ::testing::internal::CaptureStderr();
  StartRun(Config);
  const std::string boxes = ::testing::internal::GetCapturedStderr();
  // The count of '[' in standard error is the test's measure of message boxes, and it must be
  // exactly one.
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '['), 1) << boxes;
  EXPECT_FALSE(Started());
}

// An empty program path leaves no application, so the title falls back to "Software Update
// (Setup)" while the file is still copied.
TEST_F(RunDriver, WithoutAnApplicationTheUpdateRunsAndNothingStarts) {
  Medium(10, "");
  TMainSetupForm form;
  form.Run(Config, false);
  EXPECT_EQ(ApplicationTitle(), "Software Update (Setup)");
  EXPECT_EQ(FileToString(Shared + "Data\\big.dat"), std::string(10, 'b'));
}

} // namespace
} // namespace run
