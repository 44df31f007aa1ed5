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
  if (FOwner && !name.empty()) {
    const TComponent* other = FOwner->FindComponent(name);
    if (other && other != this) throw Exception(Format("A component named %s already exists", name));
  }
  if (FOwner && !FName.empty()) FOwner->FNameIndex.erase(FName);
  FName = name;
  if (FOwner && !FName.empty()) FOwner->FNameIndex.emplace(FName, this);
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
  if (name.empty()) return nullptr;
  const auto it = FNameIndex.find(name);
  return it == FNameIndex.end() ? nullptr : it->second;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  if (!component->FName.empty() && FindComponent(component->FName))
    throw Exception(Format("A component named %s already exists", component->FName));
  FComponents.push_back(component);
  component->FOwner = this;
  if (!component->FName.empty()) FNameIndex.emplace(component->FName, component);
}

void TComponent::RemoveComponent(TComponent* component) {
  // Searched from the end: an owner destroys its components last first, so that
  // freeing many of them stays linear.
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
  if (it == FComponents.rend()) return;
  FComponents.erase(std::next(it).base());
  if (!component->FName.empty()) FNameIndex.erase(component->FName);
  component->FOwner = nullptr;
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc) const {
  for (TComponent* c : FComponents)
    if (!c->FSubComponent) proc(c);
}

} // namespace run
