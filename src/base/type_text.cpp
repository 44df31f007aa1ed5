/*
 * Converts enumeration, Boolean and set values to and from their names, using the Enum table of a
 * TPropInfo, and lists value or property names into a TStringList. An optional name provider
 * replaces the declared names when text is written. Aliases are consulted before the declared
 * names when text is read.
 */
#include "base/type_text.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "base/persistent.h"

namespace run {

namespace {
bool IsEnumeration(const TPropInfo& type) {
  return (type.Kind == TPropKind::Enumeration || type.Kind == TPropKind::Boolean) && type.Enum;
}
} // namespace

std::string EnumToString(const TPropInfo& type, int value, const TNameProvider& names) {
  if (!IsEnumeration(type)) throw Exception("EnumToString");
  // The range is checked against the declared names even when a name provider supplies the text.
  if (value < 0 || value >= static_cast<int>(type.Enum->Names.size()))
    throw Exception(Format("EnumToString: \"%d\" is out of range", value));
  return names ? names(value) : type.Enum->Names[static_cast<std::size_t>(value)];
}

int StringToEnum(const TPropInfo& type, const std::string& name, const TStringList* aliases) {
  if (!IsEnumeration(type)) throw Exception("StringToEnum");
  if (aliases) {
    // A name's position in the aliases list is returned as the value itself.
    if (const int index = aliases->IndexOf(name); index >= 0) return index;
  }
  const int ordinal = type.Enum->Ordinal(name);
  if (ordinal < 0) throw Exception(Format("StringToEnum: \"%s\" is not in Enum", name));
  return ordinal;
}

std::string SetToString(const TPropInfo& type, std::uint32_t value, const TNameProvider& names) {
  if (type.Kind != TPropKind::Set || !type.Enum) throw Exception("SetToString");
  std::string text;
  for (int member = 0; member < 32; ++member) {
    if ((value >> member & 1) == 0) continue;
    const bool declared = member < static_cast<int>(type.Enum->Names.size());
    if (!names && !declared) continue;  // no name to give
    // For value 5 (bits 0 and 2) and names A, B, C, the result is "A,C".
    text += (text.empty() ? "" : ",") + (names ? names(member) : type.Enum->Names[static_cast<std::size_t>(member)]);
  }
  return text;
}

void EnumToStrings(const TPropInfo& type, TStringList& list) {
  if (!type.Enum || (type.Kind != TPropKind::Set && !IsEnumeration(type))) throw Exception("EnumToStrings");
  list.Lines = type.Enum->Names;
}

void ListPropNames(const TPersistent& object, std::initializer_list<TPropKind> kinds, TStringList& list) {
  list.Clear();
  // Properties are listed in the class's order. An empty kinds list gives an empty list.
  for (const TPropInfo& property : object.ClassType().Properties)
    if (std::find(kinds.begin(), kinds.end(), property.Kind) != kinds.end()) list.Add(property.Name);
}

} // namespace run
