// One file of an application: where the builder takes it from, where it lies on the
// medium, and where it belongs on the user's disk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/exception.h"
#include "base/shared_folder.h"
#include "base/stream.h"
#include "compress/packed_stream.h"
#include "install/item.h"
#include "install/setup_callback.h"

namespace run {

class TCopyQueue;
class TFilesManager;

enum TFileFlag {
  fg_SingleNotCompress,
  fg_GroupNotCompress,
  fg_GroupItemCompress,
  fg_GroupItemCompressToUserDisk,
  fg_GroupItemDeompressToUserDisk,
  fg_ErrorIfExists,
};
using TFileFlags = std::uint8_t; // bits of TFileFlag
const TEnumInfo &FileFlagEnum();

enum class TItemPathKind { SourceFile, ImageFile, InstallSource, TargetFile };

// An item whose place on the medium or on the disk cannot be trusted: a distribution
// name that is absolute or climbs out with "..", or a target folder nobody named.
class EUnsafePath : public Exception {
  using Exception::Exception;
};

class TFileItem : public TEItem {
  RUN_CLASS(TFileItem)
public:
  using TEItem::TEItem;

  std::string Path;         // a name, or a source name and a distribution name joined by "="
  std::string InstalTarget; // empty, "WinSystem", "BasicPrgPath" or a name of TargetPaths
  bool IsInstall = false;
  std::string Reason;          // why AdjustIsInstall decided as it did: "missing", "up to date", ...
  std::int32_t DestSize = 0; // bytes of the item's file on the medium
  TFileFlags Flags = 0;
  TFilesManager *FilesManagerLink = nullptr; // set on the detached group of an install

  bool HasFlag(TFileFlag flag) const { return (Flags >> flag) & 1u; }
  std::string SourceName() const;
  std::string DistributionName() const;
  // The item's file in one of its four places. The image file, the install source
  // and the target refuse (EUnsafePath) a distribution name that is absolute or
  // climbs out with "..".
  std::string GetItemPath(TItemPathKind kind) const;
  // The directory the target file goes into, by InstalTarget; a name that
  // TargetPaths does not hold is refused (EUnsafePath) rather than left to the
  // current directory.
  std::string TargetDirectory() const;
  // IsInstall of the item or of any item below it.
  bool NeedsInstall() const;
  TFilesManager *FilesManager() const;

  // The item's data from the medium, unpacked as it is read when it was stored
  // framed; reports progress through progress (which may be empty) with totals. A
  // download is bounded by what DestSize says and leaves the cache with the stream.
  std::unique_ptr<TVirtStream> OpenInstallSource(TSetupProgressTotals *totals, const TSetupProgressProc &progress) const;
  // The same data as the medium stores it (framed or not, not yet read), checked
  // against the medium's checksum when the list names it.
  std::unique_ptr<TStream> OpenStoredSource(TSetupProgressTotals *totals, const TSetupProgressProc &progress) const;
  // OpenInstallSource(totals, progress) reporting to the files manager's progress
  // window when there is one.
  std::unique_ptr<TVirtStream> OpenInstallSource() const;

  // raw read through the medium's checksum of source when the list names it.
  std::unique_ptr<TStream> Checked(std::unique_ptr<TStream> raw, const std::string &source) const;

  // Builder: makes the distribution copy and records DestSize.
  virtual void DoConvert();
  // Builder: writes image through write (given the name to write to), as the
  // running build stages the medium's files; the size written.
  std::int64_t WriteImageFile(const std::string &image, const std::function<void(const std::string &)> &write) const;
  // Builder: takes time stamp and version from the source file.
  virtual void ReadSourceInfo();
  // Installer: decides whether the item must be installed.
  virtual void AdjustIsInstall();
  // Sets IsInstall with the reason for the log and the dry run.
  void Decide(bool install, const char *reason) {
    IsInstall = install;
    Reason = reason;
  }
  // Installer: whether phase 1 registers the installed file.
  virtual bool Registers() const { return false; }
  // Installer: the item's work for phase 0 (copy), 1 (register) or 2 (prerequisites).
  virtual void DoUserInstall(int phase);
  // Installer: phase 0 with the copy queued on queue, which reports its progress and
  // then calls done; false (nothing done) where the item installs itself
  // (DoUserInstall(0)).
  virtual bool QueueInstall(TCopyQueue & /*queue*/, const std::function<void()> & /*done*/) { return false; }
};

// 'Prg\Run.exe' → 'Prg\Run.ex_' for the extensions exe, dll and bpl (case-sensitive).
std::string MaskExtension(const std::string &path);
// A local path: its second character is ":".
bool IsLocalPath(const std::string &path);
// A web location: begins with "http://" or "https://" in any case.
bool IsWebPath(const std::string &path);

} // namespace run
