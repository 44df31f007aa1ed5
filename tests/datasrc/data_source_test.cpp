/*
 * Tests the data source items a book card carries. TDataSourceItem reads and writes its type and
 * the Value.* properties of a value object that depends on that type, and changing the type swaps
 * that object. The tests also cover how TDataSourceCollection copies items, which object owns the
 * collection, and how TDataSourceValue::IsSame compares two values. Items come from card text
 * through CardWithSources or are added directly, and the factories Cd, Disc and File build values
 * for the comparison table. Writing is checked against the exact text ObjectToString gives and
 * against a copy made from the card.
 */
#include "datasrc/data_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/config_io.h"
#include "base/exception.h"
#include "datasrc/book_card.h"
#include "datasrc/register_datasrc.h"

namespace run {
namespace {

// A card holding the given data source items.
std::unique_ptr<TBookCard> CardWithSources(const std::string& items) {
  // The classes are registered first so that ReadObjectAs can build a TBookCard from the text; the
  // items sit between angle brackets as the DataSources collection.
  RegisterDataSourceClasses();
  TMemoryStream text("object Card: TBookCard\r\n  DataSources = <" + items + ">\r\nend\r\n");
  return ReadObjectAs<TBookCard>(text);
}

TEST(DataSourceItem, ReadsTheValueThroughDottedPaths) {
  // With no DataSourceType the item is a CD-ROM source, so Value.Path and Value.VolLab reach a
  // TCDRomSourceValue.
  auto card = CardWithSources("item DataDescription = 'Texts' Value.Path = 'Data\\' Value.VolLab = 'LANG1' end");
  ASSERT_EQ(card->DataSources.Count(), 1);
  TDataSourceItem& item = *card->DataSources.Items(0);
  EXPECT_EQ(item.DataDescription, "Texts");
  EXPECT_EQ(item.DataSourceType(), TDataSourceItem::dsCDRom);
  auto* value = dynamic_cast<TCDRomSourceValue*>(item.Value());
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Path, "Data\\");
  EXPECT_EQ(value->VolLab, "LANG1");
}

// Properties apply in text order: in the first item Value.Path goes to the default CD-ROM value,
// then DataSourceType = 1 replaces it with an empty disc value and the path is lost; the second
// item sets the type first and keeps both values.
TEST(DataSourceItem, TheTypeReplacesTheValueSoItMustComeFirst) {
  auto card = CardWithSources(
      "item Value.Path = 'Lost\\' DataSourceType = 1 end "
      "item DataSourceType = 1 Value.Path = 'Kept\\' Value.Drive = 'D' end");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(card->DataSources.Items(i)->DataSourceType(), TDataSourceItem::dsDisc);
  EXPECT_EQ(static_cast<TDiscSourceValue*>(card->DataSources.Items(0)->Value())->Path, "");
  auto* kept = static_cast<TDiscSourceValue*>(card->DataSources.Items(1)->Value());
  EXPECT_EQ(kept->Path, "Kept\\");
  EXPECT_EQ(kept->Drive, "D");
}

// SetDataSourceType builds a new value object only when the type differs; setting the same type
// keeps the same pointer and its data.
TEST(DataSourceItem, SwitchingTheTypeReplacesTheValueOnlyOnAChange) {
  TDataSourceCollection sources(nullptr);
  auto& item = *static_cast<TDataSourceItem*>(sources.Add());
  EXPECT_EQ(item.DataSourceType(), TDataSourceItem::dsCDRom);
  static_cast<TCDRomSourceValue*>(item.Value())->VolLab = "LANG1";
  TDataSourceValue* cd = item.Value();
  item.SetDataSourceType(TDataSourceItem::dsCDRom);
  EXPECT_EQ(item.Value(), cd);  // same type: value kept

  item.SetDataSourceType(TDataSourceItem::dsDisc);
  ASSERT_NE(dynamic_cast<TDiscSourceValue*>(item.Value()), nullptr);
  static_cast<TDiscSourceValue*>(item.Value())->Drive = "E";
  TDataSourceValue* disc = item.Value();
  item.SetDataSourceType(TDataSourceItem::dsDisc);
  EXPECT_EQ(item.Value(), disc);

  // After a switch to disc, both dsCDRom and 7 turn the item back into a CD-ROM source with a new,
  // empty value, so the LANG1 label set earlier is gone.
  for (std::int32_t back : {std::int32_t{TDataSourceItem::dsCDRom}, 7}) {  // any number but 1 means a CD-ROM source
    item.SetDataSourceType(TDataSourceItem::dsDisc);
    item.SetDataSourceType(back);
    EXPECT_EQ(item.DataSourceType(), TDataSourceItem::dsCDRom);
    auto* fresh = dynamic_cast<TCDRomSourceValue*>(item.Value());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->VolLab, "");
    EXPECT_EQ(fresh->Path, "");
  }
}

// The CD-ROM item writes no DataSourceType line while the disc item writes DataSourceType = 1;
// Value.Priority is written for both, as 0 when it was never set.
TEST(DataSourceItem, WritesTheTypeOnlyForADiscAndThePriorityAlways) {
  auto card = CardWithSources(
      "item DataDescription = 'CD' CommandLine = '/cd' Value.Path = 'A\\' Value.VolLab = 'L' end "
      "item DataDescription = 'Disc' DataSourceType = 1 Value.Priority = 3 Value.Drive = 'D' end");
  EXPECT_EQ(ObjectToString(card.get()),
            "object Card: TBookCard\r\n"
            "  AddressName = '***'\r\n"
            "  DataSources = <\r\n"
            "    item\r\n"
            "      DataDescription = 'CD'\r\n"
            "      CommandLine = '/cd'\r\n"
            "      Value.Priority = 0\r\n"
            "      Value.Path = 'A\\'\r\n"
            "      Value.VolLab = 'L'\r\n"
            "    end\r\n"
            "    item\r\n"
            "      DataDescription = 'Disc'\r\n"
            "      DataSourceType = 1\r\n"
            "      Value.Priority = 3\r\n"
            "      Value.Drive = 'D'\r\n"
            "    end>\r\n"
            "end\r\n");
  // And the text reads back to the same sources.
  std::unique_ptr<TComponent> copy(CopyObject(card.get()));
  // The copy must write the same text; this works because the written type comes before the Value
  // lines, the order the test on type order needs.
  EXPECT_EQ(ObjectToString(copy.get()), ObjectToString(card.get()));
}

// The copy holds a disc value with the source's path and drive, not the default CD-ROM value.
TEST(DataSourceItem, AssignCopiesTheValueOfTheSourceType) {
  auto card = CardWithSources("item DataSourceType = 1 Value.Path = 'P\\' Value.Drive = 'D' end");
  TDataSourceCollection copy(nullptr);
  copy.Assign(card->DataSources);
  ASSERT_EQ(copy.Count(), 1);
  auto* value = dynamic_cast<TDiscSourceValue*>(copy.Items(0)->Value());
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Path, "P\\");
  EXPECT_EQ(value->Drive, "D");
}

// The card passes itself as the collection's owner, and the collection makes TDataSourceItem
// items.
TEST(DataSourceCollection, IsOwnedByItsCard) {
  TBookCard card(nullptr);
  EXPECT_EQ(card.DataSources.GetOwner(), &card);
  EXPECT_EQ(&card.DataSources.ItemClass(), &TDataSourceItem::StaticClass());
}

// Each factory returns its value through the base pointer so that one table can mix the kinds.
std::unique_ptr<TDataSourceValue> Cd(std::string path, std::string label, std::int32_t priority = 0) {
  auto value = std::make_unique<TCDRomSourceValue>();
  value->Path = std::move(path);
  value->VolLab = std::move(label);
  value->Priority = priority;
  return value;
}

std::unique_ptr<TDataSourceValue> Disc(std::string path, std::string drive) {
  auto value = std::make_unique<TDiscSourceValue>();
  value->Path = std::move(path);
  value->Drive = std::move(drive);
  return value;
}

std::unique_ptr<TDataSourceValue> File(std::string path) {
  auto value = std::make_unique<TFileSourceValue>();
  value->Path = std::move(path);
  return value;
}

// Every case is checked both ways: the exact class must match, Path, VolLab and Drive compare
// without regard to case, and Priority takes no part.
TEST(DataSourceValue, IsSameComparesTheExactClassAndThePlace) {
  struct Case {
    const char* what;
    std::unique_ptr<TDataSourceValue> a, b;
    bool same;
  };
  Case cases[] = {
      {"priority takes no part", Cd("Data\\", "LANG1", 1), Cd("Data\\", "LANG1", 9), true},
      {"case is ignored", Cd("data\\", "lang1"), Cd("DATA\\", "LANG1"), true},
      {"another label", Cd("Data\\", "LANG1"), Cd("Data\\", "LANG2"), false},
      {"another path", Cd("Data\\", "LANG1"), Cd("Other\\", "LANG1"), false},
      {"CD-ROM and disc", Cd("Data\\", ""), Disc("Data\\", ""), false},
      {"file and CD-ROM", File("Data\\"), Cd("Data\\", ""), false},
      {"file and file", File("Data\\"), File("data\\"), true},
      {"drive case is ignored", Disc("Data\\", "d"), Disc("data\\", "D"), true},
      {"another drive", Disc("Data\\", "D"), Disc("Data\\", "E"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a->IsSame(*c.b), c.same) << c.what;
    EXPECT_EQ(c.b->IsSame(*c.a), c.same) << c.what;
  }
  // Two plain base values, with no place fields, compare as the same.
  TDataSourceValue plain;
  EXPECT_TRUE(plain.IsSame(TDataSourceValue()));
}

} // namespace
} // namespace run
