/*
 * Keeps each collection's item list in step with the items' own lifetimes. An item adds its
 * pointer to its collection's FItems when constructed and removes it when destroyed. The
 * collection owns the items: Clear and the collection's destructor delete them, and each deletion
 * shrinks the list through the item's destructor. Assign rebuilds the list with Add, which creates
 * an item through the item class's factory, then copies each source item into it. Interfaced items
 * start with one reference and delete themselves when Release reaches zero.
 */
#include "base/collection.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"

namespace run {

const TClassInfo& TCollectionItem::StaticClass() {
  static const TClassInfo info = DeclareClass<TCollectionItem, TPersistent>("TCollectionItem", {});
  return info;
}

TCollectionItem::TCollectionItem(TCollection* collection) : FCollection(collection) {
  if (collection) collection->FItems.push_back(this);
}

TCollectionItem::~TCollectionItem() {
  if (!FCollection) return;
  auto& items = FCollection->FItems;
  // Removes every occurrence of this pointer, so the collection no longer points at a destroyed
  // item.
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  if (!FCollection) return;
  auto& items = FCollection->FItems;
  // Clamps to the list, so with three items SetIndex(7) moves to 2 and SetIndex(-1) moves to 0.
  index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
  const int current = Index();
  if (current == index) return;
  // Erasing first and then inserting at the target makes index the final position: moving the
  // first of [a,b,c] to 2 gives [b,c] and then [b,c,a].
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

const TClassInfo& TCollection::StaticClass() {
  static const TClassInfo info = DeclareClass<TCollection, TPersistent>("TCollection", {});
  return info;
}

TCollection::TCollection(const TClassInfo& itemClass) : FItemClass(itemClass) {}

TCollection::~TCollection() { Clear(); }

TCollectionItem* TCollection::Add() {
  if (!FItemClass.Create || !FItemClass.IsCollectionItem)
    throw Exception(Format("Cannot create an item of class %s", FItemClass.Name));
  // The factory gets this collection, and the item's constructor appends the item, so the new item
  // is last.
  return static_cast<TCollectionItem*>(FItemClass.Create(this));
}

// Deletes from the back; each item's destructor erases itself from FItems, which is what ends the
// loop.
void TCollection::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

void TCollection::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TCollection*>(&source);
  if (!other) return TPersistent::Assign(source);
  // Assigning to itself would otherwise Clear, and so delete, the very items it is about to copy.
  if (other == this) return;
  Clear();
  for (const TCollectionItem* item : other->FItems) Add()->Assign(*item);
}

const TClassInfo& TCollectionEx::StaticClass() {
  static const TClassInfo info = DeclareClass<TCollectionEx, TCollection>("TCollectionEx", {});
  return info;
}

const TClassInfo& TInterfacedCollectionItem::StaticClass() {
  static const TClassInfo info = DeclareClass<TInterfacedCollectionItem, TCollectionItem>("TInterfacedCollectionItem", {});
  return info;
}

std::int32_t TInterfacedCollectionItem::QueryInterface(const void*, void** object) {
  // The out pointer is nulled before failing, as interface lookups expect.
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

std::int32_t TInterfacedCollectionItem::Release() {
  const std::int32_t count = --FRefCount;
  // After delete the members are gone, so the local copy of the count is returned.
  if (count == 0) delete this;
  return count;
}

} // namespace run
