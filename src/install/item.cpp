/*
 * Registers the two base classes of the installer tree and walks that tree: consistency checks
 * recurse through the TEItem children, and owner chains are climbed to find the nearest install
 * manager or manager.
 */
#include "install/item.h"

#include "base/properties.h"
#include "run/builder/install_manager.h"

namespace run {

const TClassInfo &TEItem::StaticClass() {
  static const TClassInfo info = DeclareClass<TEItem, TComponentList>("TEItem", {});
  return info;
}

const TClassInfo &TEManager::StaticClass() {
  static const TClassInfo info = DeclareClass<TEManager, TEItem>("TEManager", {});
  return info;
}

void TEItem::CheckConsistence() {
  // Components that are not TEItems are skipped; each child checks its own subtree before
  // returning.
  for (TComponent *c : ComponentList())
    if (auto *item = dynamic_cast<TEItem *>(c)) item->CheckConsistence();
}

TInstallManager *TEItem::InstallManager() const {
  // The climb starts at the owner, so the item itself is never returned.
  for (TComponent *c = Owner(); c; c = c->Owner())
    if (auto *manager = dynamic_cast<TInstallManager *>(c)) return manager;
  return nullptr;
}

TEManager *TEItem::Manager() const {
  // The climb starts at this, so a manager returns itself.
  for (const TComponent *c = this; c; c = c->Owner())
    if (auto *manager = dynamic_cast<const TEManager *>(c)) return const_cast<TEManager *>(manager);
  return nullptr;
}

} // namespace run
