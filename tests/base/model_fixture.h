// Classes declared only by their property tables, shaped like a run configuration:
// a manager with nested items, a collection, a sub-object with a set, string and
// integer lists, references, floats of every kind and a wide string.
#pragma once

#include <string>
#include <vector>

#include "base/class_registry.h"
#include "base/collection.h"
#include "base/component.h"
#include "base/integer_list.h"
#include "base/string_list.h"

namespace run::test {

enum TTestOption { to_First, to_Second, to_Third };
enum TTestKind { tk_None, tk_File, tk_Group };
const TEnumInfo& TestOptionEnum();
const TEnumInfo& TestKindEnum();

// What the objects were told while being built, in order, while EventsLogged is on.
std::vector<std::string>& Events();
// Benchmarks turn the log off: building its texts is the fixture's work, not the reader's.
inline bool EventsLogged = true;

class TTestRunData : public TPersistent {
  RUN_CLASS(TTestRunData)
public:
  std::string InstallLang;
  std::uint32_t Options = 0;
  std::string AskPathName;
};

class TTestViewer : public TCollectionItem {
  RUN_CLASS(TTestViewer)
public:
  using TCollectionItem::TCollectionItem;
  std::string Exe;
  std::string Descr;
};

class TTestItem : public TComponent {
  RUN_CLASS(TTestItem)
public:
  explicit TTestItem(TComponent* owner) : TComponent(owner) { ++Live; }
  ~TTestItem() override { --Live; }
  static inline int Live = 0;

  std::string Path;
  std::int64_t Size = 0;
  TTestKind Kind = tk_File;
  bool Enabled = true;
  double Ratio = 0;
  TTestItem* Link = nullptr;

  // Items own what is read inside their block, so the text's nesting is the tree.
  TComponent* GetChildOwner() override { return this; }
  void SetParentItem(TComponent* parent) override;
  void AfterLoad() override;
};

class TTestManager : public TTestItem {
  RUN_CLASS(TTestManager)
public:
  explicit TTestManager(TComponent* owner) : TTestItem(owner), Viewers(TTestViewer::StaticClass()) {
    Viewers.SetOwner(this);
  }
  std::int32_t Version = 1;
  std::u16string WideTitle;
  double When = 0;
  double Price = 0;
  double Scale = 0;
  TCollectionEx Viewers;
  TTestRunData RunData;
  TStringList Publishers;
  TIntegerList Sizes;
};

// A class whose children are owned by the root (the reader's default).
class TTestFlat : public TComponent {
  RUN_CLASS(TTestFlat)
public:
  using TComponent::TComponent;
  std::string Title;
};

void RegisterTestClasses();

} // namespace run::test
