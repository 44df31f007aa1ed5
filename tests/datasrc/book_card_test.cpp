/*
 * Tests TBookCard: a new card, loading from a file as object text with a fallback to the binary
 * form, the names GetFileName derives, saving that keeps a file's age, automation methods that
 * answer status codes, the mapping of exceptions to result codes, and reference counting. FullCard
 * lists every property in the order the writer keeps, so writing a loaded card back must give the
 * same text byte for byte. Paths go through OnDisk and DriveC under a temporary prefix, and SetUp
 * registers the data source classes before each test.
 */
#include "datasrc/book_card.h"

#include <gtest/gtest.h>

#include "base/config_io.h"
#include "base/exception.h"
#include "base/file_utils.h"
#include "base/ole_error.h"
#include "datasrc/register_datasrc.h"
#include "platform/error.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

// Every property of a card, in the order the writer keeps.
const std::string FullCard =
    "object Eng_A7: TBookCard\r\n"
    "  Description = 'English for Beginners'\r\n"
    "  AddressName = 'Eng'\r\n"
    "  ParList.Strings = (\r\n"
    "    'Level=1')\r\n"
    "  Ances = 'Base'\r\n"
    "  Viewer = 'Oru.Viewer'\r\n"
    "  ViewerName = 'Viewer'\r\n"
    "  Language = 'CZ'\r\n"
    "  LastLanguages = 'CZEN'\r\n"
    "  Pars = '-x'\r\n"
    "  TitleName = 'Eng'\r\n"
    "  TitleDescr = 'English'\r\n"
    "  MediumId = 'ENG1'\r\n"
    "  MediumPath = 'Eng\\'\r\n"
    "  Publishers.Strings = (\r\n"
    "    'ORU')\r\n"
    "  Date = '2001-03-15'\r\n"
    "  DataClass.Strings = (\r\n"
    "    'Lessons')\r\n"
    "  DataSources = <\r\n"
    "    item\r\n"
    "      DataDescription = 'Texts'\r\n"
    "      Value.Priority = 0\r\n"
    "      Value.Path = 'Data\\'\r\n"
    "      Value.VolLab = 'LANG1'\r\n"
    "    end>\r\n"
    "  FileName = 'C:\\old\\eng.a01'\r\n"
    "end\r\n";

class BookCard : public run::testing::TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    RegisterDataSourceClasses();
  }
};

TEST_F(BookCard, ANewCardIsUnaddressedAndCreatesItsParameterListOnFirstUse) {
  TBookCard card(nullptr);
  EXPECT_EQ(card.AddressName, "***");
  ASSERT_NE(card.ParList(), nullptr);
  // ParList is made on the first call and the same pointer comes back after; a new card writes
  // only AddressName.
  EXPECT_EQ(card.ParList(), card.ParList());
  EXPECT_EQ(ObjectToString(&card), "object TBookCard\r\n  AddressName = '***'\r\nend\r\n");
}

TEST_F(BookCard, ReadsObjectTextAndSetsTheFileName) {
  WriteHost(DriveC("OruMnger/BookCard/eng.A01"), FullCard);
  // The file is written as "OruMnger/BookCard/eng.A01" but found by a path in other case; FileName
  // keeps the path as passed, and RefCount starts at 1 for the returned card.
  const std::unique_ptr<TBookCard> card = TBookCard::FromFile(OnDisk("C:\\OruMnger\\Bookcard\\ENG.a01"));
  EXPECT_EQ(card->Name(), "Eng_A7");
  EXPECT_EQ(card->MediumId, "ENG1");
  EXPECT_EQ(card->FileName, OnDisk("C:\\OruMnger\\Bookcard\\ENG.a01"));
  EXPECT_EQ(card->RefCount(), 1);
  // FromFile put the opened path in FileName; restoring FullCard's value lets the written text be
  // compared whole.
  card->FileName = "C:\\old\\eng.a01";
  EXPECT_EQ(ObjectToString(card.get()), FullCard);
}

TEST_F(BookCard, FallsBackToTheBinaryFormWhenTheTextCannotBeRead) {
  TMemoryStream text(FullCard);
  const std::unique_ptr<TBookCard> original = ReadObjectAs<TBookCard>(text);
  TMemoryStream binary;
  WriteBinaryObject(binary, *original);
  // Only the binary form of the same card is stored, so FromFile must fail as text and then read
  // it as binary.
  WriteHost(DriveC("card.a01"), binary.Bytes());

  const std::unique_ptr<TBookCard> card = TBookCard::FromFile(OnDisk("C:\\card.a01"));
  EXPECT_EQ(card->FileName, OnDisk("C:\\card.a01"));
  card->FileName = original->FileName;
  EXPECT_EQ(ObjectToString(card.get()), FullCard);
}

TEST_F(BookCard, AFileThatIsNeitherFormRaisesTheBinaryReadersError) {
  // The second text reads as text but fails while building: the binary reader still decides.
  for (const std::string bytes : {"not a card", "object C: TBookCard\r\n  NoSuchProperty = 1\r\nend\r\n", ""}) {
    // The three contents are not object text, text with an unknown property, and an empty file.
    WriteHost(DriveC("bad.a01"), bytes);
    try {
      TBookCard::FromFile(OnDisk("C:\\bad.a01"));
      ADD_FAILURE() << bytes;
    } catch (const Exception& e) {
      // The file is named, so that a person can find and delete it.
      EXPECT_EQ(e.Message, OnDisk("Cannot read file \"C:\\bad.a01\": Invalid stream format")) << bytes;
    }
  }
  // A missing file raises EStreamError rather than the wrapped Exception.
  EXPECT_THROW(TBookCard::FromFile(OnDisk("C:\\missing.a01")), EStreamError);
}

TEST_F(BookCard, FileNameOfEachKind) {
  struct Case {
    std::string fileName;
    std::int32_t kind;
    std::string expected;
  } cases[] = {
      {OnDisk("C:\\x\\eng.a01"), 1, "eng.001"},
      {OnDisk("C:\\x\\eng.a01"), 0, OnDisk("C:\\x\\eng.a01")},
      {OnDisk("C:\\x\\Fra.J"), 1, "Fra.9"},
      {OnDisk("C:\\x.y\\ger.b.c02"), 1, "ger.202"}, // base name up to the first ".", extension after the last
      {OnDisk("C:\\x\\noext"), 1, "noext."},
      {OnDisk("C:\\x\\eng.a01"), 2, ""},
  };
  TBookCard card(nullptr);
  for (const Case& c : cases) {
    card.FileName = c.fileName;
    // Kind 1 keeps the base name up to the first dot and turns the extension's first letter into
    // its place counting a as 0: "a01" gives "001", "J" gives "9", "c02" gives "202". Kind 0 gives
    // FileName as it is, and kind 2 gives an empty string.
    EXPECT_EQ(card.GetFileName(c.kind), c.expected) << c.fileName << " " << c.kind;
  }
}

TEST_F(BookCard, SavingKeepsTheFilesAge) {
  constexpr std::int32_t March2001 = 711938703;  // 15/03/2001 10:20:30
  WriteHost(DriveC("eng.a01"), FullCard);
  SetFileAge(OnDisk("C:\\eng.a01"), March2001);
  std::unique_ptr<TBookCard> card = TBookCard::FromFile(OnDisk("C:\\eng.a01"));
  card->Language = "EN";
  // Saving to the file the card came from rewrites the content but puts back its age, March2001.
  card->Save();
  EXPECT_EQ(GetFileAge(OnDisk("C:\\eng.a01")), March2001);
  EXPECT_EQ(TBookCard::FromFile(OnDisk("C:\\eng.a01"))->Language, "EN");

  // A card saved to a new file keeps the date it was written.
  card->FileName = OnDisk("C:\\new.a01");
  card->Save();
  EXPECT_GT(GetFileAge(OnDisk("C:\\new.a01")), March2001);
}

TEST_F(BookCard, AutomationOperationsAnswerStatusCodes) {
  WriteHost(DriveC("eng.a01"), FullCard);
  std::unique_ptr<TBookCard> card = TBookCard::FromFile(OnDisk("C:\\eng.a01"));
  std::string text;
  EXPECT_EQ(card->Get_Name(text), platform::hrOK);
  EXPECT_EQ(text, "Eng_A7");
  EXPECT_EQ(card->Get_FileName(1, text), platform::hrOK);
  EXPECT_EQ(text, "eng.001");
  EXPECT_EQ(card->Set_Pars("-y"), platform::hrOK);
  EXPECT_EQ(card->Get_Pars(text), platform::hrOK);
  EXPECT_EQ(text, "-y");
  std::int32_t count = -1;
  EXPECT_EQ(card->Get_DataSourceCount(count), platform::hrOK);
  EXPECT_EQ(count, 1);
  TDataSourceItem* source = card->DataSources.Items(0);
  EXPECT_EQ(card->Get_DataSource(0, source), platform::hrOK);
  EXPECT_EQ(source, nullptr);

  EXPECT_EQ(card->SafeSave(), platform::hrOK);
  card->FileName = "Q:\\no drive\\eng.a01";
  // SafeSave catches the failure to write to a missing drive and answers hrUnexpected instead of
  // raising.
  EXPECT_EQ(card->SafeSave(), platform::hrUnexpected);
}

// A failure answers its own code, not one code for all.
TEST(AutomationResult, EachFailureAnswersItsOwnCode) {
  EXPECT_EQ(ResultCodeOf(EOleSysError(platform::hrNoInterface)), platform::hrNoInterface);
  EXPECT_EQ(ResultCodeOf(EOleSysError(platform::hrClassNotRegistered)), platform::hrClassNotRegistered);
  // An EInOutError answers a code built from its system error, 0x80070070 for errDiskFull, not
  // hrUnexpected.
  EXPECT_EQ(ResultCodeOf(EInOutError("Disk full", platform::errDiskFull)), 0x80070070u);
  EXPECT_EQ(ResultCodeOf(Exception("anything else")), platform::hrUnexpected);
}

TEST_F(BookCard, TheLastReleaseDestroysTheCard) {
  WriteHost(DriveC("eng.a01"), FullCard);
  TBookCard *card = TBookCard::FromFile(OnDisk("C:\\eng.a01")).release(); // hands over the first reference
  EXPECT_EQ(card->AddRef(), 2);
  EXPECT_EQ(card->Release(), 1);
  // release hands the first reference to the test; AddRef raises the count to 2, and the second
  // Release takes it to 0 and destroys the card, so card must not be used afterwards.
  EXPECT_EQ(card->Release(), 0);  // the sanitizer build sees a leak or a double free otherwise
}

} // namespace
} // namespace run
