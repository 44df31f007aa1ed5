/*
 * Checks the console backend on forms that ask nothing. ProgressForm posts itself a work message
 * when shown; handling it updates the labels and bar, repaints after each file and closes the
 * form. On a terminal each repaint rewrites one status line, starting with a carriage return and
 * ending with an erase to line end; elsewhere only changes of the message label are written, one
 * line each. The last tests check StatusLine's shortening on a hand-built form and
 * IsTerminalAnswer.
 */
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "ui/console/form_parts.h"
#include "ui/console/status_line.h"
#include "ui/console/terminal.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/progress_bar.h"

namespace run::ui {
namespace {

using ConsoleStatus = testing::ConsoleTest;

// A message number used only by ProgressForm; Dispatch ignores every other message.
constexpr unsigned WM_WORK = 0x4DA0;

// A window that asks nothing: on showing it sets its message and posts itself the
// work, which reports three files and closes it. The message it is made with is
// never on screen.
struct ProgressForm : TForm {
  ProgressForm() {
    Message = &Add<TLabel>();
    Message->SetCaption("Updating files...");
    File = &Add<TLabel>();
    Bar = &Add<TProgressBar>();
    Total = &Add<TLabel>();
    Total->SetCaption("Total: 3000");
    Bar->SetMax(3);
  }
  // The work is posted rather than done here, so it runs from the modal loop once the form is on
  // screen.
  void DoShow() override {
    Message->SetCaption(ShownMessage);
    PostMessage(WM_WORK);
  }
  void Dispatch(TMessage& message) override {
    if (message.Msg != WM_WORK) return;
    // ProcessMessages after each Repaint lets the backend write that file's line before the next
    // one. With a maximum of 3 the 20-character bar has 6 filled for file 1 (20 * 1 / 3 rounded
    // down) and 13 for file 2.
    for (int i = 1; i <= 3; ++i) {
      File->SetCaption("FILE" + std::to_string(i) + ".DAT");
      Bar->SetPosition(i);
      File->Repaint();
      ProcessMessages();
    }
    Message->SetCaption("Run program...");
    Message->Repaint();
    // Without this the loop ends when no message is left, giving mrCancel, as the test with
    // CloseAtEnd off shows.
    if (CloseAtEnd) SetModalResult(mrOk);
  }
  TLabel* Message;
  TLabel* File;
  TProgressBar* Bar;
  TLabel* Total;
  bool CloseAtEnd = true;
  std::string ShownMessage = "Updating files ...";
};

TEST_F(ConsoleStatus, OnATerminalOneLineIsRedrawn) {
  Install("", true);
  ProgressForm form;
  EXPECT_EQ(form.ShowModal(), mrOk);
  // The ANSI sequence that erases from the cursor to the end of the line.
  const std::string clear = "\x1b[K";
  EXPECT_EQ(Out.str(), "\rUpdating files ...  [--------------------]  Total: 3000" + clear +
                           "\rUpdating files ...  FILE1.DAT  [######--------------]  Total: 3000" + clear +
                           "\rUpdating files ...  FILE2.DAT  [#############-------]  Total: 3000" + clear +
                           "\rUpdating files ...  FILE3.DAT  [####################]  Total: 3000" + clear +
                           "\rRun program...  FILE3.DAT  [####################]  Total: 3000" + clear + "\n");
}

TEST_F(ConsoleStatus, ControlCharactersInNamesAreShownNotObeyed) {
  for (const bool terminal : {true, false}) {
    Install("", terminal);
    ProgressForm form;
    // ESC and CR must appear in caret notation, as "^[" and "^M", both on a terminal and off it.
    form.ShownMessage = "Updating \x1b[2J\rfiles";
    EXPECT_EQ(form.ShowModal(), mrOk);
    const std::string shown = Out.str();
    EXPECT_NE(shown.find("Updating ^[[2J^Mfiles"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos) << shown;
  }
}

TEST_F(ConsoleStatus, ElsewhereOnlyTheMessagesAreWritten) {
  Install("");
  ProgressForm form;
  EXPECT_EQ(form.ShowModal(), mrOk);
  // Off a terminal the file names, bar and total are never written.
  EXPECT_EQ(Out.str(), "Updating files ...\nRun program...\n");
}

TEST_F(ConsoleStatus, AWindowThatIsNotClosedEndsWhenNothingIsLeft) {
  Install("");
  ProgressForm form;
  form.CloseAtEnd = false;
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(form.Message->Caption(), "Run program...");  // the work did run
}

TEST(StatusLine, LongTextsAreShortenedFromTheirStart) {
  TForm form;
  form.SetVisible(true);
  TLabel& message = form.Add<TLabel>();
  message.SetCaption("Updating files ...");
  TLabel& file = form.Add<TLabel>();
  file.SetCaption("OruMnger\\Bookcard\\a very long name of a book card.grp");
  form.Add<TProgressBar>().SetPosition(50);
  form.Add<TLabel>().SetCaption("Total: 123456");
  const console::TFormParts parts = console::FormParts(form);
  // At width 1000 everything fits. At 79 the file name alone is cut from its start behind "...",
  // so the line is exactly 79 long; the bar is never shortened.
  const std::string full = console::StatusLine(parts, 1000);
  EXPECT_EQ(full, "Updating files ...  OruMnger\\Bookcard\\a very long name of a book card.grp  "
                  "[##########----------]  Total: 123456");
  EXPECT_EQ(console::StatusLine(parts, 79), "Updating files ...  ...f a book card.grp  [##########----------]  Total: 123456");
  EXPECT_EQ(console::StatusLine(parts, 79).size(), 79u);
  // When every text is down to its shortest, the line stays longer than asked.
  EXPECT_EQ(console::StatusLine(parts, 10), "....  ...p  [##########----------]  ...6");
}

TEST(Terminal, AnyAnswerOfIsattyOtherThanZeroIsATerminal) {
  const struct {
    int Answer;
    bool Terminal;
  } cases[] = {{0, false}, {1, true}, {0x40, true}};
  // Any nonzero value counts as a terminal, not just 1.
  for (const auto& c : cases) EXPECT_EQ(console::IsTerminalAnswer(c.Answer), c.Terminal) << c.Answer;
}

} // namespace
} // namespace run::ui
