/*
 * Builds one CD image from the master description. A hook adjusts the manager first, then the
 * chosen CD's overrides are applied, its files are expanded and selected, book cards are added and
 * every target is checked writable. Items are then converted by parallel workers into staged
 * outputs, the run config is written, all staging is committed, and a checksum list is written
 * beside the config. Child managers are found among the children or provided on first request.
 * Writes go through a staging chosen per thread: an item's own while a worker converts it, else
 * the whole build's, else the file itself.
 */
#include "run/builder/install_manager.h"

#include "base/config_io.h"
#include "base/exception.h"
#include "base/file_exists.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/properties.h"
#include "base/staged_files.h"
#include "datasrc/book_card.h"
#include "install/file_group.h"
#include "install/file_item.h"
#include "install/files_manager.h"
#include "install/libman_info_value.h"
#include "run/builder/cd_rom.h"
#include "run/builder/config_writer.h"
#include "run/builder/file_list.h"
#include "run/builder/ordered_jobs.h"
#include "run/builder/viewer.h"

namespace run {

// Execute calls it first and only then requires CDRom, so the hook may be what sets CDRom.
std::function<void(TInstallManager &)> OnAdjustInstaller;

namespace {
// The staging of the item a thread is writing, while it writes one.
thread_local TStagedFiles *ItemOutputs = nullptr;
} // namespace

const TClassInfo &TInstallManager::StaticClass() {
  static const TClassInfo info = DeclareClass<TInstallManager, TConvertFilter>(
      "TInstallManager", {
                             Property("SourcePrgPath", &TInstallManager::SourcePrgPath),
                             Property("DestPrgPath", &TInstallManager::DestPrgPath),
                             Property("CDRomPrgSubPath", &TInstallManager::CDRomPrgSubPath),
                             Property("ConfigFileName", &TInstallManager::ConfigFileName),
                         });
  return info;
}

// Takes the first child of type T, and otherwise falls back to ProvideObject with an empty name
// and T's class info.
template <class T> T &TInstallManager::Child() {
  for (TComponent *c : ComponentList())
    if (auto *child = dynamic_cast<T *>(c)) return *child;
  return static_cast<T &>(*ProvideObject("", T::StaticClass()));
}

TFileListManager &TInstallManager::FileListManager() { return Child<TFileListManager>(); }
TFilesManager &TInstallManager::FilesManager() { return Child<TFilesManager>(); }
TViewerManager &TInstallManager::ViewerManager() { return Child<TViewerManager>(); }
TCDRomManager &TInstallManager::CDRomManager() { return Child<TCDRomManager>(); }

// The set sorts and drops duplicates that differ only in case, so the vector is in CompareText
// order with the first spelling of each path.
std::vector<std::string> TInstallManager::ExpandFiles(const TStringList &lines) {
  TFileNames names;
  FileListManager().Append(lines.Lines, names);
  return {names.begin(), names.end()};
}

void TInstallManager::BeforeExecute() {
  // The checks look the managers up; they must not be created while the children
  // are being walked.
  FileListManager();
  FilesManager();
  ViewerManager();
  CDRomManager();
  // A copy of the child list is walked, so a check that adds or removes children does not disturb
  // the loop.
  const std::vector<TComponent *> children = ComponentList();
  for (TComponent *c : children)
    if (auto *item = dynamic_cast<TEItem *>(c)) item->CheckConsistence();
}

void TInstallManager::WriteBookCard(const TComponent &card, const std::string &path) const {
  // An unchanged card keeps its file and date, so a rebuild does not make the
  // users' cards look out of date.
  const std::string text = ObjectToString(&card);
  // A missing file and any difference in text both lead to a full rewrite.
  if (FileExists(path) && FileToString(path) == text) return;
  StringToFile(text, path);
}

// Writes one card file under SourcePrgPath for each instance of the CD, adds each as an install
// value to a new group in the files manager, and appends each entry to the CD's Files.
void TInstallManager::AddBookCards() {
  TRunCDRom &cd = *CDRom;
  TFilesManager &files = FilesManager();
  Step();
  auto *group = new TFileGroup(&files);
  group->Path = BookCardGroupPath;
  for (int index = 0; index < cd.Instances.Count(); ++index) {
    Step();
    std::string fileName;
    std::unique_ptr<TBookCard> card = cd.CreateBookCard(index, fileName);
    WriteBookCard(*card, SourcePrgPath + fileName);
    // Example: for "_Editpla.a07" the entry is "_Editpla.a07=OruMnger\Bookcard\_Editpla.a07".
    const std::string entry = Format("%s=OruMnger\\Bookcard\\%s", fileName, fileName);
    auto *value = new TLibmanInfoValue(group);
    value->Path = entry;
    value->IsInstall = true;
    cd.Files.Add(entry);
  }
  // A group that got values is moved to the front of the files manager's children; one that got
  // none is deleted, so no empty group remains.
  if (group->ComponentCount() > 0)
    group->SetComponentIndex(0);
  else
    delete group;
}

std::int64_t TInstallManager::WriteOutput(const std::string &path,
                                          const std::function<void(const std::string &)> &write) {
  // An item's staging is used before the build's. With neither, write goes straight to path, and
  // the size is read back from disk.
  if (TStagedFiles *outputs = ItemOutputs ? ItemOutputs : Outputs) return outputs->Write(path, write);
  write(path);
  return GetFileSizeByName(path);
}

void TInstallManager::ConvertItems(const std::vector<TFileItem *> &items, std::vector<TStagedFiles> &itemOutputs) {
  // Replaces any earlier contents with one fresh staging per item, indexed like items, so each
  // worker writes only into its own.
  itemOutputs = std::vector<TStagedFiles>(items.size());
  RunOrderedJobs(items.size(), Workers, [this] { Step(); }, [&](std::size_t index) {
    struct TItemOutputs {
      // The guard sets the thread-local pointer for one conversion and clears it even when
      // DoConvert throws, so a worker's next job never writes into a stale staging.
      explicit TItemOutputs(TStagedFiles &outputs) { ItemOutputs = &outputs; }
      ~TItemOutputs() { ItemOutputs = nullptr; }
    } staging(itemOutputs[index]);
    items[index]->DoConvert();
  });
}

void TInstallManager::Execute() {
  if (!OnAdjustInstaller) throw Exception("TInstallManager.Execute: Missing OnAdjustInstaller");
  OnAdjustInstaller(*this);
  if (!CDRom) throw Exception("TInstallManager.Execute: Missing CDRom");
  TRunCDRom &cd = *CDRom;
  TFilesManager &files = FilesManager();

  // CD values override the manager's only when they are not empty; PrgSubpath falls back to
  // CDRomPrgSubPath instead.
  files.PrgSubpath = cd.PrgSubPath.empty() ? CDRomPrgSubPath : cd.PrgSubPath;
  if (!cd.PrgPrefixPath.empty()) files.PrgPrefixPath = cd.PrgPrefixPath;
  if (!cd.DestPrgPath.empty()) DestPrgPath = cd.DestPrgPath;
  if (!cd.ConfigFileName.empty()) ConfigFileName = cd.ConfigFileName;
  CreateDirPath(DestPrgPath);

  // Selection reads Files before AddBookCards appends the card entries to it.
  files.SelectFiles(ExpandFiles(cd.Files));
  AddBookCards();
  // Before the medium is touched: every name must stay inside the image, and every
  // file that will be replaced must be writable.
  const std::vector<TFileItem *> items = files.FileItems();
  for (TFileItem *item : items)
    TStagedFiles::CheckWritable(item->GetItemPath(TItemPathKind::ImageFile));
  TStagedFiles::CheckWritable(ConfigFileName);

  for (int index = 0; index < cd.Instances.Count(); ++index)
    cd.RunData.Options |= cd.Instance(index).Viewer()->Options;
  files.RunData.Assign(cd.RunData);

  ShowText("Reading the source files");
  files.ReadSourceInfoAll();
  std::vector<TStagedFiles> itemOutputs;
  TStagedFiles outputs;
  Outputs = &outputs;
  struct TDone {
    TStagedFiles *&Outputs;
    // Clears Outputs whenever Execute is left, also by an exception, so WriteOutput never reaches
    // the stack staging after it is gone.
    ~TDone() { Outputs = nullptr; }
  } done{Outputs};
  ShowText("Writing the CD image");
  ConvertItems(items, itemOutputs);
  ViewerManager().FillViewers(cd, files.Viewers);

  ShowText(Format("Writing %s", ConfigFileName));
  WriteOutput(ConfigFileName, [&](const std::string &file) { WriteRunConfig(files, file); });
  // Each item staging commits in item order, and only after them the build's own, which holds the
  // config.
  for (TStagedFiles &item : itemOutputs)
    item.Commit();
  outputs.Commit();
  // The checksums of the whole image as it now stands, for a run to refuse a damaged file.
  const std::string configDir = ConfigFileName.substr(0, ConfigFileName.find_last_of("\\/") + 1);
  StringToFile(MediumHashList(DestPrgPath, configDir), configDir + MediumHashFileName);
}

} // namespace run
