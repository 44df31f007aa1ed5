// The viewer programs of the master description, the applications (run data) each
// one shows, and the language variants (instances) of each application.
#pragma once

#include <cstdint>
#include <string>

#include "base/collection.h"
#include "install/item.h"
#include "run/run_config.h"

namespace run {

class TRunCDRom;
class TRunData;
class TRunViewer;

// One language variant of an application; its Id is unique in the whole master.
class TRunDataInstance : public TEItem {
  RUN_CLASS(TRunDataInstance)
public:
  using TEItem::TEItem;

  std::int32_t Id = 0;
  std::string LangsTxt; // stored only
  std::string Lang;     // overrides the viewer's on the book card when not empty
  std::string Langs;    // likewise
  std::string Path;     // stored only

  // The instance of id 5 is the course manager's own entry.
  static constexpr std::int32_t NotebookId = 5;
  bool IsNotebook() const { return Id == NotebookId; }

  // The owner, and the owner's owner.
  TRunData *RunData() const;
  TRunViewer *Viewer() const;
  // "%s_A%d": the application's short name and the id; the book card's Name and the
  // argument the viewer is started with.
  std::string DataName() const;
};

// An application; its component name is its short name.
class TRunData : public TEItem {
  RUN_CLASS(TRunData)
public:
  using TEItem::TEItem;
  std::string Descr; // the application's name shown to users
  std::string Path;  // the application's data path, the cards' MediumPath
};

class TRunViewer : public TEItem {
  RUN_CLASS(TRunViewer)
public:
  using TEItem::TEItem;
  std::string ProgId;      // the cards' Viewer
  std::string ExePath;     // relative to the shared folder
  TRunOptions Options = 0; // what the viewer needs on a CD's run
  std::string ShortDescr;  // the cards' ViewerName
  std::string LangsTxt;
  std::string Lang;
  std::string Langs;
};

class TViewerManager : public TEManager {
  RUN_CLASS(TViewerManager)
public:
  using TEManager::TEManager;

  // Ids of all instances must be unique: "Duplicitni Id (%d)".
  void CheckConsistence() override;
  // The first instance of that id, viewers, run data and instances searched in
  // order; or none.
  TRunDataInstance *FindInstance(std::int32_t id) const;
  // Adds a viewer item to viewers (a collection of TViewerItem) for each instance
  // of the CD but the notebook, in order.
  void FillViewers(const TRunCDRom &cd, TCollection &viewers) const;

private:
  template <class F> void ForEachInstance(F &&visit) const;
};

} // namespace run
