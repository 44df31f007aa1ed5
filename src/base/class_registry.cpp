#include "base/class_registry.h"

#include <string_view>
#include <unordered_map>

#include "base/exception.h"
#include "base/format.h"
#include "base/text.h"

namespace run {

namespace {
// Keyed by the classes' own names (their descriptions live as long as the program),
// hashed and compared without regard to ASCII case, so that a lookup copies nothing.
struct TNameHash {
  std::size_t operator()(std::string_view name) const { return TextHash(name); }
};
struct TNameEqual {
  bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};
using TRegistry = std::unordered_map<std::string_view, const TClassInfo*, TNameHash, TNameEqual>;

TRegistry& Registry() {
  static TRegistry classes;
  return classes;
}
} // namespace

void RegisterClass(const TClassInfo& info) {
  for (const TClassInfo* c = &info; c; c = c->Parent) {
    auto [it, inserted] = Registry().emplace(c->Name, c);
    if (inserted) continue;
    if (it->second != c) throw Exception(Format("A class named %s already exists", c->Name));
    break;  // its ancestors are registered with it
  }
}

void RegisterClasses(std::initializer_list<const TClassInfo*> classes) {
  for (const TClassInfo* c : classes) RegisterClass(*c);
}

const TClassInfo* FindClass(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

} // namespace run
