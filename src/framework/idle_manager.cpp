/*
 * Keeps idle handlers as items of a collection and calls them in order from the application's idle
 * event. IdleManager creates the single instance and hooks the event once, on first use.
 */
#include "framework/idle_manager.h"

#include "base/properties.h"

namespace run {

const TClassInfo& TIdleItem::StaticClass() {
  static const TClassInfo info = DeclareClass<TIdleItem, TCollectionItem>("TIdleItem", {});
  return info;
}

const TClassInfo& TIdleManager::StaticClass() {
  static const TClassInfo info = DeclareClass<TIdleManager, TCollection>("TIdleManager", {});
  return info;
}

TIdleManager::TIdleManager() : TCollection(TIdleItem::StaticClass()) {}

TIdleItem* TIdleManager::AddHandler(ui::TIdleEvent handler) {
  auto* item = static_cast<TIdleItem*>(Add());
  item->OnIdle = std::move(handler);
  return item;
}

void TIdleManager::DoIdle(ui::TApplication* sender, bool& done) {
  // A handler may remove items: the list is walked by index.
  for (int i = 0; i < Count(); ++i) {
    // The handler is copied before the call, so it stays alive even if it destroys its own item.
    const ui::TIdleEvent handler = static_cast<TIdleItem*>(Items(i))->OnIdle;
    if (handler) handler(sender, done);
  }
}

TIdleManager& IdleManager() {
  // The lambda runs once, during static initialisation, so the event is assigned a single time.
  static TIdleManager& manager = [] () -> TIdleManager& {
    static TIdleManager instance;
    ui::Application().OnIdle = [](ui::TApplication* sender, bool& done) { IdleManager().DoIdle(sender, done); };
    return instance;
  }();
  return manager;
}

} // namespace run
