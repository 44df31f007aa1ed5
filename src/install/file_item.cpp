/*
 * Gives a file item its paths, its medium data and its builder output. GetItemPath joins the
 * item's source or distribution name to a directory taken from the install manager, the files
 * manager or InstalTarget, and refuses distribution names that could leave that directory. The
 * medium data is opened as a local file (with progress and an optional checksum check) or as a
 * cached download, then unpacked when framed. AdjustIsInstall, DoUserInstall and NeedsInstall pass
 * through the child file items, while FilesManager climbs the owners.
 */
#include "install/file_item.h"

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/progress_stream.h"
#include "base/properties.h"
#include "base/text.h"
#include "compress/packed_stream.h"
#include "datasrc/file_src.h"
#include "datasrc/url_load.h"
#include "install/files_manager.h"
#include "platform/paths.h"
#include "run/builder/install_manager.h"

namespace run {

const TEnumInfo &FileFlagEnum() {
  // The names follow the order of TFileFlag, since Flags stores each flag as the bit at its enum
  // value.
  static const TEnumInfo info{{"fg_SingleNotCompress", "fg_GroupNotCompress", "fg_GroupItemCompress",
                               "fg_GroupItemCompressToUserDisk", "fg_GroupItemDeompressToUserDisk",
                               "fg_ErrorIfExists"}};
  return info;
}

const TClassInfo &TFileItem::StaticClass() {
  static const TClassInfo info =
      DeclareClass<TFileItem, TEItem>("TFileItem", {
                                                       Property("Path", &TFileItem::Path),
                                                       Property("InstalTarget", &TFileItem::InstalTarget),
                                                       Property("DestSize", &TFileItem::DestSize),
                                                       Property("Flags", &TFileItem::Flags, FileFlagEnum(), 0),
                                                   });
  return info;
}

// Example: "Prg\Run.exe" has ext "exe", "#exe#" is found in the list, and ext[2] becomes '_',
// giving "Prg\Run.ex_". With no dot in the file name, rfind may land on a dot in a directory
// ("a.b\file"); that ext is not in the list, so the path is returned unchanged.
std::string MaskExtension(const std::string &path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return path;
  std::string ext = path.substr(dot + 1);
  // The size check keeps ext[2] in range; only exactly "exe", "dll" or "bpl" match, so case counts
  // ("EXE" is kept).
  if (ext.size() < 3 || std::string("#exe#dll#bpl#").find("#" + ext + "#") == std::string::npos) return path;
  ext[2] = '_';
  return path.substr(0, dot) + "." + ext;
}

// This still holds for install sources after their backslashes become '/', since only the drive
// colon is checked.
bool IsLocalPath(const std::string &path) { return path.size() >= 2 && path[1] == ':'; }

bool IsWebPath(const std::string &path) { return GetSourceKind(path) == sk_Url; }

std::string TFileItem::SourceName() const {
  // The first '=' splits the name: "a.txt=b.txt" gives "a.txt" here and "b.txt" in
  // DistributionName; without '=', both return the whole Path.
  const std::size_t eq = Path.find('=');
  return eq == std::string::npos ? Path : Path.substr(0, eq);
}

std::string TFileItem::DistributionName() const {
  const std::size_t eq = Path.find('=');
  return eq == std::string::npos ? Path : Path.substr(eq + 1);
}

namespace {
std::string ItemName(const TFileItem &item) { return item.Name().empty() ? item.Path : item.Name(); }

// The item's distribution name, which must stay inside the directory it is joined to.
std::string SafeDistributionName(const TFileItem &item) {
  std::string name = item.DistributionName();
  // An empty name, a leading separator or any colon (a drive) is refused before the segments are
  // checked.
  bool safe = !name.empty() && name[0] != '\\' && name[0] != '/' && name.find(':') == std::string::npos;
  std::size_t start = 0;
  // The loop runs to at == size so the last segment is checked too. Only a segment that is exactly
  // ".." is refused: "sub\..\x" fails, while "a..b" passes.
  for (std::size_t at = 0; safe && at <= name.size(); ++at)
    if (at == name.size() || name[at] == '\\' || name[at] == '/') {
      safe = name.compare(start, at - start, "..") != 0;
      start = at + 1;
    }
  if (!safe)
    throw EUnsafePath(Format("TFileItem.GetItemPath: Unsafe path \"%s\" in item \"%s\"", name, ItemName(item)));
  return name;
}
} // namespace

std::string TFileItem::TargetDirectory() const {
  // An empty InstalTarget uses the shared directory.
  if (InstalTarget.empty()) return SharedDirectory();
  if (SameText(InstalTarget, "WinSystem")) return IncludeTrailingBackslash(platform::SystemDirectory());
  TFilesManager *manager = FilesManager();
  // Unlike a named target, "BasicPrgPath" without a files manager yields an empty directory rather
  // than an error.
  if (SameText(InstalTarget, "BasicPrgPath")) return manager ? manager->BasicPrgPath : std::string();
  const std::string directory = manager ? manager->TargetPath(InstalTarget) : std::string();
  if (directory.empty())
    throw EUnsafePath(
        Format("TFileItem.GetItemPath: Unknown target folder \"%s\" in item \"%s\"", InstalTarget, ItemName(*this)));
  return directory;
}

std::string TFileItem::GetItemPath(TItemPathKind kind) const {
  switch (kind) {
  // The source file is not passed through SafeDistributionName: only the three paths built from
  // the distribution name are checked.
  case TItemPathKind::SourceFile: {
    TInstallManager *manager = InstallManager();
    return (manager ? manager->SourcePrgPath : std::string()) + SourceName();
  }
  case TItemPathKind::ImageFile: {
    const std::string name = SafeDistributionName(*this);
    TInstallManager *manager = InstallManager();
    return MaskExtension((manager ? manager->DestPrgPath : std::string()) + name);
  }
  case TItemPathKind::InstallSource: {
    const std::string name = SafeDistributionName(*this);
    TFilesManager *manager = FilesManager();
    std::string path = MaskExtension((manager ? manager->BasicPrgPath : std::string()) + name);
    for (char &c : path)
      if (c == '\\') c = '/';
    return path;
  }
  case TItemPathKind::TargetFile: {
    const std::string name = SafeDistributionName(*this);
    return TargetDirectory() + name;
  }
  }
  return {};
}

bool TFileItem::NeedsInstall() const {
  if (IsInstall) return true;
  for (TComponent *c : ComponentList())
    if (auto *item = dynamic_cast<TFileItem *>(c); item && item->NeedsInstall()) return true;
  return false;
}

TFilesManager *TFileItem::FilesManager() const {
  // The lookup order is an explicit link (the detached group of an install), then an owning file
  // item, asked in turn, then an owning files manager, then the item's Manager().
  if (FilesManagerLink) return FilesManagerLink;
  if (auto *item = dynamic_cast<TFileItem *>(Owner())) return item->FilesManager();
  if (auto *manager = dynamic_cast<TFilesManager *>(Owner())) return manager;
  return dynamic_cast<TFilesManager *>(Manager());
}

std::unique_ptr<TStream> TFileItem::Checked(std::unique_ptr<TStream> raw, const std::string &source) const {
  TFilesManager *manager = FilesManager();
  // With no manager, an empty list or no entry for this source, the raw stream is returned as is.
  if (!manager || manager->MediumHashes.empty()) return raw;
  const auto entry = manager->MediumHashes.find(MediumHashKey(source));
  if (entry == manager->MediumHashes.end()) return raw;
  return std::make_unique<THashCheckStream>(std::move(raw), source, entry->second);
}

std::unique_ptr<TStream> TFileItem::OpenStoredSource(TSetupProgressTotals *totals,
                                                     const TSetupProgressProc &progress) const {
  // (-1, -1) is reported before the source is opened.
  if (progress) progress(-1, -1, totals);
  const std::string source = GetItemPath(TItemPathKind::InstallSource);
  TProgressHandler handler;
  if (progress)
    handler = [progress, totals](std::int32_t position, std::int32_t size, std::int32_t) {
      progress(position, size, totals);
    };
  if (IsLocalPath(source)) {
    auto stream = Checked(std::make_unique<TProgressStream>(source, 0, handler), source);
    // The full DestSize is reported as soon as the local stream has been made.
    if (progress) progress(DestSize, DestSize, totals);
    return stream;
  }
  // A download is bounded by DestSize.
  if (IsWebPath(source)) return Checked(UrlOpenCachedFile(source, 0, handler, DestSize), source);
  throw Exception(
      Format("TFileItem.OpenInstallSource: Cannot open \"%s\": neither a local path nor a web location", source));
}

std::unique_ptr<TVirtStream> TFileItem::OpenInstallSource(TSetupProgressTotals *totals,
                                                      const TSetupProgressProc &progress) const {
  return OpenPacked(OpenStoredSource(totals, progress));
}

std::unique_ptr<TVirtStream> TFileItem::OpenInstallSource() const {
  TFilesManager *manager = FilesManager();
  ISetupCallBack *window = manager ? manager->Window : nullptr;
  // Without a window, nothing reports progress.
  if (!window) return OpenInstallSource(nullptr, {});
  return OpenInstallSource(window->GetProgressTotals(), window->GetProgressProc());
}

void TFileItem::DoConvert() {
  const std::string image = GetItemPath(TItemPathKind::ImageFile);
  CreateDirPath(image.substr(0, image.rfind('\\') + 1));
  const std::string source = GetItemPath(TItemPathKind::SourceFile);
  // WriteImageFile returns 64 bits, but DestSize keeps 32.
  DestSize = static_cast<std::int32_t>(WriteImageFile(image, [&](const std::string &file) {
    if (HasFlag(fg_SingleNotCompress))
      CopyFileByStream(source, file);
    else
      PackFile(source, file);
  }));
}

std::int64_t TFileItem::WriteImageFile(const std::string &image,
                                       const std::function<void(const std::string &)> &write) const {
  // During a build, the build's WriteOutput does the writing and gives the size; otherwise image
  // is written directly and its size is read back from the disk.
  if (TInstallManager *builder = InstallManager()) return builder->WriteOutput(image, write);
  write(image);
  return GetFileSizeByName(image);
}

// Items that carry source information override this; the base item has none and fails.
void TFileItem::ReadSourceInfo() { throw Exception("Abstract error"); }

void TFileItem::AdjustIsInstall() {
  for (TComponent *c : ComponentList())
    if (auto *item = dynamic_cast<TFileItem *>(c)) item->AdjustIsInstall();
}

void TFileItem::DoUserInstall(int phase) {
  // Each phase goes to every child file item in component order, so a child that throws stops the
  // ones after it.
  for (TComponent *c : ComponentList())
    if (auto *item = dynamic_cast<TFileItem *>(c)) item->DoUserInstall(phase);
}

} // namespace run
