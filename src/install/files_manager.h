// The root of a run configuration: the application's file items, its viewers and
// run data; prepares and runs the install pass and starts the application.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/collection.h"
#include "base/stream.h"
#include "base/string_list.h"
#include "install/item.h"
#include "install/medium_hashes.h"
#include "install/setup_callback.h"
#include "run/run_config.h"

namespace run {

class TFileItem;
class TObjectOutline;

class TFilesManager : public TEManager {
  RUN_CLASS(TFilesManager)
public:
  explicit TFilesManager(TComponent *owner);

  std::string PrgSubpath;
  std::string PrgPrefixPath;
  TCollection Viewers{TViewerItem::StaticClass()};
  TFilesManagerRunData RunData;
  std::int32_t Version = 1;

  // Run-time state.
  std::string BasicPrgPath;         // where install sources are read from
  ISetupCallBack *Window = nullptr; // the progress window during RunInstall
  bool RestartNeeded = false;
  TStringList TargetPaths;  // "name=value" lines
  std::string StartCommand; // relative to the shared folder
  std::string StartDescr;
  // Preparation only: PrepareInstall writes nothing, and RunInstall is not called;
  // DryRunPlan says what a real run would do.
  bool DryRun = false;
  // The medium's checksums ("run.sha256" beside the configuration); empty without a list.
  TMediumHashes MediumHashes;

  // A manager read from the single object of stream, with BasicPrgPath computed
  // from the configuration's location.
  static std::unique_ptr<TFilesManager> CreateFromStream(TStream &stream, const std::string &location);
  void ComputeBasicPrgPath(const std::string &location);

  // The value stored under name in TargetPaths (case ignored), or empty.
  std::string TargetPath(const std::string &name) const;
  void SetTargetPath(const std::string &name, const std::string &value);

  // Asks where the destination is, applies the component choice, copies the network
  // environment and lets every item decide; the bytes to copy.
  std::int64_t PrepareInstall(ISetupCallBack *window);
  // The three phases, then the start of the application or the restart notice.
  void RunInstall(ISetupCallBack *window);
  // After PrepareInstall: one line per file to copy ("copy SOURCE -> TARGET, N
  // bytes (why)"), per server to register, the command to start, and the total.
  std::string DryRunPlan() const;

  // The first file item whose Path is path (case ignored), or at the same item the
  // first of its direct children that matches.
  TFileItem *FindItem(const std::string &path) const;
  // "TFilesManager.CheckList: Item "%s" does not exist" for the first missing line.
  void CheckList(const std::vector<std::string> &list) const;
  // The selection tree named name ("#First#": the first one), or none.
  TObjectOutline *FindOutline(const std::string &name) const;
  // Builder: the children's checks, then every path that a component of the
  // selection tree names must be an item.
  void CheckConsistence() override;
  // Builder: marks the listed items, drops the others (a needed group whole).
  void SelectFiles(const std::vector<std::string> &list);
  void ReadSourceInfoAll();
  void ConvertAll();
  // Every file item of the configuration, in order.
  std::vector<TFileItem *> FileItems() const;

private:
  void ResolveAskedPath();
  void ApplyComponentChoice();
  void LoadMediumHashes();
};

// The path of the current run configuration, kept process-wide by the run driver.
extern std::string RunConfigPath;

// The name of the book-card group, which every component choice keeps.
inline constexpr const char *BookCardGroupPath = "OruMnger\\Bookcard\\bookcard.grp";

} // namespace run
