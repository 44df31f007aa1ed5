/*
 * Tests the viewer and CD managers of the sample master loaded by SampleMasterTest. They cover the
 * consistency checks for instance ids, volume labels and each CD's instances and files, and the
 * instance lookup with its application and viewer. They also cover the viewer list a CD produces
 * and the book cards it creates. testing::MessageOf turns an exception into its message, or "<no
 * exception>", so that each expected error can be compared as text.
 */
#include <gtest/gtest.h>

#include "base/file_utils.h"
#include "builder_fixture.h"
#include "datasrc/book_card.h"
#include "run/builder/viewer.h"

namespace run {
namespace {

class ViewersAndCDs : public testing::SampleMasterTest {
protected:
  // CD and Instance dereference whatever FindCD and FindInstance return. The tests pass them only
  // descriptions and ids that exist in the sample.
  TRunCDRom &CD(const std::string &descr) { return *FindCD(*Builder, descr); }
  TRunDataInstance &Instance(std::int32_t id) { return *Builder->ViewerManager().FindInstance(id); }

};

TEST_F(ViewersAndCDs, TheSampleMasterIsConsistent) {
  EXPECT_EQ(testing::MessageOf([&] { Builder->BeforeExecute(); }), "<no exception>");
}

TEST_F(ViewersAndCDs, InstanceIdsAreUniqueAcrossAllViewers) {
  // Giving instance 7 the id 12, which the Dict instance already holds, makes the viewer manager
  // report the duplicate by its value.
  Instance(7).Id = 12;
  EXPECT_EQ(testing::MessageOf([&] { Builder->ViewerManager().CheckConsistence(); }), "Duplicitni Id (12)");
}

TEST_F(ViewersAndCDs, FindInstanceAndItsApplicationAndViewer) {
  TRunDataInstance *dict = Builder->ViewerManager().FindInstance(12);
  ASSERT_NE(dict, nullptr);
  // The data name joins the application's name with the instance id, so Dict with id 12 gives
  // Dict_A12.
  EXPECT_EQ(dict->RunData()->Name(), "Dict");
  EXPECT_EQ(dict->Viewer()->Name(), "Lexicon");
  EXPECT_EQ(dict->DataName(), "Dict_A12");
  EXPECT_EQ(Builder->ViewerManager().FindInstance(99), nullptr);
}

// Course A holds the Notebook and one course instance, but only the course's viewer item is
// produced.
TEST_F(ViewersAndCDs, FillViewersSkipsTheNotebook) {
  TCollection viewers(TViewerItem::StaticClass());
  Builder->ViewerManager().FillViewers(CD("Course A"), viewers);
  ASSERT_EQ(viewers.Count(), 1);
  const auto &item = static_cast<const TViewerItem &>(*viewers.Items(0));
  EXPECT_EQ(item.Exe, "Prg\\Viewer.exe");
  EXPECT_EQ(item.DataName, "Course_A7");
  EXPECT_EQ(item.Descr, "English course");
}

// Plain labels collide regardless of case, and so do two empty ones. The path and URL pairs that
// differ only in case pass. AllowDuplicateMediumId on the second CD lets equal labels through. The
// error names the second CD.
TEST_F(ViewersAndCDs, VolumeLabelsAreUniqueUnlessExempt) {
  const struct {
    const char *IdA, *IdB;
    bool AllowB;
    const char *Error;
  } cases[] = {
      {"ORU", "ORU", true, "<no exception>"},
      {"c:\\data", "C:\\DATA", false, "<no exception>"},
      {"http://host/a", "HTTP://HOST/A", false, "<no exception>"},
      {"oru", "ORU", false, "Duplicitni Vol Lab (ORU) in CD ROM \"Course B\""},
      {"", "", false, "Duplicitni Vol Lab () in CD ROM \"Course B\""},
  };
  for (const auto &c : cases) {
    // All three fields are set in every case, so no value carries over from the previous case.
    CD("Course A").MediumId = c.IdA;
    CD("Course B").MediumId = c.IdB;
    CD("Course B").AllowDuplicateMediumId = c.AllowB;
    EXPECT_EQ(testing::MessageOf([&] { Builder->CDRomManager().CheckConsistence(); }), c.Error)
        << c.IdA << " " << c.IdB;
  }
}

TEST_F(ViewersAndCDs, ACDNeedsItsInstancesAndFiles) {
  TRunCDRom &cd = CD("Course A");
  cd.Instances.Add(99);
  EXPECT_EQ(testing::MessageOf([&] { cd.CheckConsistence(); }),
            "Instance with Id=99 in CD ROM \"Course A\" does not exist");
  // Index 2 is the id 99 added above, so removing it isolates the next check, the missing file.
  cd.Instances.Delete(2);
  cd.Files.Add("Data\\missing.txt");
  EXPECT_EQ(testing::MessageOf([&] { cd.CheckConsistence(); }),
            "TFilesManager.CheckList: Item \"Data\\missing.txt\" does not exist");
  // An entry starting with @ names a list in "Lists", and an unknown list name is reported as
  // such.
  cd.Files.Lines = {"@Nothing"};
  EXPECT_EQ(testing::MessageOf([&] { cd.CheckConsistence(); }),
            "TFileList.Append: Item \"@Nothing\" in \"Lists\" does not exist");
}

// Index 0 of Course A is the Notebook, whose card has no viewer, medium or description. Each file
// name is _Editpla.a plus the id padded to two digits, as in a05. Creating the cards writes
// Langs.txt from the viewer's language list.
TEST_F(ViewersAndCDs, BookCardsOfInstances) {
  struct TExpected {
    const char *Name, *Description, *Viewer, *MediumId, *MediumPath, *Language, *LastLanguages, *ViewerName,
        *TitleDescr, *TitleName, *FileName;
  };
  const struct {
    const char *CD;
    int Index;
    TExpected Card;
  } cases[] = {
      {"Course A", 0, {"Course", "", "", "", "", "EN", "CZ,EN", "Reader", "English course", "Course", "_Editpla.a05"}},
      {"Course A",
       1,
       {"Course_A7", "Course A", "Oru.Reader", "ORU_A", "Course\\", "CZ", "CZ,EN", "Reader", "English course", "Course",
        "_Editpla.a07"}},
      {"Course B",
       0,
       {"Dict_A12", "Course B", "Oru.Lexicon", "ORU_B", "", "", "EN,DE", "Lexicon", "Dictionary", "Dict",
        "_Editpla.a12"}},
  };
  for (const auto &c : cases) {
    std::string fileName;
    std::unique_ptr<TBookCard> card = CD(c.CD).CreateBookCard(c.Index, fileName);
    const TExpected &e = c.Card;
    EXPECT_EQ(card->Name(), e.Name);
    EXPECT_EQ(card->Description, e.Description) << e.Name;
    EXPECT_EQ(card->Viewer, e.Viewer) << e.Name;
    EXPECT_EQ(card->MediumId, e.MediumId) << e.Name;
    EXPECT_EQ(card->MediumPath, e.MediumPath) << e.Name;
    EXPECT_EQ(card->Language, e.Language) << e.Name;
    EXPECT_EQ(card->LastLanguages, e.LastLanguages) << e.Name;
    EXPECT_EQ(card->ViewerName, e.ViewerName) << e.Name;
    EXPECT_EQ(card->TitleDescr, e.TitleDescr) << e.Name;
    EXPECT_EQ(card->TitleName, e.TitleName) << e.Name;
    EXPECT_EQ(fileName, e.FileName);
  }
  EXPECT_EQ(FileToString("C:\\data\\disk\\OruMnger\\Langs.txt"), "CZ=Czech,EN=English");
}

TEST_F(ViewersAndCDs, TheCardFileNameHasTwoDigitsAtLeast) {
  std::string fileName;
  Instance(12).Id = 123;
  // Course B's first instance is pointed at the renumbered id so that the CD still refers to an
  // existing instance.
  CD("Course B").Instances.SetItems(0, 123);
  CD("Course B").CreateBookCard(0, fileName);
  EXPECT_EQ(fileName, "_Editpla.a123");
}

// The CD's NtbLang, NtbLangs and NtbLangsTxt take precedence for the Notebook card. Once both the
// CD's text and the Notebook viewer's LangsTxt are empty, CreateBookCard throws.
TEST_F(ViewersAndCDs, TheNotebookTakesTheCDsLanguagesFirstAndNeedsAListText) {
  TRunCDRom &cd = CD("Course A");
  cd.NtbLangsTxt = "DE=Deutsch";
  cd.NtbLang = "DE";
  cd.NtbLangs = "DE,EN";
  std::string fileName;
  std::unique_ptr<TBookCard> card = cd.CreateBookCard(0, fileName);
  EXPECT_EQ(card->Language, "DE");
  EXPECT_EQ(card->LastLanguages, "DE,EN");
  EXPECT_EQ(FileToString("C:\\data\\disk\\OruMnger\\Langs.txt"), "DE=Deutsch");

  cd.NtbLangsTxt.clear();
  Instance(5).Viewer()->LangsTxt.clear();
  EXPECT_EQ(testing::MessageOf([&] { cd.CreateBookCard(0, fileName); }),
            "TRunCDRom.CreateBookCard: Missing LangsTxt at Notebook");
}

} // namespace
} // namespace run
