/*
 * Tests TCardIndex, which reads book card files from the OruMnger\BookCard folder under a base
 * directory, orders them by file name and finds cards by name without regard to case, and
 * CardFileNames, which picks the file names the index reads. Cards are written as text through
 * PutCard and CardText in a fresh temporary prefix. The tests check that the folder is read on
 * first use and again only after SetActive(false), and that a broken card stops the load and is
 * recorded. For StartLanguage they check when OnChooseLanguage is called and what is written back
 * to the card file. They also check that event "1001" is held while the user is asked and
 * signalled again afterwards, even when asking fails.
 */
#include "datasrc/card_index.h"

#include <gtest/gtest.h>

#include "datasrc/register_datasrc.h"
#include "datasrc/usage_context.h"
#include "message_of.h"
#include "platform/event.h"
#include "platform/temp_prefix.h"

namespace run {
namespace {

using testing::MessageOf;

const std::string Base = "C:\\windows\\Oru\\";

// An empty language or last value leaves that property line out, so CardText("English") gives only
// the object line and the end line.
std::string CardText(const std::string& name, const std::string& language = "", const std::string& last = "") {
  std::string text = "object " + name + ": TBookCard\r\n";
  if (!language.empty()) text += "  Language = '" + language + "'\r\n";
  if (!last.empty()) text += "  LastLanguages = '" + last + "'\r\n";
  return text + "end\r\n";
}

// SetUp registers the data source classes before any card text is read back into TBookCard
// objects.
class CardIndexTest : public testing::TempPrefix {
protected:
  void SetUp() override {
    TempPrefix::SetUp();
    RegisterDataSourceClasses();
  }
  void PutCard(const std::string& file, const std::string& text) {
    WriteHost(DriveC("windows/Oru/OruMnger/BookCard/" + file), text);
  }
  std::string CardFile(const std::string& file) { return ReadHost(DriveC("windows/Oru/OruMnger/BookCard/" + file)); }
  // The state of event "1001" as another process sees it.
  static bool LanguageEventSignalled() {
    // A new handle on the event by name, as another process would open it; a zero timeout tests
    // the state without blocking.
    const platform::Handle event = platform::EventCreate("1001", true, true);
    const bool signalled = platform::WaitForObject(event, 0) == platform::WaitResult::Signaled;
    platform::HandleClose(event);
    return signalled;
  }
};

// An extension counts only if its first letter is A to J in either case; one longer than four
// characters is cut to four and the cut name must exist; names equal but for case give one card;
// the result is sorted.
TEST(CardFileNames, TakesExtensionsAToJCutToFourCharacters) {
  const std::vector<std::string> names = {"fra.b",    "eng.A01",   "eng.txt", "ger.j9",  "ita.K01", "x.abcdef",
                                          "y.Cxyz",   "y.cxyzw",   "Y.CXYZ",  "noext",   "z.c.d",   "a.b.e"};
  // The names exists accepts; the result lists z.c.d and a.b.e as z.d and a.e, while x.abcdef
  // drops out because x.abcd is not here.
  const std::vector<std::string> present = {"fra.b", "eng.A01", "ger.j9", "x.abcdef", "y.Cxyz", "y.cxyzw", "Y.CXYZ",
                                            "z.d",   "a.e"};
  const auto exists = [&](const std::string& name) {
    return std::find(present.begin(), present.end(), name) != present.end();
  };
  // x.abcdef would be read as x.abcd, which is not there; the three y files are one card.
  EXPECT_EQ(CardFileNames(names, exists), (std::vector<std::string>{"a.e", "eng.A01", "fra.b", "ger.j9", "y.Cxyz", "z.d"}));
}

// eng.txt is not a card file, eng.A01 sorts before fra.b, and GetBookCard("FRENCH") gives a
// reference into the same list as Cards.
TEST_F(CardIndexTest, ReadsTheCardsOfTheFolderInNameOrder) {
  PutCard("fra.b", CardText("French"));
  PutCard("eng.A01", CardText("English"));
  PutCard("eng.txt", "not a card");
  // Nothing is read here; the first Count loads the folder.
  TCardIndex index(Base);
  ASSERT_EQ(index.Count(), 2);
  EXPECT_EQ(index.Cards(0).Name(), "English");
  EXPECT_EQ(index.Cards(0).FileName, Base + "OruMnger\\BookCard\\eng.A01");
  EXPECT_EQ(index.Cards(1).Name(), "French");
  EXPECT_EQ(&index.GetBookCard("FRENCH"), &index.Cards(1));

  // A name not in the index raises an exception naming the card, and the index stays active.
  EXPECT_EQ(MessageOf([&] { index.GetBookCard("German"); }), "TCardIndex.GetBookCard: Cannot find BookCard - German");
  EXPECT_TRUE(index.Active());

  // A card added after the load is not seen until SetActive(false) drops the list; the next Count
  // reads the folder again and finds three.
  PutCard("ger.c", CardText("German"));
  EXPECT_EQ(index.Count(), 2);  // loaded once
  index.SetActive(false);
  EXPECT_FALSE(index.Active());
  EXPECT_EQ(index.Count(), 3);
}

// Without the BookCard folder the load finds no files and gives zero cards, with no exception.
TEST_F(CardIndexTest, AnEmptyOrMissingFolderHasNoCards) {
  TCardIndex index(Base);
  EXPECT_EQ(index.Count(), 0);
}

// Files are read in name order, so a.a loads before b.a; the first call that loads raises,
// LoadFailure keeps the full path of the unreadable file, and the index is left inactive.
TEST_F(CardIndexTest, ACardThatCannotBeReadStopsTheLoadAndIsNamed) {
  PutCard("a.a", CardText("Good"));
  PutCard("b.a", "object Broken: TBookCard\r\n  Language = \r\n");
  TCardIndex index(Base);
  EXPECT_NE(MessageOf([&] { index.Count(); }), "<no exception>");
  EXPECT_EQ(index.LoadFailure(), Base + "OruMnger\\BookCard\\b.a");
  EXPECT_FALSE(index.Active());
}

// BaseDir is read under client usage yet equals the disc path seen under manager usage, and the
// usage context is client again afterwards.
TEST_F(CardIndexTest, BaseDirectoryIsTheCourseManagersDiscPath) {
  TContext& context = TContext::Instance();
  // The global context is saved and put back at the end so that later tests see it unchanged.
  const TUsageContext saved = context.UsageContext();
  context.SetUsageContext(uc_Client);
  TCardIndex index;
  context.SetUsageContext(uc_Manager);
  const std::string expected = context.GetDiscPath();
  context.SetUsageContext(uc_Client);
  EXPECT_EQ(index.BaseDir(), expected);
  EXPECT_EQ(context.UsageContext(), uc_Client);
  context.SetUsageContext(saved);
}

// Each case writes a card with the given Language and LastLanguages and offers c.Offered; e.g. CZ
// with last CZEN keeps CZ for the same offer, while the offer CZENDE or Force asks and stores the
// handler's EN.
TEST_F(CardIndexTest, StartLanguageAsksOnlyWhenTheChoiceIsOpen) {
  const struct {
    const char* Language;
    const char* Last;
    const char* Offered;
    bool Force;
    bool Asks;
    const char* Result;  // Language afterwards; the handler answers "EN"
  } cases[] = {
      {"", "", "DE", false, false, "DE"},     // one language: taken
      {"", "", "CZEN", false, true, "EN"},    // several: asked
      {"", "", "", false, true, "EN"},
      {"CZ", "CZEN", "CZEN", false, false, "CZ"},  // the same offer as last time
      {"CZ", "CZEN", "CZENDE", false, true, "EN"},
      {"CZ", "CZEN", "CZEN", true, true, "EN"},    // forced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Language) + "/" + c.Last + "/" + c.Offered);
    // The card file is rewritten for each case, so one case's answer does not carry into the next.
    PutCard("eng.a", CardText("English", c.Language, c.Last));
    TCardIndex index(Base);
    int asked = 0;
    index.OnChooseLanguage = [&](TBookCard& card, const std::string& languages) {
      EXPECT_EQ(card.Name(), "English");
      EXPECT_EQ(languages, c.Offered);
      // StartLanguage keeps event 1001 unsignalled while the handler runs.
      EXPECT_FALSE(LanguageEventSignalled());  // held while the user is asked
      ++asked;
      return std::string("EN");
    };
    // "english" still finds the card named English.
    EXPECT_EQ(index.StartLanguage("english", c.Offered, c.Force, true), c.Result);
    EXPECT_EQ(asked, c.Asks ? 1 : 0);
    EXPECT_TRUE(LanguageEventSignalled());
    // What was decided is on the disk.
    TCardIndex reread(Base);
    EXPECT_EQ(reread.GetBookCard("English").Language, c.Result);
    // LastLanguages is checked only when the user was asked or no language was set; in the kept
    // case the file already held the offer.
    if (c.Asks || !*c.Language) {
      EXPECT_EQ(reread.GetBookCard("English").LastLanguages, c.Offered);
    }
  }
}

// CZEN differs from the stored CZ, so the choice is open: with no handler StartLanguage raises
// "TCardIndex.StartLanguage", and a handler's EAbort passes through; either way the event is
// signalled again and the file text is unchanged.
TEST_F(CardIndexTest, FailedAskingLeavesTheCardAndReleasesTheEvent) {
  PutCard("eng.a", CardText("English", "CZ", "CZ"));
  const std::string before = CardFile("eng.a");
  TCardIndex index(Base);
  EXPECT_EQ(MessageOf([&] { index.StartLanguage("English", "CZEN", false, true); }), "TCardIndex.StartLanguage");
  EXPECT_TRUE(LanguageEventSignalled());
  index.OnChooseLanguage = [](TBookCard&, const std::string&) -> std::string { throw EAbort(); };
  EXPECT_THROW(index.StartLanguage("English", "CZEN", false, true), EAbort);
  EXPECT_TRUE(LanguageEventSignalled());
  EXPECT_EQ(CardFile("eng.a"), before);
}

} // namespace
} // namespace run
