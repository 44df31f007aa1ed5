// Class descriptions of streamable objects: the class name, its ancestor, how to
// create an instance, and the table of published properties that every consumer
// (reader, writer, binary form, Assign, dotted paths, copies) works from.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/object_value.h"

namespace run {

class TPersistent;

enum class TPropKind {
  String,
  WideString,
  Integer,
  Float,
  Boolean,
  Enumeration,
  Set,
  Object,     // an owned sub-object: a collection, a list, or an object set through dotted paths
  Reference,  // another named component, written by name and resolved after loading
  Custom,     // a value form the class reads and writes for itself
};

enum class TFloatKind { Extended, Single, Currency, Date };

// Names of an enumeration's values in ordinal order; sets use the names of their
// member enumeration.
struct TEnumInfo {
  std::vector<std::string> Names;
  // The ordinal of name (ASCII case ignored), or -1.
  int Ordinal(std::string_view name) const;
};

const TEnumInfo& BooleanEnum();

struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::Integer;
  TFloatKind FloatKind = TFloatKind::Extended;
  const TEnumInfo* Enum = nullptr;        // enumerations and sets
  std::optional<std::int64_t> Default;    // ordinal kinds; empty: always written
  std::function<bool(const TPersistent&)> Stored;  // empty: always stored

  std::function<std::string(const TPersistent&)> GetStr;
  std::function<void(TPersistent&, const std::string&)> SetStr;
  std::function<std::u16string(const TPersistent&)> GetWStr;
  std::function<void(TPersistent&, const std::u16string&)> SetWStr;
  std::function<std::int64_t(const TPersistent&)> GetOrd;   // integers, Booleans, enumerations, sets
  std::function<void(TPersistent&, std::int64_t)> SetOrd;   // raises "Invalid property value" when out of range
  std::function<double(const TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  std::function<TPersistent*(const TPersistent&)> GetObj;   // sub-objects and references
  std::function<void(TPersistent&, TPersistent*)> SetObj;   // references
  // Custom properties: read the value; write gives false when there is nothing to store.
  std::function<void(TPersistent&, const TValueNode&)> ReadCustom;
  std::function<bool(const TPersistent&, TValueNode&)> WriteCustom;

  // Chained adjustments used in class tables.
  TPropInfo&& WithDefault(std::int64_t value) && { Default = value; return std::move(*this); }
  TPropInfo&& NoDefault() && { Default.reset(); return std::move(*this); }
  TPropInfo&& StoredIf(std::function<bool(const TPersistent&)> rule) && { Stored = std::move(rule); return std::move(*this); }
  bool IsStored(const TPersistent& instance) const { return !Stored || Stored(instance); }
};

struct TClassInfo {
  std::string Name;
  const TClassInfo* Parent = nullptr;
  // Creates an instance owned by owner (a component, or the collection of an item);
  // empty for abstract classes.
  std::function<TPersistent*(TPersistent* owner)> Create;
  bool IsComponent = false;
  bool IsCollectionItem = false;
  std::vector<TPropInfo> Properties;  // all published properties, ancestors' first
  // An open-addressing table over Properties by TextHash of the name: index + 1 per
  // slot, 0 for empty, at most half full. MakeClassInfo keeps it with Properties.
  std::vector<std::uint32_t> PropertySlots;
  // Classes of the objects this class declares as its published parts: looked up
  // first when a nested block names a class.
  std::vector<const TClassInfo*> PartClasses;

  bool InheritsFrom(const TClassInfo& ancestor) const;
  const TPropInfo* FindProperty(std::string_view name) const;
};

// Builds a class description from the ancestor's and the class's own properties.
// A property redeclared under an ancestor's name replaces it in place.
TClassInfo MakeClassInfo(std::string name, const TClassInfo* parent, std::vector<TPropInfo> own);

} // namespace run
