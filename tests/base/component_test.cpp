/*
 * Exercises the component model through the shared fixture classes: ownership and freeing, unique
 * names compared without letter case, lookup by name after renames, moves and deletes, property
 * lookup, ordering among an owner's components, the class registry, Assign between related classes
 * and reference-counted collection items. TTestItem::Live counts the fixture items alive, so
 * ownership is checked by comparing it inside and after a scope. Tests that look classes up by
 * name call RegisterTestClasses first, and calling it more than once is allowed.
 */
#include "base/component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "base/class_registry.h"
#include "base/exception.h"
#include "base/properties.h"
#include "base/text.h"
#include "model_fixture.h"

namespace run {
namespace {

using test::TTestItem;
using test::TTestManager;

TEST(Component, OwnerFreesWhatItOwnsAndNamesAreUniqueWithoutCase) {
  {
    TTestItem root(nullptr);
    auto* a = new TTestItem(&root);
    a->SetName("Alpha");
    auto* b = new TTestItem(&root);
    EXPECT_THROW(b->SetName("ALPHA"), Exception);
    // Names must be identifiers: a leading digit, a space, a dot or a byte above 127 each make
    // SetName throw.
    for (const char* bad : {"1st", "a b", "a.b", "\xE8"}) EXPECT_THROW(b->SetName(bad), Exception) << bad;
    b->SetName("");  // empty names are never checked
    auto* c = new TTestItem(&root);
    c->SetName("");
    new TTestItem(a);
    EXPECT_EQ(root.FindComponent("alpha"), a);
    // Five are alive at this point: root, a, b, c and the item owned by a.
    EXPECT_EQ(TTestItem::Live, 5);
    // Deleting b directly must also take it out of root's list, leaving a and c; a's own child is
    // not counted by root.
    delete b;
    EXPECT_EQ(root.ComponentCount(), 2);
  }
  // Leaving the scope destroys root, which must free a, c and a's child; a leak or a double free
  // would show here.
  EXPECT_EQ(TTestItem::Live, 0);
}

// Lookups by name follow renames (also in case only), moves to another owner and
// deletes, for owners with many components; each answer is checked against a scan.
TEST(Component, FindsComponentsByNameAfterRenamesMovesAndDeletes) {
  TTestItem first(nullptr), second(nullptr);
  std::vector<TTestItem*> items;
  // Three hundred components under one owner, so lookups are tested on an owner with many
  // components and not only on short lists.
  for (int i = 0; i < 300; ++i) {
    items.push_back(new TTestItem(&first));
    items.back()->SetName("Item" + std::to_string(i));
  }
  // Every third item changes only in letter case, so ITEM0 must still be found as item0.
  for (int i = 0; i < 300; i += 3) items[i]->SetName("ITEM" + std::to_string(i));  // case only
  for (int i = 1; i < 300; i += 3) items[i]->SetName("Other" + std::to_string(i));
  // Items 2, 11, 20 and so on move to second, so first must stop finding them and second must
  // start.
  for (int i = 2; i < 300; i += 9) second.InsertComponent(items[i]);
  // Items 5, 14, 23 and so on are deleted, so their names must disappear from first.
  for (int i = 5; i < 300; i += 9) delete items[i];
  items[4]->SetName("");
  // Reference answer: a linear scan of the owner's list that compares without letter case and
  // skips unnamed components.
  auto scan = [](const TComponent& owner, const std::string& name) -> TComponent* {
    for (TComponent* c : owner.ComponentList())
      if (!c->Name().empty() && c->Name().size() == name.size() &&
          std::equal(name.begin(), name.end(), c->Name().begin(),
                     [](char a, char b) { return std::toupper(a) == std::toupper(b); }))
        return c;
    return nullptr;
  };
  for (const TComponent* owner : {&first, &second})
    for (int i = 0; i < 300; ++i)
      for (const std::string& name : {"item" + std::to_string(i), "OTHER" + std::to_string(i)})
        EXPECT_EQ(owner->FindComponent(name), scan(*owner, name)) << name;
  EXPECT_EQ(first.FindComponent("Item4"), nullptr);
  EXPECT_EQ(first.FindComponent("item0"), items[0]);
  EXPECT_EQ(second.FindComponent("item2"), items[2]);
  EXPECT_EQ(first.FindComponent("item2"), nullptr);
  // items[3] is ITEM3 at this point; taking a name that differs from ITEM0 only in case must still
  // throw after all the changes.
  EXPECT_THROW(items[3]->SetName("item0"), Exception);
}

TEST(ClassInfo, FindsEveryPropertyByNameWithoutCase) {
  test::RegisterTestClasses();
  for (const TClassInfo* info : {&TTestManager::StaticClass(), &TTestItem::StaticClass(), &TPersistent::StaticClass()}) {
    for (const TPropInfo& p : info->Properties) {
      EXPECT_EQ(info->FindProperty(p.Name), &p);
      EXPECT_EQ(info->FindProperty(LowerCase(p.Name)), &p);
      EXPECT_EQ(info->FindProperty(UpperCase(p.Name)), &p);
      EXPECT_EQ(info->FindProperty(p.Name + "x"), nullptr);
    }
    EXPECT_EQ(info->FindProperty("NoSuchProperty"), nullptr);
    EXPECT_EQ(info->FindProperty(""), nullptr);
  }
}

TEST(Component, MovesToAPositionAmongItsOwnersComponents) {
  TTestItem root(nullptr);
  std::vector<TTestItem*> items;
  for (const char* name : {"A", "B", "C"}) {
    items.push_back(new TTestItem(&root));
    items.back()->SetName(name);
  }
  // C moves to index 0 to give C A B; A is then asked for index 99, clamped to the end, which
  // gives C B A.
  items[2]->SetComponentIndex(0);
  items[0]->SetComponentIndex(99);  // clamped to the last place
  std::string order;
  for (TComponent* c : root.ComponentList()) order += c->Name();
  EXPECT_EQ(order, "CBA");
}

// Two classes that both call themselves TTestItem.
class TImpostor : public TComponent {
  RUN_CLASS(TImpostor)
public:
  using TComponent::TComponent;
};
// Registers under the name TTestItem with TComponent as ancestor and no properties, so registering
// it must collide with the fixture's TTestItem.
const TClassInfo& TImpostor::StaticClass() {
  static const TClassInfo info = DeclareClass<TImpostor, TComponent>("TTestItem", {});
  return info;
}

TEST(ClassRegistry, RegistersAncestorsAndRefusesASecondClassOfOneName) {
  test::RegisterTestClasses();
  // Registering the same class infos again does nothing; only a different class under a taken name
  // is refused.
  test::RegisterTestClasses();  // the same classes again are fine
  EXPECT_EQ(FindClass("ttestitem"), &TTestItem::StaticClass());
  // TComponent is found after only the fixture classes were registered, so their ancestors are
  // registered with them.
  EXPECT_EQ(FindClass("TComponent"), &TComponent::StaticClass());
  EXPECT_EQ(FindClass("TNothing"), nullptr);
  try {
    RegisterClass(TImpostor::StaticClass());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "A class named TTestItem already exists");
  }
}

TEST(Persistent, AssignCopiesPublishedStateBetweenRelatedClasses) {
  TTestManager from(nullptr);
  from.Path = "p";
  from.Version = 7;
  from.RunData.Options = 5;
  from.Publishers.Add("x");
  from.Sizes.Add(3);
  from.Viewers.Add();
  TTestManager to(nullptr);
  // to starts with a 9, so the check below shows that Assign replaces the list and does not append
  // to it.
  to.Sizes.Add(9);
  to.Assign(from);
  EXPECT_EQ(to.Path, "p");
  EXPECT_EQ(to.Version, 7);
  EXPECT_EQ(to.RunData.Options, 5u);
  EXPECT_EQ(to.Publishers.Lines, from.Publishers.Lines);
  EXPECT_EQ(to.Sizes.Values(), std::vector<std::int32_t>{3});
  EXPECT_EQ(to.Viewers.Count(), 1);

  TTestItem item(nullptr);
  item.Assign(from);  // an ancestor takes what it has in common
  EXPECT_EQ(item.Path, "p");

  // TTestFlat and TTestManager are not related, so Assign throws and names both classes.
  test::TTestFlat flat(nullptr);
  try {
    flat.Assign(from);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot assign a TTestManager to a TTestFlat");
  }
}

TEST(Collection, ReferenceCountedItemsFreeThemselvesAtZero) {
  TCollectionEx collection(TInterfacedCollectionItem::StaticClass());
  auto* item = static_cast<TInterfacedCollectionItem*>(collection.Add());
  // A new item starts with a count of one, so the first AddRef returns 2.
  EXPECT_EQ(item->AddRef(), 2);
  void* object = &collection;
  // The out pointer is set to something non-null first, to show that a failed query clears it.
  EXPECT_EQ(item->QueryInterface(nullptr, &object), TInterfacedCollectionItem::E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(item->Release(), 1);
  // At zero the item frees itself and takes itself out of the collection.
  EXPECT_EQ(item->Release(), 0);
  EXPECT_EQ(collection.Count(), 0);
}

} // namespace
} // namespace run
