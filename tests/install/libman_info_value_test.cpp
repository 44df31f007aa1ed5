/*
 * Tests how a TLibmanInfoValue in the card group installs a book card. The builder packs NewCard
 * onto the medium, the test plants an existing card at Card, and then the install pass runs. A
 * card dated before the medium's keeps the user's Language, LastLanguages and Pars. It takes the
 * medium's TitleName, the directory chosen for "Docs" as MediumId, and the medium's date. A newer
 * card stays byte for byte, and data that is not a card is copied as it is.
 */
#include "install/libman_info_value.h"

#include <gtest/gtest.h>

#include "base/file_utils.h"
#include "datasrc/book_card.h"
#include "datasrc/register_datasrc.h"
#include "install_fixture.h"

namespace run {
namespace {

using testing::Packed;

class BookCardMerge : public testing::BuilderTest {
protected:
  void SetUp() override {
    BuilderTest::SetUp();
    RegisterDataSourceClasses();
    Group->Path = BookCardGroupPath;
  }
  // Where the member's distribution name lands below the shared folder C:\windows\Oru\.
  const std::string Card = OnDisk("C:\\windows\\Oru\\OruMnger\\Bookcard\\_Editpla.a07");
};

const char *const NewCard = "object a07: TBookCard\r\n"
                            "  MediumId = 'Docs'\r\n"
                            "  Language = 'EN'\r\n"
                            "  LastLanguages = 'EN'\r\n"
                            "  Pars = 'new'\r\n"
                            "  TitleName = 'Lessons 2'\r\n"
                            "end\r\n";

TEST_F(BookCardMerge, KeepsTheUsersChoicesAndTakesTheChosenDirectory) {
  // The source is C:\Src\_Editpla.a07, dated 2020-01-01 by Member, and it installs as
  // OruMnger\Bookcard\_Editpla.a07.
  Member<TLibmanInfoValue>("_Editpla.a07=OruMnger\\Bookcard\\_Editpla.a07", NewCard);
  BuildAndLoad();
  // This is planted after the build, dated 2019 and so older than the medium's 2020 card.
  Put(Card,
      "object a07: TBookCard\r\n"
      "  MediumId = 'X:\\'\r\n"
      "  Language = 'CZ'\r\n"
      "  LastLanguages = 'CZ,EN'\r\n"
      "  Pars = 'user'\r\n"
      "  TitleName = 'Lessons 1'\r\n"
      "end\r\n",
      Packed(2019, 1, 1));
  Manager->SetTargetPath("Docs", "D:\\Chosen\\");
  Install();
  const std::unique_ptr<TBookCard> card = TBookCard::FromFile(Card);
  EXPECT_EQ(card->MediumId, "D:\\Chosen\\");
  EXPECT_EQ(card->Language, "CZ");
  EXPECT_EQ(card->LastLanguages, "CZ,EN");
  EXPECT_EQ(card->Pars, "user");
  EXPECT_EQ(card->TitleName, "Lessons 2");
  EXPECT_EQ(GetFileAge(Card), Packed(2020, 1, 1));
}

TEST_F(BookCardMerge, ACardThatIsUpToDateIsNotRewritten) {
  Member<TLibmanInfoValue>("_Editpla.a07=OruMnger\\Bookcard\\_Editpla.a07", NewCard);
  BuildAndLoad();
  const std::string mine = "object a07: TBookCard\r\n  Pars = 'mine'\r\nend\r\n";
  // This is dated 2021, after the medium's 2020.
  Put(Card, mine, Packed(2021, 1, 1));
  EXPECT_GT(Manager->PrepareInstall(&Window), 0) << "the card group is read on every run";
  Manager->RunInstall(&Window);
  EXPECT_EQ(FileToString(Card), mine);
}

TEST_F(BookCardMerge, DataThatIsNotACardLandsAsAPlainFile) {
  Member<TLibmanInfoValue>("_Editpla.a07=OruMnger\\Bookcard\\_Editpla.a07", "not a card at all");
  BuildAndLoad();
  Install();
  EXPECT_EQ(FileToString(Card), "not a card at all");
}

} // namespace
} // namespace run
