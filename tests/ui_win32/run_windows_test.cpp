// run.exe started as a process on a medium built here, its real windows answered
// by a driver as a user would: the progress window with its totals, the choice
// among several applications, Cancel, the destination question of a first
// install, the error box of a failing copy, and the component selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "base/config_io.h"
#include "base/file_utils.h"
#include "install/datum_value.h"
#include "install/file_item.h"
#include "install/files_manager.h"
#include "install/register_install.h"
#include "outline/object_outline.h"
#include "outline/sel_inst_node.h"
#include "platform/win32/wide.h"
#include "run/builder/install_manager.h"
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

// A medium built under C:\Medium\ from the items added to Files (sources under
// C:\Src\); the course application is a batch file that notes its arguments.
class RunWindows : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* dir : {"C:\\Src", "C:\\Medium", "C:\\windows\\Oru", "C:\\OruData", "C:\\My Lessons"})
      fs::remove_all(dir);
    RegisterInstallClasses();
    Builder = std::make_unique<TInstallManager>(nullptr);
    Builder->SourcePrgPath = "C:\\Src\\";
    Builder->DestPrgPath = "C:\\Medium\\";
    Files = new TFilesManager(Builder.get());
    Files->RunData.InstallLang = "EN";
    Write("C:\\windows\\Oru\\Lessons\\go.bat", "@echo %*> \"%~dp0started.txt\"\r\n");
  }

  void File(const std::string& path, std::size_t size) {
    auto* item = new TDatumValue(Files);
    item->Path = path;
    item->Flags = 1u << fg_SingleNotCompress;
    Write("C:\\Src\\" + path, std::string(size, 'x'));
  }
  void Viewer(const std::string& exe, const std::string& dataName, const std::string& descr) {
    auto& viewer = static_cast<TViewerItem&>(*Files->Viewers.Add());
    viewer.Exe = exe;
    viewer.DataName = dataName;
    viewer.Descr = descr;
  }
  void Build() {
    Files->ReadSourceInfoAll();
    Files->ConvertAll();
    StringToFile(ObjectToString(Files), "C:\\Medium\\run.cfg");
  }

  // run.exe on the medium, as the medium starts it; driver answers its windows,
  // then the run must end.
  void Run(const std::function<void()>& driver) {
    std::string program = "Z:" RUN_BINARY_DIR "/run.exe";
    std::replace(program.begin(), program.end(), '/', '\\');
    std::wstring command = L"run.exe C:\\Medium\\run.cfg";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(platform::win32::Wide(program).c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                 nullptr, nullptr, &startup, &process))
        << program << ": " << ::GetLastError();
    ::CloseHandle(process.hThread);
    driver();
    const bool ended = ::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    if (!ended) ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hProcess);
    EXPECT_TRUE(ended) << "run.exe did not end";
  }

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

  std::unique_ptr<TInstallManager> Builder;
  TFilesManager* Files = nullptr;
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

} // namespace
} // namespace run
