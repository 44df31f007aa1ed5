// The dialogs as real windows: each one's client size, its controls' classes,
// texts and bounds read from the live window equal its layout; then the driver
// answers it as a user would (buttons, entries, Enter and Esc) and the answer
// comes back. Every dialog is photographed into build/screenshots/.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stop_token>
#include <thread>

#include "base/error_display.h"
#include "base/exception.h"
#include "base/lang_string.h"
#include "base/string_list.h"
#include "outline/outline_fixture.h"
#include "outline/sel_inst_node.h"
#include "run/ask_medium_id_form.h"
#include "run/main_setup_form.h"
#include "run/multi_run_form.h"
#include "select/sel_inst_form.h"
#include "ui/message_box.h"
#include "ui/synchronize.h"
#include "platform/win32/wide.h"
#include "ui/win32/win32_backend.h"
#include "window_driver.h"

#include <commctrl.h>

namespace run {
namespace {

using namespace testing::win32;

// One control the window must hold; Class is compared without regard to case.
struct TExpected {
  const char* Class;
  const char* Text;  // nullptr: any text
  RECT Bounds;       // in the parent's client area; without a width: the position alone
};

// A snapshot taken on the driver's thread while the dialog is open, so that it can be checked
// after the dialog has closed.
struct TSeen {
  SIZE Client{};
  std::vector<TWindowInfo> Controls;
};

// Takes the client size and every control that Descendants returns for the window.
TSeen Look(HWND window) { return TSeen{ClientSize(window), Descendants(window)}; }

// Turns left, top, width and height into a RECT; Box(16, 16, 281, 97) gives {16, 16, 297, 113}.
RECT Box(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

// Writes one line per control: class, quoted text, then left, top, width and height in the same
// order as Box's arguments. It is used as the failure message, so a changed layout can be read off
// directly.
std::string Shown(const TSeen& seen) {
  std::ostringstream out;
  out << "client " << seen.Client.cx << " x " << seen.Client.cy << "\n";
  for (const TWindowInfo& control : seen.Controls)
    out << control.Class << " \"" << control.Text << "\" " << control.Bounds.left << ", " << control.Bounds.top << ", "
        << control.Bounds.right - control.Bounds.left << ", " << control.Bounds.bottom - control.Bounds.top << "\n";
  return out.str();
}

// The window holds exactly the expected controls, in any order.
void ExpectLayout(const TSeen& seen, SIZE client, const std::vector<TExpected>& expected) {
  EXPECT_EQ(seen.Client.cx, client.cx) << Shown(seen);
  EXPECT_EQ(seen.Client.cy, client.cy) << Shown(seen);
  // Marks controls that are already matched, so two equal expectations need two distinct controls.
  std::vector<bool> used(seen.Controls.size());
  for (const TExpected& want : expected) {
    bool found = false;
    // The first unused control that matches wins, and the search for this expectation stops there.
    for (std::size_t i = 0; i < seen.Controls.size() && !found; ++i) {
      const TWindowInfo& control = seen.Controls[i];
      if (used[i] || lstrcmpiA(control.Class.c_str(), want.Class) != 0) continue;
      if (want.Text && control.Text != want.Text) continue;
      // Box(5, 3, 0, 0) has right == left, so only its left and top are compared.
      const bool positionOnly = want.Bounds.right == want.Bounds.left;
      if (positionOnly ? control.Bounds.left != want.Bounds.left || control.Bounds.top != want.Bounds.top
                       : !::EqualRect(&control.Bounds, &want.Bounds))
        continue;
      used[i] = found = true;
    }
    EXPECT_TRUE(found) << want.Class << " \"" << (want.Text ? want.Text : "*") << "\" " << want.Bounds.left << ", "
                       << want.Bounds.top << " missing in\n"
                       << Shown(seen);
  }
  // The search above proves only that each expected control exists; this count also catches extra
  // controls.
  EXPECT_EQ(seen.Controls.size(), expected.size()) << Shown(seen);
}

// The font a control draws its text in: face, height in pixels, bold, character set.
std::string FontOf(HWND control) {
  // WM_GETFONT answers the control's font handle, and GetObjectW copies that font's LOGFONTW into
  // font.
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  // A negative lfHeight gives the character height in pixels, so -11 is shown as 11. Any weight of
  // FW_BOLD or more counts as bold.
  return platform::win32::Narrow(font.lfFaceName) + " " + std::to_string(-font.lfHeight) +
         (font.lfWeight >= FW_BOLD ? " bold" : "") + " charset " + std::to_string(font.lfCharSet);
}

class Dialogs : public ::testing::Test {
protected:
  // The previous backend is kept in Saved and put back in TearDown, so the Win32 backend is in use
  // only during these tests.
  void SetUp() override { Saved = ui::SetBackend(ui::win32::NewWin32Backend()); }
  void TearDown() override { ui::SetBackend(std::move(Saved)); }

  // Runs show on this thread (the GUI thread) while driver works the window with the
  // caption from another thread, as a user would. A window the driver leaves open
  // is closed after it, so a failing driver never hangs the test.
  void Drive(const std::string& caption, const std::function<void()>& show, const std::function<void(HWND)>& driver) {
    // Stop is requested only after show has returned, and the user thread is joined after that
    // request.
    std::stop_source shown;
    std::thread user([&] {
      HWND window = WaitForWindow(caption);
      if (window) driver(window);
      else ADD_FAILURE() << "no window \"" << caption << "\"";
      // Runs on the GUI thread. Every form in Forms that is still showing with no modal result
      // gets mrCancel, so a modal loop the driver left open ends.
      ui::Synchronize(
          [&] {
            for (ui::TForm* form : Forms)
              if (form->Showing() && form->ModalResult() == ui::mrNone) form->SetModalResult(ui::mrCancel);
          },
          shown.get_token());
    });
    show();
    shown.request_stop();
    user.join();
  }

  std::unique_ptr<ui::TBackend> Saved;
  std::vector<ui::TForm*> Forms;  // closed after a driver that leaves them open
};

TEST_F(Dialogs, ApplicationChoiceLayoutAndAnswers) {
  // The middle viewer has no program; the expected list entries leave it out.
  const std::vector<TViewerEntry> viewers{
      {"Prg\\Reader.exe", "English_A7", "English for beginners"},
      {"", "Notes", "Notes without a program"},
      {"Prg\\Speaker.exe", "Speech", "Pronunciation \xE8" "e\x9Atiny"}};
  struct TCase {
    const char* Name;
    std::function<void(HWND)> Answer;
    const char* CmdLine;  // nullptr: the run is cancelled
  };
  const std::vector<TCase> cases{
      {"second entry, OK",
       [](HWND window) {
         SelectEntry(Find(window, "ListBox", ""), 1);
         Click(Find(window, "Button", "OK"));
       },
       "Prg\\Speaker.exe Speech"},
      {"Enter takes the preselected first entry", [](HWND window) { Press(window, VK_RETURN); },
       "Prg\\Reader.exe English_A7"},
      {"Cancel", [](HWND window) { Click(Find(window, "Button", "Cancel")); }, nullptr},
      {"Esc", [](HWND window) { Press(window, VK_ESCAPE); }, nullptr},
      {"close box", [](HWND window) { ::PostMessageW(window, WM_CLOSE, 0, 0); }, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Only the first case, matched by address, is photographed.
    const bool first = &c == &cases.front();
    TMultiRunForm form;
    // Only this case's form is passed to Drive's cleanup.
    Forms = {&form};
    TSeen seen;
    std::vector<std::string> entries;
    TRunChoice choice;
    bool cancelled = false;
    Drive(
        form.Caption(),
        [&] {
          try {
            // A cancelled choice ends with EAbort instead of a result, and the catch records that
            // as cancelled.
            choice = form.AdjustInfo(viewers);
          } catch (const EAbort&) {
            cancelled = true;
          }
        },
        [&](HWND window) {
          seen = Look(window);
          entries = Entries(Find(window, "ListBox", ""));
          if (first) Screenshot("application-choice", window);
          c.Answer(window);
        });
    ExpectLayout(seen, {313, 160},
                 {{"ListBox", "", Box(16, 16, 281, 97)},
                  {"Button", "OK", Box(72, 120, 75, 25)},
                  {"Button", "Cancel", Box(168, 120, 75, 25)}});
    EXPECT_EQ(entries, (std::vector<std::string>{"English for beginners", "Pronunciation \xE8" "e\x9Atiny"}));
    // A cancelled run leaves choice unset, so its command line is checked only for the answers
    // that accept an entry.
    if (c.CmdLine) {
      EXPECT_EQ(choice.CmdLine, c.CmdLine);
    }
    // Each of Cancel, Esc and the close box must cancel, and each accepting answer must not.
    EXPECT_EQ(cancelled, c.CmdLine == nullptr);
  }
}

TEST_F(Dialogs, DestinationLayoutAndAnswers) {
  struct TCase {
    const char* Name;
    std::function<void(HWND)> Answer;
    const char* Path;
  };
  const std::vector<TCase> cases{
      {"the default", [](HWND window) { Click(Find(window, "Button", "OK")); }, "c:\\OruData\\"},
      {"a folder typed, Enter",
       [](HWND window) {
         SetText(Find(window, "Edit", "c:\\OruData"), "d:\\data");
         Press(window, VK_RETURN);
       },
       "d:\\data\\"},
      {"cleared: no OK button, the close box gives no folder",
       [](HWND window) {
         HWND edit = Find(window, "Edit", "c:\\OruData");
         SetText(edit, "");
         EXPECT_FALSE(::IsWindowVisible(Find(window, "Button", "OK")));
         ::PostMessageW(window, WM_CLOSE, 0, 0);
       },
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool first = &c == &cases.front();
    TAskMediumIdForm form;
    Forms = {&form};
    TSeen seen;
    // If AskPath never returned, this marker stays and fails the comparison with every expected
    // path.
    std::string path = "not asked";
    std::string titleFont, textFont;
    Drive(
        form.Caption(), [&] { path = form.AskPath("English for beginners"); },
        [&](HWND window) {
          seen = Look(window);
          // Fonts are read on the driver's thread while the window still exists, because the
          // handles are gone once it closes.
          titleFont = FontOf(Find(window, "Static", "English for beginners"));
          textFont = FontOf(Find(window, "Edit", "c:\\OruData"));
          if (first) Screenshot("destination", window);
          c.Answer(window);
        });
    ExpectLayout(seen, {332, 134},
                 {{"Static", "English for beginners", Box(8, 8, 313, 13)},
                  {"Static", "Please enter then directory where you would like to install then data.", Box(3, 31, 326, 13)},
                  {"Edit", "c:\\OruData", Box(8, 64, 313, 21)},
                  {"Button", "OK", Box(247, 96, 75, 25)}});
    EXPECT_EQ(path, c.Path);
    // The title and the edit share face, height and character set; only the title is bold.
    EXPECT_EQ(titleFont, "MS Sans Serif 11 bold charset 238");
    EXPECT_EQ(textFont, "MS Sans Serif 11 charset 238");
  }
}

TEST_F(Dialogs, ProgressWindowLayoutCentredWithoutCloseBox) {
  TMainSetupForm form;
  form.StartPosted = true;  // the layout alone: no update starts
  Forms = {&form};
  TSeen seen;
  RECT outer{};
  LRESULT maximum = 0;
  bool closable = true;
  Drive(
      form.Caption(), [&] { form.ShowModal(); },
      [&](HWND window) {
        seen = Look(window);
        ::GetWindowRect(window, &outer);
        // With FALSE, PBM_GETRANGE returns the upper limit of the bar's range.
        maximum = ::SendMessageW(Find(window, "msctls_progress32", ""), PBM_GETRANGE, FALSE, 0);
        ::SendMessageW(window, WM_CLOSE, 0, 0);
        // SendMessageW waits until WM_CLOSE is handled. The window counts as closable if it
        // disappeared or still has a system menu, so false means it stayed open with no close box.
        closable = !::IsWindowVisible(window) || (::GetWindowLongPtrW(window, GWL_STYLE) & WS_SYSMENU) != 0;
        Screenshot("progress", window);
      });
  ExpectLayout(seen, {307, 124},
               {{"Static", nullptr, Box(6, 37, 300, 15)},
                {"Static", "", Box(7, 55, 306, 15)},
                {"msctls_progress32", "", Box(18, 83, 279, 19)},
                {"Static", "Total:", Box(18, 111, 131, 15)},
                {"Static", "Copied:", Box(157, 111, 140, 15)}});
  EXPECT_EQ(maximum, 100);
  EXPECT_FALSE(closable);
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  // A centred window has left + right equal to the screen width. For example, a 1024-pixel screen
  // and a 320-pixel window at 352 give 352 + 672. The tolerance of 1 allows for an odd difference.
  EXPECT_LE(std::abs(outer.left + outer.right - screenWidth), 1) << outer.left << " " << outer.right;
  EXPECT_LE(std::abs(outer.top + outer.bottom - screenHeight), 1) << outer.top << " " << outer.bottom;
}

TEST_F(Dialogs, ErrorBoxShowsTheMessageUnderTheApplicationTitle) {
  // The message box's caption is this application title, which is how Drive finds it.
  SetApplicationTitle("English for beginners (Setup)");
  std::string text;
  Drive(
      "English for beginners (Setup)", [] { ui::MessageDlg("Cannot open file D:\\a.txt: Access is denied.", ui::mtError); },
      [&](HWND window) {
        text = TextOf(Find(window, "Static", "Cannot open file D:\\a.txt: Access is denied."));
        Screenshot("error-box", window);
        Click(Find(window, "Button", "OK"));
      });
  EXPECT_EQ(text, "Cannot open file D:\\a.txt: Access is denied.");
}

TEST_F(Dialogs, ComponentSelectionLayoutAndAMovedComponent) {
  // The language is set for this test and cleared after the dialog, so other tests see it empty.
  InstallationLanguage() = "EN";
  TObjectOutline outline(nullptr);
  auto* group = testing::AddNode<TSelInstNode>(outline, outline.RootNode(), "\"CZ=Slovn\xEDky\",\"EN=Dictionaries\"");
  group->FileList.Add("dict.grp");
  // Small is a child of the group, so the available side lists the group, Small and then Help.
  testing::AddNode<TSelInstNode>(outline, group, "Small")->FileList.Add("small.dat");
  testing::AddNode<TSelInstNode>(outline, outline.RootNode(), "Help")->FileList.Add("help.txt");
  TSelInstForm form;
  Forms = {&form};
  TStringList result;
  TSeen seen;
  std::string moveFont;
  Drive(
      form.Caption(), [&] { form.Execute(outline, result); },
      [&](HWND window) {
        seen = Look(window);
        moveFont = FontOf(Find(window, "Button", ">"));
        Screenshot("component-selection", window);
        // Row 3 of the available side (Help), then ">", then OK.
        HWND available = ChildAt(window, "RunToolkitGrid", {0, 19});
        ::SendMessageW(available, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 2 * 14 + 5));
        ::SendMessageW(available, WM_LBUTTONUP, 0, MAKELPARAM(20, 2 * 14 + 5));
        // The row pressed above is the one moved to the selected side.
        Click(Find(window, "Button", ">"));
        Screenshot("component-selection-moved", window);
        Click(Find(window, "Button", "OK"));
      });
  InstallationLanguage().clear();
  // Designed as a dialog of client area 520 x 331; the modal run switches the border
  // to sizeable and keeps the window's outer size, so the client area loses the
  // frames' difference and the two sides share the new width.
  ExpectLayout(seen, {518, 329},
               {{"RunToolkitForm", "", Box(0, 0, 518, 19)},
                {"Static", "Available Components:", Box(5, 3, 0, 0)},
                {"Static", "Selected Components:", Box(276, 3, 0, 0)},
                {"RunToolkitGrid", "", Box(0, 19, 240, 273)},
                {"RunToolkitForm", "", Box(240, 19, 38, 273)},
                {"Button", ">", Box(8, 1, 23, 22)},
                {"Button", "<", Box(8, 26, 23, 22)},
                {"RunToolkitGrid", "", Box(278, 19, 240, 273)},
                {"RunToolkitForm", "", Box(0, 292, 518, 37)},
                {"Button", "OK", Box(8, 8, 75, 25)},
                {"Button", "Cancel", Box(88, 8, 75, 25)},
                {"Static", "Using \">\" or \"<\" buttons select the components, which will be installed on your hard disk.",
                 Box(192, 5, 314, 28)}});
  EXPECT_EQ(moveFont, "Arial 16 bold charset 238");
  // Only Help was moved, so only its file is in the result; the group's and Small's files are not.
  EXPECT_EQ(result.Lines, std::vector<std::string>{"help.txt"});
}

} // namespace
} // namespace run
