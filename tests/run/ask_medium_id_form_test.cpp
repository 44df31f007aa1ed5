/*
 * Tests TAskMediumIdForm on a scripted console: each Install gives the text that answers the form.
 * AskPath returns the path as chosen with one trailing backslash, c:\OruData by default. "=" takes
 * text as typed or clears it, and "c" closes.
 */
#include "run/ask_medium_id_form.h"

#include <gtest/gtest.h>

#include "ui/console_fixture.h"

namespace run {
namespace {

using AskMediumIdFormTest = ui::testing::ConsoleTest;

// "=OK" keeps OK as text; "=" alone clears the edit, so the "c" that follows closes with an empty
// path; no input at all behaves like Enter.
TEST_F(AskMediumIdFormTest, AnswersEndInABackslash) {
  const struct {
    const char* Answers;
    const char* Path;
  } cases[] = {
      {"\n", "c:\\OruData\\"},
      {"d:\\data\\\n", "d:\\data\\"},
      {"d:\\data\n", "d:\\data\\"},
      {"c\n", "c:\\OruData\\"},  // the text counts whatever the result
      {"", "c:\\OruData\\"},
      {"OK\n", "c:\\OruData\\"},  // the button, not a path named OK
      {"=OK\n", "OK\\"},
      {"=\nc\n", ""},               // cleared, then closed
      {"=\ne:\\x\n", "e:\\x\\"},
  };
  // Each case installs its answers before making a new form, so one case's leftover input never
  // reaches the next.
  for (const auto& c : cases) {
    Install(c.Answers);
    TAskMediumIdForm form;
    EXPECT_EQ(form.AskPath("My course"), c.Path) << c.Answers;
  }
}

TEST_F(AskMediumIdFormTest, ShowsTheDescriptionAndKeepsTheTextForTheNextQuestion) {
  Install("e:\\kurzy\n");
  TAskMediumIdForm form;
  EXPECT_EQ(form.AskPath("\"CZ=Kurz\",\"EN=Course\""), "e:\\kurzy\\");
  EXPECT_EQ(Out.str(), "\n== Choose destination directory ==\n"
                       "\"CZ=Kurz\",\"EN=Course\"\n"
                       "Please enter then directory where you would like to install then data.\n"
                       "[c:\\OruData]\n"
                       "[OK]\n"
                       "Answer (new text, =text as typed, = to clear, Enter = OK, c = Close): e:\\kurzy\n");
  EXPECT_TRUE(form.ProjectNameLab->Font().Bold);
  // A second question on the same form, answered with Enter, returns the text typed for the first
  // one.
  Install("\n");
  EXPECT_EQ(form.AskPath("Other"), "e:\\kurzy\\");
}

TEST_F(AskMediumIdFormTest, AnEmptyEditHidesOkAndGivesAnEmptyPath) {
  Install("\n");
  TAskMediumIdForm form;
  // Clearing the edit hides OK, and typing text shows it again.
  form.PathEd->SetText("");
  EXPECT_FALSE(form.OkBtn->Visible());
  EXPECT_EQ(form.AskPath("My course"), "");  // Enter cannot confirm; end of input closes
  form.PathEd->SetText("x");
  EXPECT_TRUE(form.OkBtn->Visible());
}

} // namespace
} // namespace run
