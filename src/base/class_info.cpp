/*
 * Looks up enumeration values and properties by name with ASCII case ignored, and builds class
 * descriptions. MakeClassInfo copies the ancestor's properties, lets the class's own properties
 * replace same-named ones in place, and then fills PropertySlots. PropertySlots is an
 * open-addressing table that FindProperty probes linearly, starting from the TextHash of the name.
 * InheritsFrom walks the Parent chain up from the class itself.
 */
#include "base/class_info.h"

#include <bit>

#include "base/text.h"

namespace run {

int TEnumInfo::Ordinal(std::string_view name) const {
  // Values are mostly spelt as declared, and the names of one enumeration share
  // their first letters: the spelling as declared is looked for first, by length
  // and last letter before the bytes.
  for (std::size_t i = 0; i < Names.size(); ++i) {
    const std::string& n = Names[i];
    // An exact spelling wins over a case-insensitive match that sits earlier in Names.
    if (n.size() == name.size() && (n.empty() || n.back() == name.back()) && n == name) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], name)) return static_cast<int>(i);
  return -1;
}

const TEnumInfo& BooleanEnum() {
  static const TEnumInfo info{{"False", "True"}};
  return info;
}

bool TClassInfo::InheritsFrom(const TClassInfo& ancestor) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == &ancestor) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  // For a table built by MakeClassInfo, the slot count is a power of two, so the mask wraps each
  // probe, and fewer than half the slots are used, so an empty slot always ends the loop.
  const std::size_t mask = PropertySlots.size() - 1;
  for (std::size_t slot = TextHash(name) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = PropertySlots[slot];
    if (entry == 0) return nullptr;
    if (SameText(Properties[entry - 1].Name, name)) return &Properties[entry - 1];
  }
}

TClassInfo MakeClassInfo(std::string name, const TClassInfo* parent, std::vector<TPropInfo> own) {
  TClassInfo info;
  info.Name = std::move(name);
  info.Parent = parent;
  if (parent) {
    info.Properties = parent->Properties;
    info.IsComponent = parent->IsComponent;
    info.IsCollectionItem = parent->IsCollectionItem;
  }
  for (TPropInfo& p : own) {
    bool replaced = false;
    for (TPropInfo& inherited : info.Properties)
      if (SameText(inherited.Name, p.Name)) {
        inherited = std::move(p);
        replaced = true;
        break;
      }
    if (!replaced) info.Properties.push_back(std::move(p));
  }
  // For example, 3 properties give bit_ceil(7) = 8 slots, so at least 5 slots stay 0.
  info.PropertySlots.assign(std::bit_ceil(2 * info.Properties.size() + 1), 0);
  const std::size_t mask = info.PropertySlots.size() - 1;
  for (std::uint32_t i = 0; i < info.Properties.size(); ++i) {
    std::size_t slot = TextHash(info.Properties[i].Name) & mask;
    while (info.PropertySlots[slot] != 0) slot = (slot + 1) & mask;
    info.PropertySlots[slot] = i + 1;
  }
  return info;
}

} // namespace run
