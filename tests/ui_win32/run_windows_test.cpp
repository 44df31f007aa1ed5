// run.exe started as a process on a medium built here, its real windows answered
// by a driver as a user would: the progress window with its totals, the choice
// among several applications, Cancel, the destination question of a first
// install, the error box of a failing copy, and the component selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <stop_token>
#include <fstream>
#include <thread>

#include "install/file_item.h"
#include "outline/object_outline.h"
#include "outline/sel_inst_node.h"
#include "platform/win32/wide.h"
#include "run/main_setup_form.h"
#include "run/test_medium.h"
#include "ui/synchronize.h"
#include "ui/win32/win32_backend.h"
#include "window_driver.h"

#include <commctrl.h>

namespace run {
namespace {

using namespace testing::win32;
namespace fs = std::filesystem;

const char* const ChoiceCaption = "CD ROM with multiple ORU Applications:";

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// run.exe on the configuration, as a medium starts it; driver answers its windows
// (it gets the process), then the run must end.
void RunExe(const std::string& config, const std::function<void(HANDLE)>& driver) {
  std::string program = "Z:" RUN_BINARY_DIR "/run.exe";
  std::replace(program.begin(), program.end(), '/', '\\');
  std::wstring command = platform::win32::Wide("run.exe \"" + config + "\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessW(platform::win32::Wide(program).c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &process))
      << program << ": " << ::GetLastError();
  ::CloseHandle(process.hThread);
  driver(process.hProcess);
  const bool ended = ::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
  if (!ended) ::TerminateProcess(process.hProcess, 1);
  ::CloseHandle(process.hProcess);
  EXPECT_TRUE(ended) << "run.exe did not end";
}

// A medium built under C:\Medium\ from the items added to Files (sources under
// C:\Src\); the course application is a batch file that notes its arguments.
class RunWindows : public ::testing::Test, protected TTestMedium {
protected:
  void SetUp() override {
    for (const char* dir : {"C:\\Src", "C:\\Medium", "C:\\windows\\Oru", "C:\\OruData", "C:\\My Lessons"})
      fs::remove_all(dir);
    SetUpMedium();
    Write("C:\\windows\\Oru\\Lessons\\go.bat", "@echo %*> \"%~dp0started.txt\"\r\n");
  }

  void File(const std::string& path, std::size_t size) {
    AddFileItem(path);
    Write("C:\\Src\\" + path, std::string(size, 'x'));
  }
  void Build() { WriteConfiguration(); }

  void Run(const std::function<void()>& driver) { RunExe("C:\\Medium\\run.cfg", [&](HANDLE) { driver(); }); }

  // The arguments the application was started with, waiting a little for it.
  static std::string Started() {
    const fs::path file = "C:\\windows\\Oru\\Lessons\\started.txt";
    for (int i = 0; i < 250 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
  }
  static bool Installed(const std::string& path) { return fs::exists("C:\\windows\\Oru\\" + path); }
};

TEST_F(RunWindows, ThreeViewersOfferTwoAndTheSecondIsStarted) {
  File("a.dat", 10);
  Viewer("Lessons\\go.bat", "ENG", "English");
  Viewer("", "NONE", "Without a program");
  Viewer("Lessons\\go.bat", "GER", "German");
  Build();
  std::vector<std::string> entries;
  Run([&] {
    HWND window = WaitForWindow(ChoiceCaption);
    ASSERT_TRUE(window);
    HWND list = Find(window, "ListBox", "");
    entries = Entries(list);
    SelectEntry(list, 1);
    Click(Find(window, "Button", "OK"));
  });
  EXPECT_EQ(entries, (std::vector<std::string>{"English", "German"}));
  EXPECT_TRUE(Installed("a.dat"));
  EXPECT_EQ(Started(), "GER");
}

TEST_F(RunWindows, CancelInstallsNothingAndStartsNothing) {
  File("a.dat", 10);
  Viewer("Lessons\\go.bat", "ENG", "English");
  Viewer("Lessons\\go.bat", "GER", "German");
  Build();
  Run([] {
    HWND window = WaitForWindow(ChoiceCaption);
    ASSERT_TRUE(window);
    Click(Find(window, "Button", "Cancel"));
  });
  EXPECT_FALSE(Installed("a.dat"));
  EXPECT_EQ(Started(), "");
}

TEST_F(RunWindows, AFirstInstallAsksForTheDestination) {
  File("a.dat", 10);
  static_cast<TFileItem*>(Files->Components(0))->InstalTarget = "Docs";
  Files->RunData.AskPathName = "Docs";
  Files->RunData.AskPathNameDescr = "Where do the lessons go?";
  Viewer("Lessons\\go.bat", "ENG", "English");
  Build();
  std::string question;
  Run([&] {
    HWND window = WaitForWindow("Choose destination directory");
    ASSERT_TRUE(window);
    question = TextOf(Find(window, "Static", "Where do the lessons go?"));
    SetText(Find(window, "Edit", "c:\\OruData"), "C:\\My Lessons");
    Click(Find(window, "Button", "OK"));
  });
  EXPECT_EQ(question, "Where do the lessons go?");
  EXPECT_TRUE(fs::exists("C:\\My Lessons\\a.dat"));
  EXPECT_EQ(Started(), "ENG");
}

// A large update shows the progress window; a file missing from the medium stops
// it with one error box, shown over the window with the totals reached so far.
TEST_F(RunWindows, AFailingCopyShowsOneErrorBoxOverTheProgressWindow) {
  File("big.dat", 600000);
  File("gone.dat", 10);
  Viewer("Lessons\\go.bat", "ENG", "English");
  Build();
  fs::remove("C:\\Medium\\gone.dat");
  std::string total, copied, error;
  LRESULT position = 0;
  int boxes = 0;
  Run([&] {
    HWND box = WaitForWindow("English (Setup)");
    ASSERT_TRUE(box);
    HWND progress = WaitForWindow("Installer");
    ASSERT_TRUE(progress);
    total = TextOf(Find(progress, "Static", "Total: 600010"));
    copied = TextOf(Find(progress, "Static", "Copied: 600000"));
    position = ::SendMessageW(Find(progress, "msctls_progress32", ""), PBM_GETPOS, 0, 0);
    for (const TWindowInfo& control : Descendants(box))
      if (control.Text.find("gone.dat") != std::string::npos) error = control.Text;
    Screenshot("progress-with-error", progress);
    Screenshot("error-on-copy", box);
    Click(Find(box, "Button", "OK"));
    ++boxes;
    // No second box follows.
    if (WaitForWindow("English (Setup)", std::chrono::milliseconds(1500))) ++boxes;
  });
  EXPECT_EQ(total, "Total: 600010");
  EXPECT_EQ(copied, "Copied: 600000");
  EXPECT_EQ(position, 600);
  EXPECT_NE(error.find("Cannot open file"), std::string::npos) << error;
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(Installed("big.dat"));
  EXPECT_FALSE(Installed("gone.dat"));
  EXPECT_EQ(Started(), "");
}

TEST_F(RunWindows, MovedComponentsAreInstalled) {
  for (const char* name : {"g.dat", "a.dat", "s.dat"}) File(name, 10);
  Viewer("Lessons\\go.bat", "ENG", "English");
  auto* outline = new TObjectOutline(Files);
  outline->SetName("Components");
  const auto component = [&](TOutlineNode* parent, const char* text, const char* file) {
    auto* node = new TSelInstNode(outline);
    node->Text = text;
    node->FileList.Add(file);
    outline->AddChild(parent, node);
    return node;
  };
  TSelInstNode* group = component(outline->RootNode(), "\"CZ=Skupina\",\"EN=Group\"", "g.dat");
  component(group, "L1", "a.dat");
  component(outline->RootNode(), "S", "s.dat");
  Build();
  Run([&] {
    HWND window = WaitForWindow("Select components to install or upgrade");
    ASSERT_TRUE(window);
    // The available side: Group, L1, S; S (row 3) goes to the selected side.
    HWND available = ChildAt(window, "RunToolkitGrid", {0, 19});
    ::SendMessageW(available, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 2 * 14 + 5));
    Click(Find(window, "Button", ">"));
    Click(Find(window, "Button", "OK"));
  });
  EXPECT_TRUE(Installed("s.dat"));
  EXPECT_FALSE(Installed("g.dat"));
  EXPECT_FALSE(Installed("a.dat"));
  EXPECT_EQ(Started(), "ENG");
}

// The driver itself in this process: each time the update reports progress and
// processes messages, a watcher's call reads the live progress window.
TEST_F(RunWindows, ALargeUpdateShowsItsTotalsInTheProgressWindow) {
  File("big.dat", 600000);
  File("more.dat", 600000);
  Viewer("Lessons\\go.bat", "ENG", "English");
  Build();
  auto saved = ui::SetBackend(ui::win32::NewWin32Backend());
  std::vector<std::string> seen;  // the window's texts, each time they changed
  std::stop_source done;
  std::thread watcher([&] {
    while (!done.stop_requested()) {
      ui::Synchronize(
          [&] {
            HWND window = ::FindWindowW(nullptr, L"Installer");
            if (!window || !::IsWindowVisible(window)) return;
            std::string texts;
            for (const TWindowInfo& control : Descendants(window)) texts += control.Text + "|";
            texts += std::to_string(::SendMessageW(Find(window, "msctls_progress32", ""), PBM_GETPOS, 0, 0));
            if (seen.empty() || seen.back() != texts) seen.push_back(texts);
            if (seen.size() == 1) Screenshot("progress-large-update", window);
          },
          done.get_token());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  {
    TMainSetupForm form;
    form.Run("C:\\Medium\\run.cfg", false);
  }
  done.request_stop();
  watcher.join();
  ui::SetBackend(std::move(saved));
  ASSERT_FALSE(seen.empty()) << "no progress window";
  // Message, file name, bar, the two totals, the bar's position: half way and at the end.
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Updating files ...|||Total: 1200000|Copied: 600000|600"),
            seen.end())
      << ::testing::PrintToString(seen);
  EXPECT_EQ(seen.back(), "Run program...|||Total: 1200000|Copied: 1200000|1200");
  EXPECT_EQ(Started(), "ENG");
}

// Not a test of its own: the sample course of scripts/demo --windows, its windows
// answered with their defaults (the first application, every component moved to
// the selected side, the default destination, OK on every message box) and each
// one photographed. RUN_SAMPLE_CONFIG names the medium's run configuration.
TEST(SampleCourse, AnsweredWithTheDialogsDefaults) {
  const char* config = std::getenv("RUN_SAMPLE_CONFIG");
  if (!config) GTEST_SKIP() << "RUN_SAMPLE_CONFIG names the sample's run configuration (scripts/demo --windows)";
  const auto shown = [](const char* caption) { return WaitForWindow(caption, std::chrono::milliseconds(0)); };
  RunExe(config, [&](HANDLE process) {
    bool progressShot = false;
    int boxes = 0;
    while (::WaitForSingleObject(process, 20) == WAIT_TIMEOUT) {
      if (HWND window = shown(ChoiceCaption)) {
        Screenshot("sample-application-choice", window);
        Click(Find(window, "Button", "OK"));
      } else if (HWND window = shown("Select components to install or upgrade")) {
        HWND available = ChildAt(window, "RunToolkitGrid", {0, 19});
        Screenshot("sample-components", window);
        for (int moved = 0; moved < 3; ++moved) {
          ::SendMessageW(available, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
          Click(Find(window, "Button", ">"));
        }
        Screenshot("sample-components-selected", window);
        Click(Find(window, "Button", "OK"));
      } else if (HWND window = shown("Choose destination directory")) {
        Screenshot("sample-destination", window);
        Click(Find(window, "Button", "OK"));
      } else if (HWND window = shown("Installer"); window && !progressShot) {
        Screenshot("sample-progress", window);
        progressShot = true;
      } else if (HWND box = ::FindWindowW(L"#32770", nullptr); box && ::IsWindowVisible(box)) {
        Screenshot("sample-message-" + std::to_string(++boxes), box);
        Click(Find(box, "Button", "OK"));
      }
    }
  });
}

} // namespace
} // namespace run
