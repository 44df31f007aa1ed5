#include "base/component.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"
#include "base/text.h"

namespace run {

const TClassInfo& TComponent::StaticClass() {
  static const TClassInfo info = DeclareClass<TComponent, TPersistent>("TComponent", {
      Property("Tag", &TComponent::Tag),
  });
  return info;
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Nothing is looked up by name in an owner that is going: its components need not
  // each take their name out of the index.
  FNameSlots.clear();
  FNamed = 0;
  // Owned components go last first, so each finds its owner's list intact.
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) FOwner->RemoveComponent(this);
}

namespace {
// Names are written as identifiers in object texts; anything else could not be read back.
bool IsValidIdent(const std::string& name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}
} // namespace

void TComponent::SetName(const std::string& name) {
  if (name == FName) return;
  if (!name.empty() && !IsValidIdent(name)) throw Exception(Format("%s is not a valid component name", name));
  const std::size_t hash = TextHash(name);
  if (FOwner && !name.empty() && FOwner->FNamed != 0) {
    const TComponent* other = FOwner->IndexFind(name, hash);
    if (other && other != this) throw Exception(Format("A component named %s already exists", name));
  }
  if (FOwner && !FName.empty()) FOwner->IndexErase(this);
  FName = name;
  FNameHash = hash;
  if (FOwner && !FName.empty()) FOwner->IndexInsert(this);
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int index) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  const int count = static_cast<int>(list.size());
  index = std::clamp(index, 0, count - 1);
  const int current = ComponentIndex();
  if (current == index) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + index, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty() || FNamed == 0) return nullptr;
  return IndexFind(name, TextHash(name));
}

TComponent* TComponent::IndexFind(std::string_view name, std::size_t hash) const {
  const std::size_t mask = FNameSlots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    TComponent* c = FNameSlots[i];
    if (!c || (c->FNameHash == hash && SameText(c->FName, name))) return c;
  }
}

void TComponent::IndexInsert(TComponent* component) {
  if (2 * (FNamed + 1) > FNameSlots.size()) {
    std::vector<TComponent*> old(std::max<std::size_t>(16, 2 * FNameSlots.size()), nullptr);
    old.swap(FNameSlots);
    FNamed = 0;
    for (TComponent* c : old)
      if (c) IndexInsert(c);
  }
  const std::size_t mask = FNameSlots.size() - 1;
  std::size_t i = component->FNameHash & mask;
  while (FNameSlots[i]) i = (i + 1) & mask;
  FNameSlots[i] = component;
  ++FNamed;
}

// Takes the component out and moves the entries of its probe run that follow back
// into the gap, so that every entry stays reachable from its home slot.
void TComponent::IndexErase(const TComponent* component) {
  if (FNamed == 0) return;
  const std::size_t mask = FNameSlots.size() - 1;
  std::size_t gap = component->FNameHash & mask;
  while (FNameSlots[gap] != component) {
    if (!FNameSlots[gap]) return;
    gap = (gap + 1) & mask;
  }
  for (std::size_t j = (gap + 1) & mask; FNameSlots[j]; j = (j + 1) & mask) {
    const std::size_t home = FNameSlots[j]->FNameHash & mask;
    // The entry at j stays when its home lies cyclically in (gap, j].
    const bool stays = gap <= j ? gap < home && home <= j : gap < home || home <= j;
    if (stays) continue;
    FNameSlots[gap] = FNameSlots[j];
    gap = j;
  }
  FNameSlots[gap] = nullptr;
  --FNamed;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  if (!component->FName.empty() && FindComponent(component->FName))
    throw Exception(Format("A component named %s already exists", component->FName));
  FComponents.push_back(component);
  component->FOwner = this;
  if (!component->FName.empty()) IndexInsert(component);
}

void TComponent::RemoveComponent(TComponent* component) {
  // Searched from the end: an owner destroys its components last first, so that
  // freeing many of them stays linear.
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
  if (it == FComponents.rend()) return;
  FComponents.erase(std::next(it).base());
  if (!component->FName.empty()) IndexErase(component);
  component->FOwner = nullptr;
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc) const {
  for (TComponent* c : FComponents)
    if (!c->FSubComponent) proc(c);
}

} // namespace run
