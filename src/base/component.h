// Components: named streamable objects in an ownership tree. Destroying an owner
// destroys what it owns; names are unique per owner without regard to case.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/persistent.h"
#include "base/text.h"

namespace run {

class TComponent : public TPersistent {
  RUN_CLASS(TComponent)
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const std::string& Name() const { return FName; }
  // Raises "A component named %s already exists" when the owner has another
  // component of that name, "%s is not a valid component name" for a name that is
  // not an identifier; an empty name is never checked.
  void SetName(const std::string& name);
  std::int32_t Tag = 0;

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const { return FComponents.at(static_cast<std::size_t>(index)); }
  const std::vector<TComponent*>& ComponentList() const { return FComponents; }
  int ComponentIndex() const;
  // Moves this component to index among its owner's components (clamped to the list).
  void SetComponentIndex(int index);
  TComponent* FindComponent(std::string_view name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // A sub-component is part of its owner's published state (set through dotted
  // paths) and is not written as a child block.
  bool IsSubComponent() const { return FSubComponent; }
  void SetSubComponent(bool value) { FSubComponent = value; }
  // True while the component is being built from a stream, until its AfterLoad.
  bool Loading() const { return FLoading; }
  void SetLoading(bool value) { FLoading = value; }

  // Called by the reader when a nested block's object is created inside this one's
  // enclosing block; the default does nothing.
  virtual void SetParentItem(TComponent* /*parent*/) {}
  // Called once the whole top-level block it belongs to has been built.
  virtual void AfterLoad() {}
  // The owner of objects read inside this object's block; nullptr means the root.
  virtual TComponent* GetChildOwner() { return nullptr; }
  // The components written as this one's child blocks: by default its owned
  // components that are not sub-components, in order.
  virtual void GetChildren(const std::function<void(TComponent*)>& proc) const;

private:
  // The named components of FComponents, so that finding one (and checking a new
  // child's name) does not scan them all: an open-addressing table by TextHash of
  // the name, linear probing, at most half full, empty while nothing is named. A
  // flat table rather than a node per name, as a component may own thousands.
  TComponent* IndexFind(std::string_view name, std::size_t hash) const;
  void IndexInsert(TComponent* component);
  void IndexErase(const TComponent* component);

  std::string FName;
  std::size_t FNameHash = 0;  // TextHash(FName)
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FNameSlots;
  std::size_t FNamed = 0;  // of FNameSlots
  bool FSubComponent = false;
  bool FLoading = false;
};

} // namespace run
