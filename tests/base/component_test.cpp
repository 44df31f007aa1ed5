#include "base/component.h"

#include <gtest/gtest.h>

#include "base/class_registry.h"
#include "base/exception.h"
#include "base/properties.h"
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
    for (const char* bad : {"1st", "a b", "a.b", "\xE8"}) EXPECT_THROW(b->SetName(bad), Exception) << bad;
    b->SetName("");  // empty names are never checked
    auto* c = new TTestItem(&root);
    c->SetName("");
    new TTestItem(a);
    EXPECT_EQ(root.FindComponent("alpha"), a);
    EXPECT_EQ(TTestItem::Live, 5);
    delete b;
    EXPECT_EQ(root.ComponentCount(), 2);
  }
  EXPECT_EQ(TTestItem::Live, 0);
}

TEST(Component, MovesToAPositionAmongItsOwnersComponents) {
  TTestItem root(nullptr);
  std::vector<TTestItem*> items;
  for (const char* name : {"A", "B", "C"}) {
    items.push_back(new TTestItem(&root));
    items.back()->SetName(name);
  }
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
const TClassInfo& TImpostor::StaticClass() {
  static const TClassInfo info = DeclareClass<TImpostor, TComponent>("TTestItem", {});
  return info;
}

TEST(ClassRegistry, RegistersAncestorsAndRefusesASecondClassOfOneName) {
  test::RegisterTestClasses();
  test::RegisterTestClasses();  // the same classes again are fine
  EXPECT_EQ(FindClass("ttestitem"), &TTestItem::StaticClass());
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
  EXPECT_EQ(item->AddRef(), 2);
  void* object = &collection;
  EXPECT_EQ(item->QueryInterface(nullptr, &object), TInterfacedCollectionItem::E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(item->Release(), 1);
  EXPECT_EQ(item->Release(), 0);
  EXPECT_EQ(collection.Count(), 0);
}

} // namespace
} // namespace run
