/*
 * Builds the property tables of the test classes declared in model_fixture.h, and the event log
 * their load hooks write to. Each StaticClass builds its table once, in a function-local static,
 * and returns the same reference afterwards. DeclareClass names the parent class, so
 * TTestManager's table sits on top of TTestItem's. Only TTestManager and TTestFlat go to
 * RegisterClasses.
 */
#include "model_fixture.h"

#include "base/properties.h"

namespace run::test {

const TEnumInfo& TestOptionEnum() {
  // The names are listed in the order of the enum's values, so position i names value i.
  static const TEnumInfo info{{"to_First", "to_Second", "to_Third"}};
  return info;
}

const TEnumInfo& TestKindEnum() {
  static const TEnumInfo info{{"tk_None", "tk_File", "tk_Group"}};
  return info;
}

// Being a function-local static, the log exists on first use from any file, whatever the order in
// which files start up.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

const TClassInfo& TTestRunData::StaticClass() {
  static const TClassInfo info = DeclareClass<TTestRunData, TPersistent>("TTestRunData", {
      Property("InstallLang", &TTestRunData::InstallLang),
      Property("Options", &TTestRunData::Options, TestOptionEnum(), 0),
      Property("AskPathName", &TTestRunData::AskPathName),
  });
  return info;
}

const TClassInfo& TTestViewer::StaticClass() {
  static const TClassInfo info = DeclareClass<TTestViewer, TCollectionItem>("TTestViewer", {
      Property("Exe", &TTestViewer::Exe),
      Property("Descr", &TTestViewer::Descr),
  });
  return info;
}

const TClassInfo& TTestItem::StaticClass() {
  static const TClassInfo info = DeclareClass<TTestItem, TComponent>("TTestItem", {
      Property("Path", &TTestItem::Path),
      Property("Size", &TTestItem::Size),
      Property("Kind", &TTestItem::Kind, TestKindEnum(), tk_File),
      Property("Enabled", &TTestItem::Enabled).WithDefault(1),
      Property("Ratio", &TTestItem::Ratio),
      ReferenceProperty("Link", &TTestItem::Link),
  });
  return info;
}

// Records "parent <name>" while logging is on, so tests can check the order in which items were
// told about their parents.
void TTestItem::SetParentItem(TComponent* parent) {
  if (EventsLogged) Events().push_back("parent " + parent->Name());
}
// Records each finished load by the item's name, after the parent events for that item.
void TTestItem::AfterLoad() {
  if (EventsLogged) Events().push_back("loaded " + Name());
}

const TClassInfo& TTestManager::StaticClass() {
  // TTestItem as the parent gives the manager the item's properties as well as these.
  static const TClassInfo info = DeclareClass<TTestManager, TTestItem>("TTestManager", {
      Property("Version", &TTestManager::Version).WithDefault(1),
      Property("WideTitle", &TTestManager::WideTitle),
      FloatProperty("When", &TTestManager::When, TFloatKind::Date),
      FloatProperty("Price", &TTestManager::Price, TFloatKind::Currency),
      FloatProperty("Scale", &TTestManager::Scale, TFloatKind::Single),
      ObjectProperty("Viewers", &TTestManager::Viewers),
      ObjectProperty("RunData", &TTestManager::RunData),
      ObjectProperty("Publishers", &TTestManager::Publishers),
      ObjectProperty("Sizes", &TTestManager::Sizes),
  });
  return info;
}

const TClassInfo& TTestFlat::StaticClass() {
  static const TClassInfo info = DeclareClass<TTestFlat, TComponent>("TTestFlat", {
      Property("Title", &TTestFlat::Title),
  });
  return info;
}

void RegisterTestClasses() {
  // TTestItem and TTestRunData are not passed here.
  RegisterClasses({&TTestManager::StaticClass(), &TTestFlat::StaticClass()});
}

} // namespace run::test
