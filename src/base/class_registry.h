// The registered class list: streamable classes known by name (ASCII case ignored).
#pragma once

#include <initializer_list>
#include <string_view>

#include "base/class_info.h"

namespace run {

// Registers a class and each of its ancestors not yet registered. A different class
// of the same name: "A class named %s already exists".
void RegisterClass(const TClassInfo& info);
void RegisterClasses(std::initializer_list<const TClassInfo*> classes);
// nullptr when no class of that name is registered.
const TClassInfo* FindClass(std::string_view name);

} // namespace run
