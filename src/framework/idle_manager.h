// Idle work of the framework: TIdleItem handlers in the process-wide TIdleManager,
// called in collection order whenever the application's idle event comes.
#pragma once

#include "base/collection.h"
#include "ui/application.h"

namespace run {

class TIdleItem : public TCollectionItem {
  RUN_CLASS(TIdleItem)
public:
  explicit TIdleItem(TCollection* collection) : TCollectionItem(collection) {}

  ui::TIdleEvent OnIdle;
};

class TIdleManager : public TCollection {
  RUN_CLASS(TIdleManager)
public:
  TIdleManager();

  // A new last item with the handler; destroying the item removes it.
  TIdleItem* AddHandler(ui::TIdleEvent handler);
  // Calls every item's handler in order with the sender and the done flag.
  void DoIdle(ui::TApplication* sender, bool& done);
};

// The process-wide manager, created on first use; from then on it is the
// application's idle event.
TIdleManager& IdleManager();

} // namespace run
