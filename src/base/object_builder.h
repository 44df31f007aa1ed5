// Builds live objects from the events of one top-level object block: creates each
// block's object (or fills the root), applies property values, resolves references
// by name, then sends every object its after-load notification.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/component.h"
#include "base/object_value.h"

namespace run {

// Where the next property of one instance is looked for first, kept from call to
// call: its class, and the index in it of the property after the one set last.
struct TPropertyHint {
  const TClassInfo* Class = nullptr;
  std::size_t Next = 0;
};

class TObjectBuilder final : public TObjectSink {
public:
  // With a root, the top-level block fills it (its class name is not checked);
  // without, the block's class is looked up in the registered class list.
  explicit TObjectBuilder(TComponent* root = nullptr) : FRoot(root) {}
  // Frees what the block created unless Finish took it.
  ~TObjectBuilder() override;

  void BeginObject(const TObjectHeader& header) override;
  void Property(const std::string& path, const TValueNode& value) override { SetProperty(path, value); }
  // The same for a path that is valid for the call only, as the tape hands it over.
  // pathId, when given, numbers the distinct paths of the read: a property found for
  // it on an object of the same class is not looked up again.
  static constexpr std::uint32_t NoPathId = 0xFFFFFFFF;
  void SetProperty(std::string_view path, const TValueNode& value, std::uint32_t pathId = NoPathId);
  void EndProperties() override {}
  void EndObject() override;

  // The built top-level object; the caller owns it unless it is the root.
  TComponent* Finish();

private:
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    std::string TargetName;
    std::string Context;  // "Object.Path" for messages
  };

  TComponent* CreateChild(const TObjectHeader& header, TComponent* parent);
  // The property a path names on object, with the instance that holds it in target;
  // kept by pathId where it can be found so again.
  [[gnu::noinline]] const TPropInfo* FindProperty(TComponent& object, std::string_view path, std::uint32_t pathId,
                                                   TPersistent*& target);
  void ResolveFixups();

  TComponent* FRoot;
  TComponent* FTop = nullptr;
  bool FTopCreated = false;
  bool FFinished = false;
  std::vector<TComponent*> FStack;
  std::vector<TComponent*> FCreated;    // children created in this block, in order
  std::vector<TComponent*> FCompleted;  // objects other than the top, as their blocks end
  std::vector<TFixup> FFixups;
  TPropertyHint FHint;  // of the current object
  // A path found on an object of Class: its own Prop, or, through the sub-object that
  // its property Step holds, when that is of SubClass, the sub-object's Prop.
  struct TKnownProperty {
    const TClassInfo* Class = nullptr;
    const TPropInfo* Step = nullptr;
    const TClassInfo* SubClass = nullptr;
    const TPropInfo* Prop = nullptr;
  };
  std::vector<TKnownProperty> FKnown;  // by path id: the property last found for it
  const TClassInfo* FChildClass = nullptr;  // the class of the last child created
  std::string FChildClassName;              // as its block spelt it
};

} // namespace run
