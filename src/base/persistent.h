// The root of streamable objects: a class description and the generic Assign that
// copies published properties.
#pragma once

#include <string>

#include "base/class_info.h"

// Declares the class description of a streamable class; the .cpp defines
// StaticClass() with DeclareClass<Self, Base>("Name", {properties}).
#define RUN_CLASS(Self)                                                    \
public:                                                                    \
  static const ::run::TClassInfo& StaticClass();                           \
  const ::run::TClassInfo& ClassType() const override { return StaticClass(); }

namespace run {

class TPersistent {
public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType().Name; }
  bool InheritsFrom(const TClassInfo& ancestor) const { return ClassType().InheritsFrom(ancestor); }

  // Copies the published properties that source and this class have in common; the
  // two classes must be one the other's ancestor, otherwise "Cannot assign a %s to a %s".
  virtual void Assign(const TPersistent& source);

  // The object that holds this one (a collection's owner, an item's collection);
  // used to name objects in messages and to walk up from sub-objects.
  virtual TPersistent* GetOwner() const { return nullptr; }

protected:
  // Copies every published property listed in info from source (used by Assign).
  void AssignProperties(const TPersistent& source, const TClassInfo& info);
};

} // namespace run
