// Data sources of a book card: where an application's data lies (a folder on a
// CD-ROM with a given volume label, a folder on a drive), each with its texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/collection.h"

namespace run {

// Where the data lies. Values are compared by the place they name, never by their
// server, priority or description.
class TDataSourceValue : public TPersistent {
  RUN_CLASS(TDataSourceValue)
public:
  std::string DataServer;
  std::int32_t Priority = 0;
  std::string SourceDescr;

  // True when other is of exactly this class and names the same place (the
  // location fields of the class, compared without regard to case).
  virtual bool IsSame(const TDataSourceValue& other) const;
};

class TFileSourceValue : public TDataSourceValue {
  RUN_CLASS(TFileSourceValue)
public:
  std::string Path;
  bool IsSame(const TDataSourceValue& other) const override;
};

class TCDRomSourceValue : public TFileSourceValue {
  RUN_CLASS(TCDRomSourceValue)
public:
  std::string VolLab;  // volume label of the CD-ROM
  bool IsSame(const TDataSourceValue& other) const override;
};

class TDiscSourceValue : public TFileSourceValue {
  RUN_CLASS(TDiscSourceValue)
public:
  std::string Drive;
  bool IsSame(const TDataSourceValue& other) const override;
};

// One data source: its texts and the value it owns. Streamed as DataDescription,
// CommandLine, DataSourceType, then the value's properties through `Value.`, so the
// type (which replaces the value) is always applied first.
class TDataSourceItem : public TCollectionItem {
  RUN_CLASS(TDataSourceItem)
public:
  explicit TDataSourceItem(TCollection* collection);
  ~TDataSourceItem() override;

  std::string DataDescription;
  std::string CommandLine;

  enum : std::int32_t { dsCDRom = 0, dsDisc = 1 };
  // dsCDRom without a value or with exactly a TCDRomSourceValue, dsDisc with exactly
  // a TDiscSourceValue; any other value raises "TDataSourceItem.Get_IDataSourceType".
  std::int32_t DataSourceType() const;
  // A different type drops the value: dsDisc puts an empty TDiscSourceValue in its
  // place, any other number leaves none, so the next Value() is a CD-ROM value.
  void SetDataSourceType(std::int32_t type);
  // The value, created as an empty TCDRomSourceValue when there is none.
  TDataSourceValue* Value();

private:
  std::unique_ptr<TDataSourceValue> FValue;
};

// The data sources of a book card, with the card as their owner.
class TDataSourceCollection : public TCollectionEx {
  RUN_CLASS(TDataSourceCollection)
public:
  explicit TDataSourceCollection(TPersistent* owner);
  TDataSourceItem* Items(int index) const { return static_cast<TDataSourceItem*>(TCollection::Items(index)); }
};

} // namespace run
