/*
 * Declares the stored properties of the viewer, application and instance classes, and walks the
 * three-level tree of viewer, run data and instance under the viewer manager. An instance finds
 * its application and viewer through its owners. One traversal serves both the uniqueness check of
 * ids and the lookup by id. FillViewers turns a CD's instances into the run configuration's viewer
 * items.
 */
#include "run/builder/viewer.h"

#include <set>

#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"
#include "run/builder/cd_rom.h"

namespace run {

// Each StaticClass builds its class info once, on first call, as a function-local static; the
// strings given to Property are the names the fields are declared under.
const TClassInfo &TRunDataInstance::StaticClass() {
  static const TClassInfo info =
      DeclareClass<TRunDataInstance, TEItem>("TRunDataInstance", {
                                                                     Property("Id", &TRunDataInstance::Id),
                                                                     Property("LangsTxt", &TRunDataInstance::LangsTxt),
                                                                     Property("Lang", &TRunDataInstance::Lang),
                                                                     Property("Langs", &TRunDataInstance::Langs),
                                                                     Property("Path", &TRunDataInstance::Path),
                                                                 });
  return info;
}

const TClassInfo &TRunData::StaticClass() {
  static const TClassInfo info = DeclareClass<TRunData, TEItem>("TRunData", {
                                                                                Property("Descr", &TRunData::Descr),
                                                                                Property("Path", &TRunData::Path),
                                                                            });
  return info;
}

const TClassInfo &TRunViewer::StaticClass() {
  static const TClassInfo info =
      DeclareClass<TRunViewer, TEItem>("TRunViewer", {
                                                         Property("ProgId", &TRunViewer::ProgId),
                                                         Property("ExePath", &TRunViewer::ExePath),
                                                         Property("Options", &TRunViewer::Options, RunOptionEnum(), 0),
                                                         Property("ShortDescr", &TRunViewer::ShortDescr),
                                                         Property("LangsTxt", &TRunViewer::LangsTxt),
                                                         Property("Lang", &TRunViewer::Lang),
                                                         Property("Langs", &TRunViewer::Langs),
                                                     });
  return info;
}

const TClassInfo &TViewerManager::StaticClass() {
  static const TClassInfo info = DeclareClass<TViewerManager, TEManager>("TViewerManager", {});
  return info;
}

TRunData *TRunDataInstance::RunData() const { return dynamic_cast<TRunData *>(Owner()); }

TRunViewer *TRunDataInstance::Viewer() const {
  // Null when the instance has no owner; an owner's owner that is not a TRunViewer also gives null
  // through the cast.
  return Owner() ? dynamic_cast<TRunViewer *>(Owner()->Owner()) : nullptr;
}

std::string TRunDataInstance::DataName() const {
  // An instance without a TRunData owner still gets a name, with an empty short name: Id 12 gives
  // "_A12", and under an application named X it gives "X_A12".
  return Format("%s_A%d", RunData() ? RunData()->Name() : std::string(), Id);
}

// Visits instances in component order and skips children of other classes at each level; a visit
// that returns true ends the whole walk at once.
template <class F> void TViewerManager::ForEachInstance(F &&visit) const {
  for (TComponent *v : ComponentList()) {
    if (!dynamic_cast<TRunViewer *>(v)) continue;
    for (TComponent *r : v->ComponentList()) {
      if (!dynamic_cast<TRunData *>(r)) continue;
      for (TComponent *i : r->ComponentList())
        if (auto *instance = dynamic_cast<TRunDataInstance *>(i))
          if (visit(*instance)) return;
    }
  }
}

void TViewerManager::CheckConsistence() {
  TEManager::CheckConsistence();
  std::set<std::int32_t> ids;
  ForEachInstance([&](const TRunDataInstance &instance) {
    // insert's second is false for an id seen before, so the second instance of a repeated id
    // raises; for example, ids 3, 7, 3 fail on the third.
    if (!ids.insert(instance.Id).second) throw Exception(Format("Duplicitni Id (%d)", instance.Id));
    return false;
  });
}

TRunDataInstance *TViewerManager::FindInstance(std::int32_t id) const {
  TRunDataInstance *found = nullptr;
  ForEachInstance([&](TRunDataInstance &instance) {
    // The walk stops at the first match, so with a duplicated id the earlier instance in walk
    // order is returned.
    if (instance.Id == id) found = &instance;
    return found != nullptr;
  });
  return found;
}

void TViewerManager::FillViewers(const TRunCDRom &cd, TCollection &viewers) const {
  // Instances are taken in the CD's order, not the manager's. Viewer() and RunData() are
  // dereferenced unchecked, so every CD instance other than the notebook needs both owners.
  for (int index = 0; index < cd.Instances.Count(); ++index) {
    const TRunDataInstance &instance = cd.Instance(index);
    if (instance.IsNotebook()) continue;
    auto *item = static_cast<TViewerItem *>(viewers.Add());
    item->Exe = instance.Viewer()->ExePath;
    item->DataName = instance.DataName();
    item->Descr = instance.RunData()->Descr;
  }
}

} // namespace run
