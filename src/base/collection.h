// Collections: ordered, owned lists of items of one item class, streamed as a
// collection value (`< item ... end >`).
#pragma once

#include <cstdint>
#include <vector>

#include "base/persistent.h"

namespace run {

class TCollection;

class TCollectionItem : public TPersistent {
  RUN_CLASS(TCollectionItem)
public:
  // Adds itself to collection (when given).
  explicit TCollectionItem(TCollection* collection);
  // Removes itself from its collection.
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  int Index() const;
  void SetIndex(int index);
  TPersistent* GetOwner() const override;

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};

class TCollection : public TPersistent {
  RUN_CLASS(TCollection)
public:
  explicit TCollection(const TClassInfo& itemClass);
  ~TCollection() override;

  const TClassInfo& ItemClass() const { return FItemClass; }
  // A new item of the item class at the end.
  TCollectionItem* Add();
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TCollectionItem* Items(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  const std::vector<TCollectionItem*>& ItemList() const { return FItems; }
  // Replaces the items with copies of source's items.
  void Assign(const TPersistent& source) override;

private:
  friend class TCollectionItem;
  const TClassInfo& FItemClass;
  std::vector<TCollectionItem*> FItems;
};

// A collection that knows the object holding it.
class TCollectionEx : public TCollection {
  RUN_CLASS(TCollectionEx)
public:
  using TCollection::TCollection;
  virtual void SetOwner(TPersistent* owner) { FOwner = owner; }
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner = nullptr;
};

// A collection item with a reference count. It starts with one reference taken, so
// that its collection's ownership and interface users' references can coexist.
class TInterfacedCollectionItem : public TCollectionItem {
  RUN_CLASS(TInterfacedCollectionItem)
public:
  using TCollectionItem::TCollectionItem;

  static constexpr std::int32_t E_NOINTERFACE = static_cast<std::int32_t>(0x80004002u);
  // Answers E_NOINTERFACE for every interface the class does not implement.
  virtual std::int32_t QueryInterface(const void* iid, void** object);
  std::int32_t AddRef() { return ++FRefCount; }
  // At 0 the item destroys itself.
  std::int32_t Release();
  std::int32_t RefCount() const { return FRefCount; }

private:
  std::int32_t FRefCount = 1;
};

} // namespace run
