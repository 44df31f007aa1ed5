#include "base/class_info.h"

#include "base/text.h"

namespace run {

int TEnumInfo::Ordinal(std::string_view name) const {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], name)) return static_cast<int>(i);
  return -1;
}

const TEnumInfo& BooleanEnum() {
  static const TEnumInfo info{{"False", "True"}};
  return info;
}

bool TClassInfo::InheritsFrom(const TClassInfo& ancestor) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == &ancestor) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  for (const TPropInfo& p : Properties)
    if (SameText(p.Name, name)) return &p;
  return nullptr;
}

TClassInfo MakeClassInfo(std::string name, const TClassInfo* parent, std::vector<TPropInfo> own) {
  TClassInfo info;
  info.Name = std::move(name);
  info.Parent = parent;
  if (parent) {
    info.Properties = parent->Properties;
    info.IsComponent = parent->IsComponent;
    info.IsCollectionItem = parent->IsCollectionItem;
  }
  for (TPropInfo& p : own) {
    bool replaced = false;
    for (TPropInfo& inherited : info.Properties)
      if (SameText(inherited.Name, p.Name)) {
        inherited = std::move(p);
        replaced = true;
        break;
      }
    if (!replaced) info.Properties.push_back(std::move(p));
  }
  return info;
}

} // namespace run
