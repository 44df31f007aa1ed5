// The directory scanner (module LowUtils): the names below a directory that match a
// list of masks, relative to that directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/component.h"
#include "base/string_list.h"
#include "platform/filesys.h"

namespace run {

class TScanDir : public TComponent {
  RUN_CLASS(TScanDir)
public:
  explicit TScanDir(TComponent* owner) : TComponent(owner) {}

  // Changing BasicPath (compared without regard to case), IncludeSubdirs,
  // DirToResult or FileToResult deactivates the scanner first.
  const std::string& BasicPath() const { return FBasicPath; }
  void SetBasicPath(const std::string& value);
  bool IncludeSubdirs() const { return FIncludeSubdirs; }
  void SetIncludeSubdirs(bool value);
  bool DirToResult() const { return FDirToResult; }
  void SetDirToResult(bool value);
  bool FileToResult() const { return FFileToResult; }
  void SetFileToResult(bool value);
  TStringList Extensions;  // masks, one a line ("*.*")
  TStringList FileList;    // names appended to the result after scanning

  // Activating scans; deactivating clears the result and the Extensions list.
  bool Active() const { return FActive; }
  void SetActive(bool value);
  // Names relative to BasicPath: directories end in "\".
  const std::vector<std::string>& Result() const { return FResult; }
  // Off: every result name is lower-cased.
  bool KeepCase = false;
  // When set, decides for every entry that would go to the result (the scanner then
  // adds nothing itself); false stops the whole scan quietly.
  std::function<bool(const platform::FindData& entry, const std::string& relativeName)> OnFoundEntry;

private:
  void Deactivate() { SetActive(false); }
  // False when the callback stopped the scan.
  bool Scan(const std::string& relative, const std::string& mask);
  bool Found(const platform::FindData& entry, const std::string& relativeName);

  std::string FBasicPath;
  bool FIncludeSubdirs = false;
  bool FDirToResult = false;
  bool FFileToResult = true;
  bool FActive = false;
  std::vector<std::string> FResult;
};

} // namespace run
