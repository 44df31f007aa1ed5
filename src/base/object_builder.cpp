/*
 * Builds live components from the begin, property and end events of one top-level object block.
 * BeginObject takes the root, or creates the top object or each child (finding inherited children
 * by name), and pushes it on FStack. SetProperty finds each property through a per-object index
 * hint and a cache keyed by path id, converts the value into the property, and collects references
 * as fixups. EndObject pops the stack and records finished children. Finish, called once the top
 * block has ended, resolves fixups by name and then sends every object SetLoading(false) and
 * AfterLoad. Until Finish succeeds, the destructor deletes what the block created.
 */
#include "base/object_builder.h"

#include <algorithm>
#include <cmath>

#include "base/class_registry.h"
#include "base/codepage.h"
#include "base/collection.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"
#include "base/text.h"

namespace run {

namespace detail {
// This throws a plain Exception, which SetProperty rewraps with the object name and property path.
void InvalidPropertyValue() { throw Exception("Invalid property value"); }

// A wide value is converted with WideToAnsi; any type other than the two string types is rejected.
std::string AnsiStringValue(const TValueNode& value) {
  if (value.Type == TValueType::vaWString) return WideToAnsi(value.WStr);
  if (value.Type != TValueType::vaString) InvalidPropertyValue();
  return value.Str;
}
} // namespace detail

namespace {

[[noreturn]] void Fail(const char* message) { throw Exception(message); }

// Written texts hold an object's properties in their declared order, skipping those
// at their defaults, and set a sub-object's properties one after another: the
// property after the one set last, the few after it and then the one set last are
// tried first, by their exact spelling, before the hash. Names are unique in a class,
// so the order of the tries does not change which property is found.
const TPropInfo& FindProp(const TPersistent& instance, std::string_view name, TPropertyHint& hint) {
  // A default hint adopts the instance's class on first use.
  if (!hint.Class) hint.Class = &instance.ClassType();
  const TClassInfo& cls = *hint.Class;
  std::size_t& next = hint.Next;
  const std::vector<TPropInfo>& props = cls.Properties;
  // The eight properties from next on are tried by exact spelling. With next = 3 and 20
  // properties, indexes 3..10 are tried, and a match at 5 sets next to 6.
  const std::size_t end = std::min(props.size(), next + 8);
  for (std::size_t i = next; i < end; ++i)
    if (props[i].Name == name) {
      next = i + 1;
      return props[i];
    }
  // Next, the property set last is tried. The check next <= size covers a hint left from a class
  // with more properties.
  if (next != 0 && next <= props.size() && props[next - 1].Name == name) return props[next - 1];
  const TPropInfo* prop = cls.FindProperty(name);
  if (!prop) Fail("Property does not exist");
  // After a hash lookup, next also points past the property found, so the following one is tried
  // first.
  next = static_cast<std::size_t>(prop - props.data()) + 1;
  return *prop;
}

// Each member sets the bit of its enum ordinal. A member of at most two digits that is not a name
// is taken as the bit number itself, so "12" sets bit 12. Unknown members and bits of 64 or more
// are invalid.
std::int64_t SetValue(const TPropInfo& prop, const TValueNode& value) {
  std::uint64_t mask = 0;
  for (const std::string& member : value.Set) {
    int bit = prop.Enum->Ordinal(member);
    if (bit < 0 && !member.empty() && member.find_first_not_of("0123456789") == std::string::npos && member.size() < 3)
      bit = std::stoi(member);
    if (bit < 0 || bit >= 64) detail::InvalidPropertyValue();
    mask |= std::uint64_t{1} << bit;
  }
  return static_cast<std::int64_t>(mask);
}

// The instance whose property a path names (which may be dotted through
// sub-objects), that property, and the first step of a dotted path with their number.
struct TResolvedPath {
  TPersistent* Target;
  const TPropInfo* Prop;
  const TPropInfo* FirstStep = nullptr;
  int Steps = 0;
};

// hint is instance's own. Failures raise "Property does not exist" or "Invalid
// property path".
TResolvedPath ResolvePath(TPersistent& instance, std::string_view path, TPropertyHint& hint) {
  // Each dotted step must name an object property that holds an object. Only the first step uses
  // the caller's hint; each later sub-object gets a fresh one. For "Font.Style", Font is found
  // with hint, then Style in the font's class starting from its first property.
  TResolvedPath resolved{&instance, nullptr};
  std::string_view rest = path;
  TPropertyHint subHint;  // a sub-object's properties are tried from its first
  TPropertyHint* current = &hint;
  for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
    const TPropInfo& step = FindProp(*resolved.Target, rest.substr(0, dot), *current);
    TPersistent* next = step.Kind == TPropKind::Object ? step.GetObj(*resolved.Target) : nullptr;
    if (!next) Fail("Invalid property path");
    if (resolved.Steps++ == 0) resolved.FirstStep = &step;
    resolved.Target = next;
    subHint = {};
    current = &subHint;
  }
  resolved.Prop = &FindProp(*resolved.Target, rest, *current);
  return resolved;
}

// References are not set but handed to defer(context, instance, prop, name).
using TDeferReference = void (*)(void* context, TPersistent& instance, const TPropInfo& prop, const std::string& name);

// Sets prop of instance from a value; a wrong value raises "Invalid property value".
void SetPropValue(TPersistent& target, const TPropInfo& prop, const TValueNode& value, TDeferReference defer,
                  void* context);

// A collection value with no items leaves the collection as it is. Otherwise the collection is
// cleared and one item is added per value. Each item gets its own hint, because items are separate
// instances.
void ApplyCollection(TCollection& collection, const TValueNode& value, TDeferReference defer, void* context) {
  if (value.Type != TValueType::vaCollection) detail::InvalidPropertyValue();
  if (value.Items.empty()) return;
  collection.Clear();
  for (const TCollectionItemValue& item : value.Items) {
    TCollectionItem* created = collection.Add();
    TPropertyHint hint;
    for (const TPropertyValue& p : item.Properties) {
      const TResolvedPath resolved = ResolvePath(*created, p.Path, hint);
      SetPropValue(*resolved.Target, *resolved.Prop, p.Value, defer, context);
    }
  }
}

// Strings accept either string type, converted as needed, while integers accept only vaInt64. A
// float property also takes a currency value scaled by 10000 (an Int of 12345 gives 1.2345) or an
// integer. An object property must hold a collection. A reference is cleared by nil and otherwise
// handed to defer.
void SetPropValue(TPersistent& target, const TPropInfo& prop, const TValueNode& value, TDeferReference defer,
                  void* context) {
  const TValueType type = value.Type;
  switch (prop.Kind) {
  case TPropKind::String:
    if (type == TValueType::vaString) return prop.SetStr(target, value.Str);
    return prop.SetStr(target, detail::AnsiStringValue(value));
  case TPropKind::WideString:
    if (type == TValueType::vaWString) return prop.SetWStr(target, value.WStr);
    if (type != TValueType::vaString) detail::InvalidPropertyValue();
    return prop.SetWStr(target, AnsiToWide(value.Str));
  case TPropKind::Integer:
    if (type != TValueType::vaInt64) detail::InvalidPropertyValue();
    return prop.SetOrd(target, value.Int);
  case TPropKind::Boolean:
    if (type != TValueType::vaTrue && type != TValueType::vaFalse) detail::InvalidPropertyValue();
    return prop.SetOrd(target, type == TValueType::vaTrue ? 1 : 0);
  case TPropKind::Enumeration: {
    const int ordinal = type == TValueType::vaIdent ? prop.Enum->Ordinal(value.Str) : -1;
    if (ordinal < 0) detail::InvalidPropertyValue();
    return prop.SetOrd(target, ordinal);
  }
  case TPropKind::Set:
    if (type != TValueType::vaSet) detail::InvalidPropertyValue();
    return prop.SetOrd(target, SetValue(prop, value));
  case TPropKind::Float:
    switch (type) {
    case TValueType::vaExtended:
    case TValueType::vaSingle:
    case TValueType::vaDate: return prop.SetFloat(target, value.Float);
    case TValueType::vaCurrency: return prop.SetFloat(target, static_cast<double>(value.Int) / 10000.0);
    case TValueType::vaInt64: return prop.SetFloat(target, static_cast<double>(value.Int));
    default: detail::InvalidPropertyValue();
    }
  case TPropKind::Object: {
    TPersistent* object = prop.GetObj(target);
    auto* collection = dynamic_cast<TCollection*>(object);
    if (!collection) detail::InvalidPropertyValue();
    return ApplyCollection(*collection, value, defer, context);
  }
  case TPropKind::Reference:
    if (type == TValueType::vaNil) return prop.SetObj(target, nullptr);
    if (type != TValueType::vaIdent) detail::InvalidPropertyValue();
    return defer(context, target, prop, value.Str);
  case TPropKind::Custom: return prop.ReadCustom(target, value);
  }
}

} // namespace

// After Finish nothing is deleted. When the top object was created here, only it is deleted.
// Otherwise the children created are deleted newest first.
TObjectBuilder::~TObjectBuilder() {
  if (FFinished) return;
  if (FTopCreated) {
    delete FTop;
    return;
  }
  for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
}

TComponent* TObjectBuilder::CreateChild(const TObjectHeader& header, TComponent* parent) {
  // Children are owned by the parent's child owner, or by the top object when it gives none.
  TComponent* owner = parent->GetChildOwner();
  if (!owner) owner = FTop;
  // An inherited block creates nothing: the component must already exist under the owner with that
  // name.
  if (header.Flags & ffInherited) {
    TComponent* existing = owner->FindComponent(header.Name);
    if (!existing) throw Exception(Format("Ancestor for '%s' not found", header.Name));
    return existing;
  }
  // Siblings mostly share their class: the last one found is kept by its spelling.
  const TClassInfo* cls = header.ClassName == FChildClassName ? FChildClass : nullptr;
  // The class is looked up first among the part classes of the top object's class and its
  // ancestors, ignoring case, and then in the registered list. The class must be a component class
  // that can be created.
  for (const TClassInfo* c = &FTop->ClassType(); c && !cls; c = c->Parent)
    for (const TClassInfo* part : c->PartClasses)
      if (SameText(part->Name, header.ClassName)) {
        cls = part;
        break;
      }
  if (!cls) cls = FindClass(header.ClassName);
  if (!cls || !cls->IsComponent || !cls->Create) throw Exception(Format("Class %s not found", header.ClassName));
  if (cls != FChildClass) {
    FChildClass = cls;
    FChildClassName = header.ClassName;
  }
  auto* child = static_cast<TComponent*>(cls->Create(owner));
  // FCreated lets the destructor free this child if the read fails before Finish.
  FCreated.push_back(child);
  child->SetParentItem(parent);
  child->SetName(header.Name);
  return child;
}

// Only one top-level block is accepted per builder, since FTop stays set after it. Each object is
// marked as loading until Finish. The hint restarts at the object's first property.
void TObjectBuilder::BeginObject(const TObjectHeader& header) {
  TComponent* object;
  if (FStack.empty()) {
    if (FTop) throw EReadError("Invalid stream format");  // one top-level block per builder
    if (FRoot) {
      object = FRoot;
    } else {
      const TClassInfo* cls = FindClass(header.ClassName);
      if (!cls || !cls->IsComponent || !cls->Create) throw Exception(Format("Class %s not found", header.ClassName));
      object = static_cast<TComponent*>(cls->Create(nullptr));
      FTopCreated = true;
    }
    FTop = object;
    object->SetName(header.Name);
  } else {
    object = CreateChild(header, FStack.back());
    // The position is clamped to 0..2^30 before the cast to int, so -5 becomes 0.
    if (header.Position) object->SetComponentIndex(static_cast<int>(std::clamp<std::int64_t>(*header.Position, 0, 1 << 30)));
  }
  object->SetLoading(true);
  FStack.push_back(object);
  FHint = {&object->ClassType(), 0};
}

// Apart from SetProperty, which mostly finds the property known.
const TPropInfo* TObjectBuilder::FindProperty(TComponent& object, std::string_view path, std::uint32_t pathId,
                                              TPersistent*& target) {
  // Only paths with at most one dot are cached. The entry records the class of the object, the
  // first step, and the class of the sub-object that holds the property.
  const TResolvedPath resolved = ResolvePath(object, path, FHint);
  target = resolved.Target;
  // The object's own properties, and those one step down; the sub-object's class
  // is checked on each use, as it may differ from one object to the next.
  if (pathId != NoPathId && resolved.Steps <= 1) {
    if (pathId >= FKnown.size()) FKnown.resize(pathId + 1);
    FKnown[pathId] = {FHint.Class, resolved.FirstStep, resolved.Steps == 0 ? nullptr : &target->ClassType(),
                      resolved.Prop};
  }
  return resolved.Prop;
}

void TObjectBuilder::SetProperty(std::string_view path, const TValueNode& value, std::uint32_t pathId) {
  TComponent* object = FStack.back();
  try {
    TPersistent* target = object;
    const TPropInfo* prop = nullptr;
    // A cached property is used only when the current object's class is the one it was found on.
    // For a dotted path, the sub-object must also exist and be of the recorded class; otherwise
    // the full lookup runs.
    if (pathId < FKnown.size() && FKnown[pathId].Class == FHint.Class) {
      const TKnownProperty& known = FKnown[pathId];
      if (!known.Step) {
        prop = known.Prop;
      } else if (TPersistent* sub = known.Step->GetObj(*object); sub && &sub->ClassType() == known.SubClass) {
        target = sub;
        prop = known.Prop;
      }
    }
    if (!prop) prop = FindProperty(*object, path, pathId, target);
    SetPropValue(*target, *prop, value,
                 [](void* self, TPersistent& instance, const TPropInfo& prop, const std::string& name) {
                   auto* builder = static_cast<TObjectBuilder*>(self);
                   // References are collected with the current object's name, so that the error
                   // raised after the whole block has been read can name the property.
                   builder->FFixups.push_back({&instance, &prop, name, builder->FStack.back()->Name()});
                 },
                 this);
  } catch (const EAbort&) {
    // EAbort passes unchanged. Other errors become, for example, "Error reading Button1.Font.Size:
    // Invalid property value", using the class name when the object has no name.
    throw;
  } catch (const Exception& e) {
    const std::string& name = object->Name().empty() ? object->ClassName() : object->Name();
    throw EReadError(Format("Error reading %s%s%s: %s", name, ".", std::string(path), e.Message));
  }
}

void TObjectBuilder::EndObject() {
  TComponent* object = FStack.back();
  FStack.pop_back();
  // The top object is not recorded here, because Finish notifies it first.
  if (!FStack.empty()) FCompleted.push_back(object);
}

namespace {
TComponent* FindByName(TComponent* within, std::string_view name) {
  // The search runs depth-first through the component lists, ignoring case, starting with the
  // component itself.
  if (SameText(within->Name(), name)) return within;
  for (TComponent* c : within->ComponentList())
    if (TComponent* found = FindByName(c, name)) return found;
  return nullptr;
}
} // namespace

void TObjectBuilder::ResolveFixups() {
  for (const TFixup& f : FFixups) {
    // `Name` anywhere in the block's tree, or `Owner.Name` down from there.
    std::string_view rest = f.TargetName;
    // For "Form2.Button1", Form2 is searched for anywhere in the block's tree, and Button1 with
    // FindComponent under it. The first fixup that fails stops the resolving.
    std::size_t dot = rest.find('.');
    TComponent* target = FindByName(FTop, rest.substr(0, dot));
    while (target && dot != std::string_view::npos) {
      rest.remove_prefix(dot + 1);
      dot = rest.find('.');
      target = target->FindComponent(rest.substr(0, dot));
    }
    if (!target)
      throw EReadError(Format("Error reading %s%s%s: %s", f.Context, ".", f.Prop->Name,
                              Format("Unresolved reference to \"%s\"", f.TargetName)));
    try {
      f.Prop->SetObj(*f.Instance, target);
    } catch (const Exception& e) {
      throw EReadError(Format("Error reading %s%s%s: %s", f.Context, ".", f.Prop->Name, e.Message));
    }
  }
}

TComponent* TObjectBuilder::Finish() {
  // Finish needs a top object and every block closed.
  if (!FTop || !FStack.empty()) throw EReadError("Invalid stream format");
  ResolveFixups();
  // The top-level object first, then the others as their blocks ended.
  FTop->SetLoading(false);
  FTop->AfterLoad();
  for (TComponent* c : FCompleted) {
    c->SetLoading(false);
    c->AfterLoad();
  }
  // FFinished is set only after every fixup and notification succeeds. If one of them throws, the
  // destructor still frees what was created.
  FFinished = true;
  return FTop;
}

} // namespace run
