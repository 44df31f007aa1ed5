/*
 * Lists the names below BasicPath that match the masks in Extensions, relative to BasicPath, when
 * Active is switched on. FileList's lines are appended after all masks. Each setter of a scan
 * setting first deactivates, which empties both Result and Extensions, so settings must be made
 * before the masks are added. Scan walks the tree once per mask and hands each match to Found,
 * which either appends it or leaves the decision to OnFoundEntry.
 */
#include "base/scan_dir.h"

#include "base/properties.h"
#include "base/text.h"

namespace run {

const TClassInfo& TScanDir::StaticClass() {
  static const TClassInfo info = DeclareClass<TScanDir, TComponent>("TScanDir", {
      Property("BasicPath", &TScanDir::BasicPath, &TScanDir::SetBasicPath),
      ObjectProperty("Extensions", &TScanDir::Extensions),
      Property("IncludeSubdirs", &TScanDir::IncludeSubdirs, &TScanDir::SetIncludeSubdirs),
      Property("DirToResult", &TScanDir::DirToResult, &TScanDir::SetDirToResult),
      Property("FileToResult", &TScanDir::FileToResult, &TScanDir::SetFileToResult).WithDefault(1),
      ObjectProperty("FileList", &TScanDir::FileList),
  });
  return info;
}

void TScanDir::SetBasicPath(const std::string& value) {
  // The comparison ignores case: changing "C:\Data\" to "c:\data\" does nothing, and the stored
  // spelling stays as it was.
  if (SameText(value, FBasicPath)) return;
  Deactivate();
  FBasicPath = value;
}

void TScanDir::SetIncludeSubdirs(bool value) {
  if (value == FIncludeSubdirs) return;
  Deactivate();
  FIncludeSubdirs = value;
}

void TScanDir::SetDirToResult(bool value) {
  if (value == FDirToResult) return;
  Deactivate();
  FDirToResult = value;
}

void TScanDir::SetFileToResult(bool value) {
  if (value == FFileToResult) return;
  Deactivate();
  FFileToResult = value;
}

void TScanDir::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  if (!value) {
    FResult.clear();
    Extensions.Clear();
    return;
  }
  // A name that matches two masks lands in the result twice, because each mask gets its own walk.
  for (const std::string& mask : Extensions.Lines)
    if (!Scan("", mask)) return;  // stopped: the results so far stay, FileList is not added
  FResult.insert(FResult.end(), FileList.Lines.begin(), FileList.Lines.end());
}

bool TScanDir::Found(const platform::FindData& entry, const std::string& relativeName) {
  if (OnFoundEntry) return OnFoundEntry(entry, relativeName);
  FResult.push_back(relativeName);
  return true;
}

bool TScanDir::Scan(const std::string& relative, const std::string& mask) {
  for (const platform::FindData& entry : platform::FindEntries(FBasicPath + relative + mask)) {
    // The relative folder part is lower-cased along with the entry name.
    const std::string name = KeepCase ? relative + entry.Name : LowerCase(relative + entry.Name);
    const bool isDir = (entry.Attributes & platform::faDirectory) != 0;
    if (isDir && FDirToResult && !Found(entry, name + "\\")) return false;
    if (!isDir && FFileToResult && !Found(entry, name)) return false;
  }
  if (!FIncludeSubdirs) return true;
  // Every directory, dotted names included; links to directories are not followed,
  // so a link to a parent cannot make the scan endless.
  for (const platform::FindData& entry : platform::FindEntries(FBasicPath + relative + "*.*")) {
    if ((entry.Attributes & platform::faDirectory) == 0 || (entry.Attributes & platform::faReparsePoint) != 0) continue;
    if (!Scan(relative + entry.Name + "\\", mask)) return false;
  }
  return true;
}

} // namespace run
