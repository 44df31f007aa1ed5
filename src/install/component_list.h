// A component that owns the objects read inside its block and writes them nested in
// it, so that ownership and nesting are one tree.
#pragma once

#include <string>

#include "base/component.h"

namespace run {

class TComponentList : public TComponent {
  RUN_CLASS(TComponentList)
public:
  using TComponent::TComponent;

  TComponent *GetChildOwner() override { return this; }
  // A deep copy through the object text.
  virtual TComponent *Clone() const;

  // With a name, the owned component of that name; without, the first owned
  // component of cls with an empty name. A named find of another class is
  // "THtmlFormInstance.GetObject: Wrong object type ("%s")"; neither name nor class
  // is "THtmlFormInstance.GetObject: No info". Nothing found: nullptr.
  TComponent *GetObject(const std::string &name, const TClassInfo *cls) const;
  // GetObject, or a new object of cls owned by this one with the name.
  TComponent *ProvideObject(const std::string &name, const TClassInfo &cls);
};

} // namespace run
