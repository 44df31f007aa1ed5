/*
 * Walks a live object's class description and turns each stored, non-empty property into a value
 * event. Sub-objects are flattened into dotted paths and collections become nested items.
 * WriteComponent drives a sink through BeginObject, the properties, EndProperties, each child's
 * block and EndObject, in that order. WriteProperties gives the order, published before custom.
 * WriteProperty decides for each kind what counts as empty or default and is left out.
 */
#include "base/object_writer.h"

#include <cmath>

#include "base/collection.h"

namespace run {

namespace {

// Declared ahead because WriteProperties calls it before its definition, and it calls
// WriteProperties back for sub-objects.
void WriteProperty(const TPersistent &instance, const TPropInfo &prop, const std::string &prefix,
                   const TPropertyEmitter &emit);

// Each item's properties are gathered with an empty prefix into its own entry; Index stays unset,
// so no item is given a position.
TValueNode CollectionValue(const TCollection &collection) {
  TValueNode value;
  value.Type = TValueType::vaCollection;
  value.Items.resize(collection.ItemList().size());
  for (std::size_t i = 0; i < value.Items.size(); ++i)
    WriteProperties(*collection.ItemList()[i], "", [&](const std::string &path, const TValueNode &v) {
      value.Items[i].Properties.push_back({path, v});
    });
  return value;
}

// Sets the value type from the float kind; currency goes into Int and leaves Float at zero.
void WriteFloat(TValueNode &value, TFloatKind kind, double f) {
  switch (kind) {
  case TFloatKind::Extended:
    value.Type = TValueType::vaExtended;
    break;
  case TFloatKind::Single:
    value.Type = TValueType::vaSingle;
    break;
  case TFloatKind::Date:
    value.Type = TValueType::vaDate;
    break;
  case TFloatKind::Currency:
    value.Type = TValueType::vaCurrency;
    // Rounds to the nearest ten-thousandth: 1.23456 gives llround(12345.6) = 12346.
    value.Int = std::llround(f * 10000.0);
    return;
  }
  value.Float = f;
}

// A member is added for each set bit from the lowest up: mask 0b101 gives Names[0] and Names[2],
// or the text "2" when the enumeration has only two names.
void WriteSet(TValueNode &value, const TEnumInfo &info, std::uint64_t mask) {
  value.Type = TValueType::vaSet;
  for (int bit = 0; bit < 64; ++bit)
    if (mask & (std::uint64_t{1} << bit))
      value.Set.push_back(static_cast<std::size_t>(bit) < info.Names.size() ? info.Names[static_cast<std::size_t>(bit)]
                                                                            : std::to_string(bit));
}

} // namespace

void WriteProperties(const TPersistent &instance, const std::string &prefix, const TPropertyEmitter &emit) {
  // Published properties first, then the custom ones a class streams for itself.
  for (const bool custom : {false, true})
    for (const TPropInfo &prop : instance.ClassType().Properties)
      if ((prop.Kind == TPropKind::Custom) == custom) WriteProperty(instance, prop, prefix, emit);
}

namespace {
void WriteProperty(const TPersistent &instance, const TPropInfo &prop, const std::string &prefix,
                   const TPropertyEmitter &emit) {
  // A property the class marks as not stored emits nothing, whatever its value.
  if (!prop.IsStored(instance)) return;
  const std::string path = prefix + prop.Name;
  TValueNode value;
  switch (prop.Kind) {
  case TPropKind::String:
    value.Str = prop.GetStr(instance);
    if (value.Str.empty()) return;
    value.Type = TValueType::vaString;
    break;
  case TPropKind::WideString:
    value.WStr = prop.GetWStr(instance);
    if (value.WStr.empty()) return;
    value.Type = TValueType::vaWString;
    break;
  case TPropKind::Integer:
  case TPropKind::Boolean:
  case TPropKind::Enumeration:
  case TPropKind::Set: {
    const std::int64_t ordinal = prop.GetOrd(instance);
    // An ordinal equal to the declared default is left out; without a default even zero is
    // written.
    if (prop.Default && *prop.Default == ordinal) return;
    if (prop.Kind == TPropKind::Integer) {
      value.Type = TValueType::vaInt64;
      value.Int = ordinal;
    } else if (prop.Kind == TPropKind::Boolean) {
      value.Type = ordinal ? TValueType::vaTrue : TValueType::vaFalse;
    } else if (prop.Kind == TPropKind::Set) {
      WriteSet(value, *prop.Enum, static_cast<std::uint64_t>(ordinal));
    } else if (ordinal >= 0 && static_cast<std::size_t>(ordinal) < prop.Enum->Names.size()) {
      value.Type = TValueType::vaIdent;
      value.Str = prop.Enum->Names[static_cast<std::size_t>(ordinal)];
    } else {
      return; // no name to write: the value cannot have been read from a stream either
    }
    break;
  }
  case TPropKind::Float: {
    const double f = prop.GetFloat(instance);
    // A zero float of any kind, including a currency or date of zero, is left out.
    if (f == 0) return;
    WriteFloat(value, prop.FloatKind, f);
    break;
  }
  case TPropKind::Object: {
    const TPersistent *object = prop.GetObj(instance);
    if (!object) return;
    if (const auto *collection = dynamic_cast<const TCollection *>(object)) {
      // An empty collection writes nothing, the same as a missing object.
      if (collection->Count() == 0) return;
      value = CollectionValue(*collection);
      break;
    }
    // A plain sub-object emits no value of its own: its properties appear as path plus dot, such
    // as Font.Size.
    WriteProperties(*object, path + ".", emit);
    return;
  }
  case TPropKind::Reference: {
    const auto *target = dynamic_cast<const TComponent *>(prop.GetObj(instance));
    // A reference is written by the target's name, so an unnamed or non-component target cannot be
    // written.
    if (!target || target->Name().empty()) return;
    value.Type = TValueType::vaIdent;
    value.Str = target->Name();
    break;
  }
  case TPropKind::Custom:
    if (!prop.WriteCustom(instance, value)) return;
    break;
  }
  emit(path, value);
}
} // namespace

void WriteComponent(TObjectSink &sink, const TComponent &component) {
  TObjectHeader header;
  header.ClassName = component.ClassName();
  header.Name = component.Name();
  sink.BeginObject(header);
  WriteProperties(component, "", [&](const std::string &path, const TValueNode &value) { sink.Property(path, value); });
  sink.EndProperties();
  // Children are written depth-first in GetChildren order, each inside the parent's block before
  // its EndObject.
  component.GetChildren([&](TComponent *child) { WriteComponent(sink, *child); });
  sink.EndObject();
}

} // namespace run
