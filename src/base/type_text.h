// Value-to-text helpers of the property framework that work from type information
// (module LowUtils). A type is described by a property's TPropInfo: its kind and,
// for enumerations, Booleans and sets, the names of the values.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "base/class_info.h"
#include "base/string_list.h"

namespace run {

// Gives the display name of a value in place of its declared name.
using TNameProvider = std::function<std::string(int value)>;

// Not an enumeration: "EnumToString"; out of range: "EnumToString: "%d" is out of range".
std::string EnumToString(const TPropInfo& type, int value, const TNameProvider& names = {});
// The index in aliases when the name is there (without regard to case), otherwise the
// value of that name. Not an enumeration: "StringToEnum"; unknown:
// "StringToEnum: "%s" is not in Enum".
int StringToEnum(const TPropInfo& type, const std::string& name, const TStringList* aliases = nullptr);
// Member names (members 0 to 31) joined by ","; not a set: "SetToString".
std::string SetToString(const TPropInfo& type, std::uint32_t value, const TNameProvider& names = {});
// Fills the list with every value name in order (a set gives its members' names);
// neither: "EnumToStrings".
void EnumToStrings(const TPropInfo& type, TStringList& list);
// Fills the list with the names of the object's published properties of those kinds.
void ListPropNames(const TPersistent& object, std::initializer_list<TPropKind> kinds, TStringList& list);

} // namespace run
