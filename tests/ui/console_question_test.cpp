/*
 * Checks how the console backend writes a TForm as text and how it reads typed answers back into
 * the form's controls and modal result. Each test calls Install with the whole input first, then
 * builds a form and runs ShowModal, which reads lines from In until a button closes the form or
 * input ends. Three small forms cover the cases: a list with OK and Cancel, an edit whose OK
 * button hides while the edit is empty, and two owner-drawn grids with a move button whose handler
 * can throw. Results are checked on the modal result, on the controls' state and on the text in
 * Out.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/exception.h"
#include "console_fixture.h"
#include "ui/button.h"
#include "ui/draw_grid.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/list_box.h"

namespace run::ui {
namespace {

using ConsoleQuestion = testing::ConsoleTest;

// A choice among three entries with OK and Cancel.
struct ChoiceForm : TForm {
  // Entry 0 is preselected, so Enter alone confirms English.
  ChoiceForm() {
    SetCaption("Pick one:");
    Add<TLabel>().SetCaption("Applications");
    List = &Add<TListBox>();
    for (const char* text : {"English", "German", "French"}) List->AddItem(text);
    List->SetItemIndex(0);
    Add<TBitBtn>(bkOK);
    Add<TBitBtn>(bkCancel);
  }
  TListBox* List;
};

TEST_F(ConsoleQuestion, ShowsTheFormAsText) {
  Install("\n");
  ChoiceForm form;
  form.ShowModal();
  EXPECT_EQ(Out.str(), "\n== Pick one: ==\n"
                       "Applications\n"
                       " * 1. English\n"
                       "   2. German\n"
                       "   3. French\n"
                       "[OK] [Cancel]\n"
                       "Answer (entry number, Enter = OK, c = Cancel): \n");
}

TEST_F(ConsoleQuestion, AnswersChooseOrCancel) {
  // Selected is the zero-based ItemIndex while answers count from 1. A line's words apply in order
  // ("2 cancel" selects, then cancels), but a line with any bad word is dropped whole, so "2 x"
  // leaves the selection at 0 and "3" on the next line gives 2.
  const struct {
    const char* Input;
    TModalResult Result;
    int Selected;
  } cases[] = {
      {"\n", mrOk, 0},          // Enter takes the preselected entry
      {"2\n", mrOk, 1},         // a number selects and confirms
      {"  3 \r\n", mrOk, 2},    // blanks and a CR line end do not matter
      {"2 cancel\n", mrCancel, 1},
      {"c\n", mrCancel, 0},
      {"C\n", mrCancel, 0},
      {"", mrCancel, 0},        // end of input
      {"4\n\n", mrOk, 0},       // no such entry: asked again
      {"2 x\n3\n", mrOk, 2},    // nothing of a wrong line is done
      {"ok\n", mrOk, 0},
  };
  for (const auto& c : cases) {
    // A fresh backend per case, so each case reads only its own input.
    Install(c.Input);
    ChoiceForm form;
    EXPECT_EQ(form.ShowModal(), c.Result) << c.Input;
    EXPECT_EQ(form.List->ItemIndex(), c.Selected) << c.Input;
  }
}

// Each bad line is echoed with its explanation; the input then ends, which cancels.
TEST_F(ConsoleQuestion, WrongAnswersAreExplained) {
  Install("4\nx\n");
  ChoiceForm form;
  EXPECT_EQ(form.ShowModal(), mrCancel);
  const std::string out = Out.str();
  EXPECT_NE(out.find("4\nThere is no entry 4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("x\nNot an answer: x\n"), std::string::npos) << out;
}

// An edit whose OK button shows only while the edit is not empty.
struct PathForm : TForm {
  // OnChange is set only after the first SetText, so Changes counts just the edits made by
  // answers.
  PathForm() {
    SetCaption("Choose destination directory");
    Edit = &Add<TEdit>();
    Edit->SetText("c:\\OruData");
    Ok = &Add<TBitBtn>(bkOK);
    // Hiding OK here drives the "=" case below and the test of a hidden button's caption.
    Edit->OnChange = [this] {
      ++Changes;
      Ok->SetVisible(!Edit->Text().empty());
    };
  }
  TEdit* Edit;
  TBitBtn* Ok;
  int Changes = 0;
};

TEST_F(ConsoleQuestion, EditTakesTheLineAsItsText) {
  // Changes stays 0 when the answer leaves the text as it was, as Enter and "OK" do. In the
  // "=\nOK\n\nc\n" case the clear hides OK, so the caption is refused, Enter does nothing and "c"
  // closes with mrCancel after a single change.
  const struct {
    const char* Input;
    TModalResult Result;
    const char* Text;
    int Changes;
  } cases[] = {
      {"\n", mrOk, "c:\\OruData", 0},
      {"d:\\data\n", mrOk, "d:\\data", 1},
      {"c\n", mrCancel, "c:\\OruData", 0},  // the close box: the form has no Cancel button
      {"", mrCancel, "c:\\OruData", 0},
      {"d:\\my data\n", mrOk, "d:\\my data", 1},
      // A button's caption means the button; "=" takes the rest of the line as typed.
      {"OK\n", mrOk, "c:\\OruData", 0},
      {" ok \n", mrOk, "c:\\OruData", 0},
      {"=OK\n", mrOk, "OK", 1},
      {"=c\n", mrOk, "c", 1},
      {"==x \n", mrOk, "=x ", 1},
      // "=" alone clears the edit, which hides OK: its caption is refused, Enter
      // does nothing, the close box ends the question.
      {"=\nOK\n\nc\n", mrCancel, "", 1},
      // UTF-8 from the terminal is code page 1250 inside.
      {"d:\\\xC4\x8D\x65\xC5\xA1tina\n", mrOk, "d:\\\xE8\x65\x9Atina", 1},
  };
  for (const auto& c : cases) {
    Install(c.Input);
    PathForm form;
    EXPECT_EQ(form.ShowModal(), c.Result) << c.Input;
    EXPECT_EQ(form.Edit->Text(), c.Text) << c.Input;
    EXPECT_EQ(form.Changes, c.Changes) << c.Input;
  }
}

TEST_F(ConsoleQuestion, PromptNamesOnlyTheAnswersTheFormTakes) {
  // Empty input makes the form close at once; the lambda keeps everything from the last prompt on.
  const auto prompt = [&](TForm& form) {
    Install("");
    form.ShowModal();
    const std::string out = Out.str();
    return out.substr(out.rfind("Answer ("));
  };
  ChoiceForm choice;
  EXPECT_EQ(prompt(choice), "Answer (entry number, Enter = OK, c = Cancel): \n");
  const struct {
    bool CloseBox;
    bool Ok;
    const char* Prompt;
  } cases[] = {
      {true, true, "Answer (new text, =text as typed, = to clear, Enter = OK, c = Close): \n"},
      {false, true, "Answer (new text, =text as typed, = to clear, Enter = OK): \n"},
      {true, false, "Answer (new text, =text as typed, = to clear, c = Close): \n"},
  };
  for (const auto& c : cases) {
    PathForm form;
    // biSystemMenu gives the form a close box, which is what adds "c = Close" to the prompt; 0
    // takes it away.
    form.BorderIcons = c.CloseBox ? biSystemMenu : 0;
    form.Ok->SetVisible(c.Ok);
    EXPECT_EQ(prompt(form), c.Prompt) << c.CloseBox << c.Ok;
  }
}

// The empty edit hides OK, so "OK" is neither clicked nor typed, and end of input cancels.
TEST_F(ConsoleQuestion, AHiddenButtonsCaptionIsRefused) {
  Install("OK\n");
  PathForm form;
  form.Edit->SetText("");
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(form.Edit->Text(), "");
  EXPECT_NE(Out.str().find("OK\nOK cannot be clicked now; =OK types it\n"), std::string::npos) << Out.str();
}

// The edit's text is written between brackets, converted on the way out, the reverse of the
// conversion in EditTakesTheLineAsItsText.
TEST_F(ConsoleQuestion, TextsAreShownInUtf8) {
  Install("");
  PathForm form;
  form.Edit->SetText("d:\\\xE8\x65\x9Atina");
  form.ShowModal();
  EXPECT_NE(Out.str().find("[d:\\\xC4\x8D\x65\xC5\xA1tina]\n"), std::string::npos) << Out.str();
}

// The expected text shows the prompt without "Enter = OK", and the form drawn again after the
// ignored Enter.
TEST_F(ConsoleQuestion, WithoutItsDefaultButtonEnterDoesNothing) {
  Install("\n");
  PathForm form;
  form.Ok->SetVisible(false);
  EXPECT_EQ(form.ShowModal(), mrCancel);  // Enter left it open; end of input closed it
  EXPECT_NE(Out.str().find("Answer (new text, =text as typed, = to clear, c = Close): \n\n== Choose"), std::string::npos) << Out.str();
}

// Two owner-drawn lists with move buttons between them, as a selector has.
struct MoveForm : TForm {
  // Both grids get one column, no fixed rows or columns, and DefaultDrawing off; To has no rows,
  // which the output shows as "(no entries)".
  MoveForm() {
    SetCaption("Move");
    for (TDrawGrid** grid : {&From, &To}) {
      *grid = &Add<TDrawGrid>();
      (*grid)->SetFixedCols(0);
      (*grid)->SetFixedRows(0);
      (*grid)->SetColCount(1);
      (*grid)->DefaultDrawing = false;
    }
    From->SetRowCount(3);
    // Each 16 pixels of indent become two spaces in the text: row 0 has one space after "1.1.",
    // row 1 three, row 2 five.
    From->OnDrawCell = [](TCanvas& canvas, int, int row, const TRect& rect, TGridDrawState) {
      canvas.TextOut(rect.Left + 16 * row, rect.Top, "Node " + std::to_string(row));
    };
    To->SetRowCount(0);
    TFlatButton& move = Add<TFlatButton>();
    move.SetCaption(">");
    move.OnClick = [this] {
      if (From->Row() == 2) throw Exception("Not that one!");
      Moved += std::to_string(From->Row());
    };
    Add<TBitBtn>(bkOK);
  }
  TDrawGrid* From;
  TDrawGrid* To;
  std::string Moved;
};

TEST_F(ConsoleQuestion, ButtonsAndSeveralListsAreAnsweredByWords) {
  // "1.2 >" moves row 1; "1.1 > 1.3" moves row 0 and then only selects row 2; Enter confirms. So
  // Moved is "10" and Row() is 2.
  Install("1.2 >\n1.1 > 1.3\n\n");
  MoveForm form;
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.Moved, "10");
  EXPECT_EQ(form.From->Row(), 2);
  const std::string out = Out.str();
  EXPECT_NE(out.find("   1.1. Node 0\n * 1.2.   Node 1\n   1.3.     Node 2\n   (no entries)\n[>] [OK]\n"
                     "Answer (list.entry number, button, Enter = OK, c = Close): "),
            std::string::npos)
      << out;
}

TEST_F(ConsoleQuestion, AnExceptionOfAHandlerIsShownAndTheFormStaysOpen) {
#ifdef _WIN32
  GTEST_SKIP() << "the POSIX backend's message boxes on standard error; Windows shows them as windows";
#endif
  // "1.3 >" makes the handler throw; its message goes to standard error, Moved stays empty, and
  // the next line's Enter still gives mrOk.
  Install("1.3 >\n\n");
  MoveForm form;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(form.ShowModal(), mrOk);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Not that one!\n"), std::string::npos) << err;
  EXPECT_EQ(form.Moved, "");
}

TEST_F(ConsoleQuestion, AFormCannotBeShownTwiceAtOnce) {
  Install("\n");
  ChoiceForm form;
  // A nested ShowModal from inside the handler, while the form is still open, must throw
  // Exception.
  form.List->OnClick = [&] { EXPECT_THROW(form.ShowModal(), Exception); };
  EXPECT_EQ(form.ShowModal(), mrOk);
  Install("2\n");
  EXPECT_EQ(form.ShowModal(), mrOk);  // and again once closed
  EXPECT_FALSE(form.Showing());
}

// With neither a Cancel button nor a close box, "c" becomes the edit's text; MoveForm has no edit,
// so there "c" is refused and only end of input closes it.
TEST_F(ConsoleQuestion, WithoutCancelButtonOrCloseBoxCIsText) {
  Install("c\n");
  PathForm form;
  form.BorderIcons = 0;
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.Edit->Text(), "c");
  Install("c\n");
  MoveForm moves;
  moves.BorderIcons = 0;
  EXPECT_EQ(moves.ShowModal(), mrCancel);  // end of input still closes
  EXPECT_NE(Out.str().find("c\nNot an answer: c\n"), std::string::npos) << Out.str();
}

} // namespace
} // namespace run::ui
