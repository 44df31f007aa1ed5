// The install manager: the conversion filter that writes one run configuration for
// a CD from a master description.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/string_list.h"
#include "run/builder/convert_filter.h"

namespace run {

class TStagedFiles;
class TCDRomManager;
class TFileListManager;
class TFileItem;
class TFilesManager;
class TRunCDRom;
class TViewerManager;

class TInstallManager : public TConvertFilter {
  RUN_CLASS(TInstallManager)
public:
  using TConvertFilter::TConvertFilter;

  std::string SourcePrgPath;   // the product's source files; source names are relative to it
  std::string DestPrgPath;     // the CD image being built
  std::string CDRomPrgSubPath; // the default program directory on the CD
  std::string ConfigFileName;  // the run configuration to write

  // Run-time: the CD the configuration is built for; the hook sets it.
  TRunCDRom *CDRom = nullptr;
  // Run-time: the medium's files being written while Execute runs; none otherwise.
  TStagedFiles *Outputs = nullptr;
  // Run-time: how many items' files Execute writes at once (0: one per processor).
  unsigned Workers = 0;

  // Writes a file of the medium through write (given the name to write to): staged
  // in Outputs during a build, straight to path otherwise. The size written.
  std::int64_t WriteOutput(const std::string &path, const std::function<void(const std::string &)> &write);

  // The managers of the master description: each the first child of its class,
  // an unnamed empty one created when there is none.
  TFileListManager &FileListManager();
  TFilesManager &FilesManager();
  TViewerManager &ViewerManager();
  TCDRomManager &CDRomManager();

  // The paths named by lines, "@" lists expanded: sorted, without duplicates.
  std::vector<std::string> ExpandFiles(const TStringList &lines);

  // Checks the whole master description.
  void BeforeExecute() override;
  // Builds the run configuration and the CD image of the CD the hook chooses. The
  // master description is changed on the way (items not on the CD are dropped), so
  // a second CD is built from a fresh copy of it.
  void Execute() override;

private:
  template <class T> T &Child();
  // Writes each instance's book card beside the sources and adds the card group.
  void AddBookCards();
  void WriteBookCard(const TComponent &card, const std::string &path) const;
  // Writes the medium's copy of every item, several at once, each item's files
  // staged in its own part of itemOutputs.
  void ConvertItems(const std::vector<TFileItem *> &items, std::vector<TStagedFiles> &itemOutputs);
};

// Chooses CDRom and may adjust the manager before a build.
extern std::function<void(TInstallManager &)> OnAdjustInstaller;

} // namespace run
