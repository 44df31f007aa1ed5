/*
 * Declares the streamed properties of data source values and items, and implements how values
 * compare and how an item's type maps to the class of the value it owns. Each IsSame in the value
 * classes first calls its base's, so the exact-class test runs before any field is compared. A
 * TDataSourceItem owns at most one value: DataSourceType reads the type from the value's class,
 * SetDataSourceType replaces the value, and Value() creates a CD-ROM value on demand.
 */
#include "datasrc/data_source.h"

#include "base/exception.h"
#include "base/properties.h"
#include "base/text.h"

namespace run {

const TClassInfo& TDataSourceValue::StaticClass() {
  static const TClassInfo info = DeclareClass<TDataSourceValue, TPersistent>("TDataSourceValue", {
      Property("DataServer", &TDataSourceValue::DataServer),
      Property("Priority", &TDataSourceValue::Priority).NoDefault(),
      Property("SourceDescr", &TDataSourceValue::SourceDescr),
  });
  return info;
}

// This tests exact class identity, not inheritance: a TCDRomSourceValue compared with a
// TDiscSourceValue is false, although both are TFileSourceValues.
bool TDataSourceValue::IsSame(const TDataSourceValue& other) const { return &ClassType() == &other.ClassType(); }

const TClassInfo& TFileSourceValue::StaticClass() {
  static const TClassInfo info = DeclareClass<TFileSourceValue, TDataSourceValue>("TFileSourceValue", {
      Property("Path", &TFileSourceValue::Path),
  });
  return info;
}

// The class test comes first, so each downcast of other below is to its own class.
bool TFileSourceValue::IsSame(const TDataSourceValue& other) const {
  // Paths such as "D:\Data" and "d:\data" count as the same place.
  return TDataSourceValue::IsSame(other) && SameText(Path, static_cast<const TFileSourceValue&>(other).Path);
}

const TClassInfo& TCDRomSourceValue::StaticClass() {
  static const TClassInfo info = DeclareClass<TCDRomSourceValue, TFileSourceValue>("TCDRomSourceValue", {
      Property("VolLab", &TCDRomSourceValue::VolLab),
  });
  return info;
}

bool TCDRomSourceValue::IsSame(const TDataSourceValue& other) const {
  // Chains through TFileSourceValue, so the class, Path and VolLab must all match.
  return TFileSourceValue::IsSame(other) && SameText(VolLab, static_cast<const TCDRomSourceValue&>(other).VolLab);
}

const TClassInfo& TDiscSourceValue::StaticClass() {
  static const TClassInfo info = DeclareClass<TDiscSourceValue, TFileSourceValue>("TDiscSourceValue", {
      Property("Drive", &TDiscSourceValue::Drive),
  });
  return info;
}

bool TDiscSourceValue::IsSame(const TDataSourceValue& other) const {
  return TFileSourceValue::IsSame(other) && SameText(Drive, static_cast<const TDiscSourceValue&>(other).Drive);
}

const TClassInfo& TDataSourceItem::StaticClass() {
  static const TClassInfo info = DeclareClass<TDataSourceItem, TCollectionItem>("TDataSourceItem", {
      Property("DataDescription", &TDataSourceItem::DataDescription),
      Property("CommandLine", &TDataSourceItem::CommandLine),
      Property("DataSourceType", &TDataSourceItem::DataSourceType, &TDataSourceItem::SetDataSourceType)
          .StoredIf([](const TPersistent& item) {
            // Only dsDisc is stored; an item with no stored type is dsCDRom, which is what
            // DataSourceType answers when there is no value.
            return static_cast<const TDataSourceItem&>(item).DataSourceType() == dsDisc;
          }),
      ObjectProperty("Value", &TDataSourceItem::Value),
  });
  return info;
}

TDataSourceItem::TDataSourceItem(TCollection* collection) : TCollectionItem(collection) {}

TDataSourceItem::~TDataSourceItem() = default;

std::int32_t TDataSourceItem::DataSourceType() const {
  // A plain TFileSourceValue or TDataSourceValue matches neither class and falls through to the
  // exception.
  if (!FValue || &FValue->ClassType() == &TCDRomSourceValue::StaticClass()) return dsCDRom;
  if (&FValue->ClassType() == &TDiscSourceValue::StaticClass()) return dsDisc;
  throw Exception("TDataSourceItem.Get_IDataSourceType");
}

void TDataSourceItem::SetDataSourceType(std::int32_t type) {
  // Comparing first keeps an existing value of the same type along with its fields; this call can
  // also raise when the current value is of another class.
  if (type == DataSourceType()) return;
  FValue.reset();
  // Setting 0 on a disc item leaves FValue empty, and so does any other number, such as 5; the
  // type then reads back as dsCDRom.
  if (type == dsDisc) FValue = std::make_unique<TDiscSourceValue>();
}

TDataSourceValue* TDataSourceItem::Value() {
  // Calling this on an item without a value therefore changes the item.
  if (!FValue) FValue = std::make_unique<TCDRomSourceValue>();
  return FValue.get();
}

const TClassInfo& TDataSourceCollection::StaticClass() {
  static const TClassInfo info = DeclareClass<TDataSourceCollection, TCollectionEx>("TDataSourceCollection", {});
  return info;
}

// The collection's items are of the TDataSourceItem class, and the card passed as owner becomes
// the collection's owner.
TDataSourceCollection::TDataSourceCollection(TPersistent* owner) : TCollectionEx(TDataSourceItem::StaticClass()) {
  SetOwner(owner);
}

} // namespace run
