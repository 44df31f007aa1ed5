// The nodes of the installer tree: items with a consistency check, and managers
// that own a homogeneous list of items.
#pragma once

#include "install/component_list.h"

namespace run {

class TInstallManager;
class TEManager;

class TEItem : public TComponentList {
  RUN_CLASS(TEItem)
public:
  using TComponentList::TComponentList;

  // Checks the owned items depth-first, children before their parent's own test;
  // the first failure raises its message.
  virtual void CheckConsistence();

  // The nearest install manager strictly above; none in a tree read from run.cfg.
  TInstallManager *InstallManager() const;
  // This item when it is a manager, else the nearest manager above; or none.
  TEManager *Manager() const;
};

class TEManager : public TEItem {
  RUN_CLASS(TEManager)
public:
  using TEItem::TEItem;
  int Count() const { return ComponentCount(); }
  TComponent *Items(int index) const { return Components(index); }
};

} // namespace run
