/*
 * Tests how named file lists expand into one set of paths. Each test builds an install manager
 * without an owner and fills its list manager through MakeLists. It then calls Append, FindList or
 * CheckConsistence on that manager. Append turns a line "@Name" into the lines of the list of that
 * name, recursively, and gathers them in a TFileNames set. The expected vectors show that set
 * sorted and free of duplicates that differ only in case. Failures are compared by message text,
 * with "<no exception>" standing for success.
 */
#include "run/builder/file_list.h"

#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "install/datum_value.h"
#include "install/file_group.h"

namespace run {
namespace {

using FileLists = testing::MasterTest;

// One list to create: its name and its lines, references included.
struct TListDef {
  const char *Name;
  std::vector<std::string> Files;
};

// A manager named "Lists" with the given lists, inside an install manager.
TFileListManager &MakeLists(TInstallManager &builder, const std::vector<TListDef> &lists) {
  TFileListManager &manager = builder.FileListManager();
  manager.SetName("Lists");
  for (const TListDef &def : lists) {
    // Made with the manager as parent, so the lists become its children in the order of the
    // definitions; the index checks of FindList rely on that order.
    auto *list = new TFileList(&manager);
    list->SetName(def.Name);
    list->Files.Lines = def.Files;
  }
  return manager;
}

TEST_F(FileLists, AppendExpandsReferencesIntoASortedSetWithoutDuplicates) {
  const struct {
    const char *What;
    std::vector<TListDef> Lists;
    std::vector<std::string> Lines;
    std::vector<std::string> Expected; // empty when Error is set
    const char *Error;
  } cases[] = {
      {"a duplicate differing in case is dropped", {{"A", {"x", "@B"}}, {"B", {"y", "X"}}}, {"@A"}, {"x", "y"}, ""},
      {"order of lines does not matter", {{"A", {"c", "a"}}}, {"@A", "B"}, {"a", "B", "c"}, ""},
      {"a reference ignores case", {{"Common", {"c"}}}, {"@common"}, {"c"}, ""},
      {"a list reached twice is not circular",
       {{"A", {"@B", "@C"}}, {"B", {"@D"}}, {"C", {"@D", "c"}}, {"D", {"d"}}},
       {"@A", "@D"},
       {"c", "d"},
       ""},
      {"a blank before @ makes a path", {{"A", {"a"}}}, {" @A"}, {" @A"}, ""},
      {"empty lines are skipped", {{"A", {"", "a"}}}, {"", "@A"}, {"a"}, ""},
      {"two lists referring to each other",
       {{"A", {"@B"}}, {"B", {"@A"}}},
       {"@A"},
       {},
       "TFileList.Append: Circular reference in \"Lists\""},
      {"a list referring to itself",
       {{"A", {"a", "@a"}}},
       {"@A"},
       {},
       "TFileList.Append: Circular reference in \"Lists\""},
      {"the manager's own name", {}, {"@lists"}, {}, "TFileList.Append: Circular reference in \"Lists\""},
      {"a missing list",
       {{"A", {"@Gone"}}},
       {"@A"},
       {},
       "TFileList.Append: Item \"@Gone\" in \"Lists\" does not exist"},
  };
  for (const auto &c : cases) {
    // A fresh builder for each case, so lists from an earlier case are not left over.
    TInstallManager builder(nullptr);
    const TFileListManager &manager = MakeLists(builder, c.Lists);
    TFileNames names;
    // The expected text is "<no exception>" when the case's Error is empty, and the case's own
    // message otherwise.
    EXPECT_EQ(testing::MessageOf([&] { manager.Append(c.Lines, names); }), *c.Error ? c.Error : "<no exception>")
        << c.What;
    if (!*c.Error) {
      EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), c.Expected) << c.What;
    }
  }
}

TEST_F(FileLists, AFailedExpansionKeepsWhatWasAddedBefore) {
  TInstallManager builder(nullptr);
  const TFileListManager &manager = MakeLists(builder, {{"A", {"a", "@Gone", "z"}}});
  TFileNames names{"kept"};
  EXPECT_NE(testing::MessageOf([&] { manager.Append({"first", "@A", "last"}, names); }), "<no exception>");
  // Lines are handled in order: "first", then "a" from A, were added before "@Gone" threw, while
  // "z" and "last" never were; "kept" was already in the set.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"a", "first", "kept"}));
}

TEST_F(FileLists, ListsReferredToManyTimesOverExpandInOnePass) {
  // Each list names the next one twice: walked naively, 2^60 expansions.
  std::vector<TListDef> defs;
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i)
    names.push_back("L" + std::to_string(i));
  // The names vector is complete before defs is filled, so the c_str pointers stored in defs stay
  // valid.
  for (int i = 0; i < 59; ++i)
    defs.push_back({names[i].c_str(), {"@" + names[i + 1], "@" + names[i + 1]}});
  defs.push_back({names[59].c_str(), {"last"}});
  TInstallManager builder(nullptr);
  const TFileListManager &manager = MakeLists(builder, defs);
  TFileNames result;
  // L0 reaches every list and L30 reaches half of them, yet the result holds only the single path
  // of L59.
  manager.Append({"@L0", "@L30"}, result);
  EXPECT_EQ(std::vector<std::string>(result.begin(), result.end()), std::vector<std::string>{"last"});
}

TEST_F(FileLists, FindListTakesTheFirstOfTheNameAndRefusesOtherChildren) {
  TInstallManager builder(nullptr);
  TFileListManager &manager = MakeLists(builder, {{"Common", {}}, {"Other", {}}});
  EXPECT_EQ(manager.FindList("OTHER"), manager.Components(1));
  EXPECT_EQ(manager.FindList("missing"), nullptr);
  (new TDatumValue(&manager))->SetName("Stray");
  EXPECT_EQ(manager.FindList("Common"), manager.Components(0));
  EXPECT_EQ(testing::MessageOf([&] { manager.FindList("missing"); }),
            "TFileListManager: Invalid class typecast (TDatumValue \"Stray\" is not a TFileList)");
}

TEST_F(FileLists, CheckConsistenceNeedsEveryListedPathInTheFilesManager) {
  Put(OnDisk("C:\\Src\\a.txt"), "a");
  Put(OnDisk("C:\\Src\\m.txt"), "m");
  const struct {
    std::vector<TListDef> Lists;
    const char *Error;
  } cases[] = {
      {{{"A", {"a.txt", "@B"}}, {"B", {"G.GRP"}}}, "<no exception>"},
      {{{"A", {"M.txt"}}}, "<no exception>"}, // a member of a group
      {{{"A", {"a.txt", "missing.txt"}}}, "TFilesManager.CheckList: Item \"missing.txt\" does not exist"},
      {{{"A", {" @B"}}, {"B", {"a.txt"}}}, "TFilesManager.CheckList: Item \" @B\" does not exist"},
      {{{"A", {"@B"}}, {"B", {"@A"}}}, "TFileList.Append: Circular reference in \"Lists\""},
  };
  for (const auto &c : cases) {
    TInstallManager builder(nullptr);
    builder.SourcePrgPath = OnDisk("C:\\Src\\");
    TFileListManager &lists = MakeLists(builder, c.Lists);
    TFilesManager &files = builder.FilesManager();
    Add<TDatumValue>("a.txt", &files);
    // m.txt exists only as a member of the group g.grp, so the "M.txt" case shows that group
    // members count and that names match regardless of case.
    Add<TDatumValue>("m.txt", &Add<TFileGroup>("g.grp", &files));
    EXPECT_EQ(testing::MessageOf([&] { lists.CheckConsistence(); }), c.Error);
  }
}

} // namespace
} // namespace run
