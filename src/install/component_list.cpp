/*
 * Owns the components read in its block and finds them by name or, for unnamed ones, by class;
 * ProvideObject creates what is missing.
 */
#include "install/component_list.h"

#include "base/config_io.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"

namespace run {

const TClassInfo &TComponentList::StaticClass() {
  static const TClassInfo info = DeclareClass<TComponentList, TComponent>("TComponentList", {});
  return info;
}

TComponent *TComponentList::Clone() const { return CopyObject(this); }

TComponent *TComponentList::GetObject(const std::string &name, const TClassInfo *cls) const {
  if (name.empty() && !cls) throw Exception("THtmlFormInstance.GetObject: No info");
  // A name wins over the class: the class only checks the found component, and a null class
  // accepts any.
  if (!name.empty()) {
    TComponent *found = FindComponent(name);
    if (found && cls && !found->InheritsFrom(*cls))
      throw Exception(Format("THtmlFormInstance.GetObject: Wrong object type (\"%s\")", name));
    return found;
  }
  for (TComponent *c : ComponentList())
    if (c->Name().empty() && c->InheritsFrom(*cls)) return c;
  return nullptr;
}

TComponent *TComponentList::ProvideObject(const std::string &name, const TClassInfo &cls) {
  if (TComponent *found = GetObject(name, &cls)) return found;
  // Only creatable component classes qualify; the new object is owned here and takes the name,
  // even an empty one.
  if (!cls.IsComponent || !cls.Create) throw Exception(Format("Class %s not found", cls.Name));
  auto *created = static_cast<TComponent *>(cls.Create(this));
  created->SetName(name);
  return created;
}

} // namespace run
