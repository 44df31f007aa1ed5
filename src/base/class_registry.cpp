#include "base/class_registry.h"

#include <string>
#include <unordered_map>

#include "base/exception.h"
#include "base/format.h"
#include "base/text.h"

namespace run {

namespace {
std::unordered_map<std::string, const TClassInfo*>& Registry() {
  static std::unordered_map<std::string, const TClassInfo*> classes;
  return classes;
}
} // namespace

void RegisterClass(const TClassInfo& info) {
  for (const TClassInfo* c = &info; c; c = c->Parent) {
    auto [it, inserted] = Registry().emplace(UpperCase(c->Name), c);
    if (inserted) continue;
    if (it->second != c) throw Exception(Format("A class named %s already exists", c->Name));
    break;  // its ancestors are registered with it
  }
}

void RegisterClasses(std::initializer_list<const TClassInfo*> classes) {
  for (const TClassInfo* c : classes) RegisterClass(*c);
}

const TClassInfo* FindClass(std::string_view name) {
  auto it = Registry().find(UpperCase(name));
  return it == Registry().end() ? nullptr : it->second;
}

} // namespace run
