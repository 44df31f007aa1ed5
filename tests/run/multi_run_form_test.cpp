/*
 * Checks how the multi-run form turns a list of viewer entries into one command line and
 * description, on a console fixture fed with typed answers. Entries with an empty program are left
 * out of the choice. When more than one entry remains the form asks; with one or none it prints
 * nothing. A preset data name, matched regardless of case, picks an entry silently. Cancel or
 * running out of input raises EAbort.
 */
#include "run/multi_run_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "ui/console_fixture.h"

namespace run {
namespace {

using MultiRunFormTest = ui::testing::ConsoleTest;

// The middle entry has no program, so the list offered holds two entries and answer 2 means the
// Nem entry.
const std::vector<TViewerEntry> ThreeViewers = {
    {"Angl\\Angl.exe", "Angl_A1", "English"},
    {"", "Help_A1", "Help"},
    {"Nem\\Nem.exe", "Nem_A2", "\"CZ=N\xECm\xE8ina\",\"EN=German\""},
};

// An empty line takes the preselected first entry, while "c" or no input at all aborts. The
// command line is the program, a space and the data name, so an empty data name leaves a trailing
// space. With no entry that has a program, the result is an empty command line and "Software
// Update".
TEST_F(MultiRunFormTest, ChoosesAmongTheEntriesWithAProgram) {
  const struct {
    std::vector<TViewerEntry> Viewers;
    const char* Answers;
    const char* CmdLine;  // nullptr: aborted
    const char* Descr;
    bool Asked;
  } cases[] = {
      {ThreeViewers, "\n", "Angl\\Angl.exe Angl_A1", "English", true},
      {ThreeViewers, "2\n", "Nem\\Nem.exe Nem_A2", ThreeViewers[2].Descr.c_str(), true},
      {ThreeViewers, "c\n", nullptr, nullptr, true},
      {ThreeViewers, "", nullptr, nullptr, true},
      {{{"Angl.exe", "Angl_A1", "English"}}, "", "Angl.exe Angl_A1", "English", false},
      {{{"Angl.exe", "", "English"}, {"", "x", "y"}}, "", "Angl.exe ", "English", false},
      {{{"", "Angl_A1", "English"}}, "", "", "Software Update", false},
      {{}, "", "", "Software Update", false},
  };
  for (const auto& c : cases) {
    // Each case installs its own answers, so Out holds only that case's output.
    Install(c.Answers);
    TMultiRunForm form;
    if (!c.CmdLine) {
      EXPECT_THROW(form.AdjustInfo(c.Viewers), EAbort) << c.Answers;
    } else {
      const TRunChoice choice = form.AdjustInfo(c.Viewers);
      EXPECT_EQ(choice.CmdLine, c.CmdLine);
      EXPECT_EQ(choice.Descr, c.Descr);
    }
    // Being asked is measured as any console output at all.
    EXPECT_EQ(!Out.str().empty(), c.Asked) << Out.str();
  }
}

TEST_F(MultiRunFormTest, OffersTheDescriptionsAsTheyStand) {
  Install("\n");
  TMultiRunForm form;
  form.AdjustInfo(ThreeViewers);
  // Only the two entries with a program are listed; the help entry is dropped.
  EXPECT_EQ(form.Apps->Count(), 2);
  EXPECT_NE(Out.str().find("== CD ROM with multiple ORU Applications: ==\n"
                           " * 1. English\n"
                           "   2. \"CZ=N\xC4\x9Bm\xC4\x8Dina\",\"EN=German\"\n"
                           "[OK] [Cancel]\n"),
            std::string::npos)
      << Out.str();
}

TEST_F(MultiRunFormTest, PresetDataNameChoosesWithoutAsking) {
  Install("");
  TMultiRunForm form;
  form.PresetDataName = "nem_a2";
  const TRunChoice choice = form.AdjustInfo(ThreeViewers);
  EXPECT_EQ(choice.CmdLine, "Nem\\Nem.exe Nem_A2");
  // An entry without a program is never chosen, even by name.
  form.PresetDataName = "Help_A1";
  try {
    form.AdjustInfo(ThreeViewers);
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "TMultiRunForm.AdjustInfo: Cannot find DataName \"Help_A1\"");
  }
  // Neither the silent choice nor the failed one printed anything.
  EXPECT_EQ(Out.str(), "");
}

} // namespace
} // namespace run
