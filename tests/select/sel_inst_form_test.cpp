// The component selection dialog on the console: its result list, its messages
// and the texts it shows.
#include <gtest/gtest.h>

#include "message_of.h"
#include "shown_messages.h"
#include "base/lang_string.h"
#include "install/hooks.h"
#include "outline/outline_fixture.h"
#include "outline/sel_inst_node.h"
#include "select/sel_inst_form.h"
#include "ui/console_fixture.h"

namespace run {
namespace {

using testing::AddNode;

// Appends files to the node's FileList in the order given, which is the order the Result checks
// below expect them in.
TSelInstNode *Component(TObjectOutline &outline, TOutlineNode *parent, const std::string &text,
                        std::initializer_list<const char *> files) {
  TSelInstNode *node = AddNode<TSelInstNode>(outline, parent, text);
  for (const char *file : files)
    node->FileList.Add(file);
  return node;
}

// Group "CZ=Slovníky","EN=Dictionaries" (dict.grp) with Small (small.dat,
// shared.dat) and Large (large.dat); a plain node Note; Extra (shared.dat).
class SelInstForm : public ui::testing::ConsoleTest {
protected:
  void SetUp() override {
    InstallationLanguage() = "EN";
    // The group's text holds one name per language, and with InstallationLanguage set to "EN" the
    // dialog shows it as Dictionaries.
    TSelInstNode *group = Component(Outline, Outline.RootNode(), "\"CZ=Slovníky\",\"EN=Dictionaries\"", {"dict.grp"});
    Component(Outline, group, "Small", {"small.dat", "shared.dat"});
    Component(Outline, group, "Large", {"large.dat"});
    AddNode(Outline, Outline.RootNode(), "Note");
    // Extra's file differs from Small's shared.dat only in case; in the Answer cases it is not
    // added again once Small's copy is in Result.
    Component(Outline, Outline.RootNode(), "Extra", {"SHARED.DAT"});
  }
  void TearDown() override {
    // Clears the language set in SetUp, then lets the base class put back the backend saved by the
    // first Install.
    InstallationLanguage().clear();
    ConsoleTest::TearDown();
  }
  // Runs the dialog on outline, expecting message among the boxes it shows.
  void ExecuteShowing(TObjectOutline &outline, const char *message) {
    testing::ExpectShown([&] { Form.Execute(outline, Result); }, {message});
  }
  TObjectOutline Outline{nullptr};
  TSelInstForm Form;
  TStringList Result;
};

// "1.2 >" picks entry 2 of list 1 (Small) and presses the move button; the next dump numbers the
// second list's rows with "2." and shows the group there collapsed.
TEST_F(SelInstForm, OkGivesTheFilesOfTheSelectedComponentsAndTheirGroups) {
  // Available: 1 Dictionaries, 2 Small, 3 Large, 4 Note, 5 Extra.
  Install("1.2 >\n1.3 > 1.3 >\n\n");
  // The dialog replaces Result rather than appending to it, so "left over" must be gone
  // afterwards.
  Result.Add("left over");
  Form.Execute(Outline, Result);
  // Moving Small alone still brings its group's dict.grp, placed before Small's own files.
  EXPECT_EQ(Result.Lines, (std::vector<std::string>{"dict.grp", "small.dat", "shared.dat"})) << Out.str();
  const std::string out = Out.str();
  EXPECT_NE(out.find(" * 1.1. - Dictionaries\n   1.2.     Small\n   1.3.     Large\n   1.4.   Note\n"
                     "   1.5.   Extra\n   (no entries)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[>] [<] [OK] [Cancel]\nAnswer (list.entry number, list.entry+ or - = expand or collapse, "
                     "button, Enter = OK, c = Cancel): "),
            std::string::npos);
  EXPECT_NE(out.find(" * 2.1. + Dictionaries\n   2.2.   Note\n   2.3.   Extra\n"), std::string::npos) << out;
}

TEST_F(SelInstForm, RowsExpandAndCollapseAndMessagesSayWhatIsMissing) {
  // "<" with nothing selected shows the message; "1.1-" collapses the group, so Note becomes 1.2
  // in the next drawing; "1.1+" expands it again; ">" then moves the current row 1.1.
  Install("<\n1.1-\n1.1+\n>\n\n");
  ExecuteShowing(Outline, "Choose selected component first!");
  EXPECT_NE(Out.str().find(" * 1.1. + Dictionaries\n   1.2.   Note\n"), std::string::npos) << Out.str();
  // ">" moved the current row: the whole group.
  EXPECT_EQ(Result.Lines, (std::vector<std::string>{"dict.grp", "small.dat", "shared.dat", "large.dat"}));

  TObjectOutline single(nullptr);
  Component(single, single.RootNode(), "Only", {"only.dat"});
  // "1.1 >" moves the only component, so the second ">" finds the available list empty and shows
  // the message.
  Install("1.1 >\n>\n\n");
  ExecuteShowing(single, "Choose available component first!");
  EXPECT_EQ(Result.Lines, std::vector<std::string>{"only.dat"});
}

TEST_F(SelInstForm, CancelLeavesTheListAsItWas) {
  Install("1.5 >\nc\n");
  Result.Add("before");
  // Cancel leaves by throwing EAbort, and Result keeps what it held before.
  EXPECT_THROW(Form.Execute(Outline, Result), EAbort);
  EXPECT_EQ(Result.Lines, std::vector<std::string>{"before"});
  // The same dialog runs again afresh.
  Install("\n");
  // Enter with nothing moved gives an empty list: the "1.5 >" of the cancelled run is not
  // remembered.
  Form.Execute(Outline, Result);
  EXPECT_EQ(Result.Lines, std::vector<std::string>{});
}

TEST_F(SelInstForm, TheHookRunsTheSharedDialog) {
  RegisterSelectComponents();
  Install("1.5 >\n\n");
  OnSelectComponents(Outline, Result);
  EXPECT_EQ(Result.Lines, std::vector<std::string>{"SHARED.DAT"});
  // Resets the hook so no later test runs with it set.
  OnSelectComponents = nullptr;
}

TEST_F(SelInstForm, AnAnswerMovesTheNamedComponentsWithoutShowingTheDialog) {
  const struct {
    std::vector<std::string> Answer;
    std::vector<std::string> Result;
    const char *Error;
  } cases[] = {
      // The list Small moved by hand gives: its group's file too.
      {{"dictionaries\\Small"}, {"dict.grp", "small.dat", "shared.dat"}, "<no exception>"},
      // A component already selected with its group stays so; Extra's file is there already.
      {{"Extra", "Dictionaries", "Dictionaries\\Large"},
       {"dict.grp", "small.dat", "shared.dat", "large.dat"},
       "<no exception>"},
      {{"Extra", "Dictionaries\\Huge"}, {"left over"},
       "No component \"Dictionaries\\Huge\" in the question \"Select components to install or upgrade\" (component=)"},
      {{"Small"}, {"left over"}, "No component \"Small\" in the question \"Select components to install or upgrade\" (component=)"},
      {{}, {"left over"}, "No answer for the question \"Select components to install or upgrade\" (component=)"},
  };
  for (const auto &c : cases) {
    // Reset for every case, so a failing case can be seen to leave Result untouched.
    Result.Lines = {"left over"};
    Form.Answer = c.Answer;
    // Form.Answer is set, so no dialog is drawn (Out stays empty at the end). Names match without
    // regard to case, and a child is named through its group with a backslash, which is why a bare
    // "Small" is not found.
    EXPECT_EQ(testing::MessageOf([&] { Form.Execute(Outline, Result); }), c.Error);
    EXPECT_EQ(Result.Lines, c.Result) << c.Error;
  }
  EXPECT_EQ(Out.str(), "");
}

} // namespace
} // namespace run
