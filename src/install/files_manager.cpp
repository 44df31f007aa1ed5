#include "install/files_manager.h"

#include <algorithm>
#include <unordered_set>

#include "base/config_io.h"
#include "base/exception.h"
#include "base/file_exists.h"
#include "base/format.h"
#include "base/lang_string.h"
#include "base/properties.h"
#include "base/text.h"
#include "datasrc/book_card.h"
#include "datasrc/oru_net_envir.h"
#include "install/file_item.h"
#include "install/hooks.h"
#include "outline/object_outline.h"
#include "outline/sel_inst_node.h"
#include "platform/process.h"
#include "run/builder/file_list.h"
#include "run/builder/install_manager.h"

namespace run {

std::string RunConfigPath;

const TClassInfo &TFilesManager::StaticClass() {
  static const TClassInfo info = DeclareClass<TFilesManager, TEManager>(
      "TFilesManager", {
                           Property("PrgSubpath", &TFilesManager::PrgSubpath),
                           ObjectProperty("Viewers", &TFilesManager::Viewers),
                           ObjectProperty("RunData", &TFilesManager::RunData),
                           Property("PrgPrefixPath", &TFilesManager::PrgPrefixPath),
                           Property("Version", &TFilesManager::Version).NoDefault(),
                       });
  return info;
}

TFilesManager::TFilesManager(TComponent *owner) : TEManager(owner) {}

std::unique_ptr<TFilesManager> TFilesManager::CreateFromStream(TStream &stream, const std::string &location) {
  auto manager = std::make_unique<TFilesManager>(nullptr);
  ReadObject(stream, manager.get());
  manager->ComputeBasicPrgPath(location);
  return manager;
}

void TFilesManager::ComputeBasicPrgPath(const std::string &location) {
  if (!PrgPrefixPath.empty()) {
    BasicPrgPath = PrgPrefixPath + PrgSubpath;
    return;
  }
  const std::size_t cut = location.find_last_of("\\/");
  BasicPrgPath = (cut == std::string::npos ? location : location.substr(0, cut + 1)) + PrgSubpath;
}

std::string TFilesManager::TargetPath(const std::string &name) const {
  for (const std::string &line : TargetPaths.Lines) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(line.substr(0, eq), name)) return line.substr(eq + 1);
  }
  return {};
}

void TFilesManager::SetTargetPath(const std::string &name, const std::string &value) {
  for (std::string &line : TargetPaths.Lines) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(line.substr(0, eq), name)) {
      line = name + "=" + value;
      return;
    }
  }
  TargetPaths.Add(name + "=" + value);
}

std::vector<TFileItem *> TFilesManager::FileItems() const {
  std::vector<TFileItem *> items;
  for (TComponent *c : ComponentList())
    if (auto *item = dynamic_cast<TFileItem *>(c)) items.push_back(item);
  return items;
}

void TFilesManager::ResolveAskedPath() {
  const std::string &name = RunData.AskPathName;
  if (name.empty()) return;
  std::string answer;
  const std::string card = Format("%sOruMnger\\bookcard\\_Editpla.%s", SharedDirectory(), name);
  if (FileExists(card)) answer = TBookCard::FromFile(card)->MediumId;
  if (answer.empty() && OnAskPathName) answer = OnAskPathName(RunData.AskPathNameDescr).value_or("");
  if (!answer.empty()) SetTargetPath(name, answer);
}

TObjectOutline *TFilesManager::FindOutline(const std::string &name) const {
  for (TComponent *c : ComponentList())
    if (auto *outline = dynamic_cast<TObjectOutline *>(c); outline && (name == "#First#" || SameText(c->Name(), name)))
      return outline;
  return nullptr;
}

void TFilesManager::ApplyComponentChoice() {
  // The tree goes whatever the dialog's outcome, a cancel included.
  const std::unique_ptr<TObjectOutline> tree(FindOutline("#First#"));
  if (!tree) return;
  TStringList chosen;
  if (OnSelectComponents) OnSelectComponents(*tree, chosen);
  chosen.Add(BookCardGroupPath);
  std::unordered_set<std::string> kept;
  for (const std::string &line : chosen.Lines)
    kept.insert(UpperCase(line));
  const std::vector<TFileItem *> items = FileItems();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (!kept.count(UpperCase((*it)->Path))) delete *it;
}

std::int64_t TFilesManager::PrepareInstall(ISetupCallBack *window) {
  Window = window;
  InstallationLanguage() = RunData.InstallLang;
  ResolveAskedPath();
  ApplyComponentChoice();
  CopyNetEnvironment(RunConfigPath);
  for (TFileItem *item : FileItems())
    item->AdjustIsInstall();
  std::int64_t total = 0;
  for (TFileItem *item : FileItems())
    if (item->NeedsInstall()) total += item->DestSize;
  return total;
}

void TFilesManager::RunInstall(ISetupCallBack *window) {
  Window = window;
  for (TFileItem *item : FileItems())
    if (item->NeedsInstall()) item->DoUserInstall(0);
  if (window)
    if (TSetupProgressProc progress = window->GetProgressProc()) progress(-2, -2, window->GetProgressTotals());
  for (TFileItem *item : FileItems())
    if (item->NeedsInstall()) item->DoUserInstall(1);
  for (TFileItem *item : FileItems())
    item->DoUserInstall(2);
  if (RestartNeeded) {
    if (window) window->DirectXRestartNotice(StartDescr);
  } else if (!StartCommand.empty()) {
    platform::ProcessStart(SharedDirectory() + StartCommand);
  }
}

TFileItem *TFilesManager::FindItem(const std::string &path) const {
  for (TFileItem *item : FileItems()) {
    if (SameText(item->Path, path)) return item;
    for (TComponent *c : item->ComponentList())
      if (auto *child = dynamic_cast<TFileItem *>(c); child && SameText(child->Path, path)) return child;
  }
  return nullptr;
}

void TFilesManager::CheckList(const std::vector<std::string> &list) const {
  for (const std::string &line : list)
    if (!FindItem(line)) throw Exception(Format("TFilesManager.CheckList: Item \"%s\" does not exist", line));
}

void TFilesManager::CheckConsistence() {
  TEManager::CheckConsistence();
  TObjectOutline *tree = FindOutline("#First#");
  if (!tree) return;
  TFileNames named;
  tree->ForEach([&](TOutlineNode *node) {
    if (auto *component = dynamic_cast<TSelInstNode *>(node))
      named.insert(component->FileList.Lines.begin(), component->FileList.Lines.end());
    return fe_Continue;
  });
  TInstallManager *builder = InstallManager();
  (builder ? builder->FilesManager() : *this).CheckList(std::vector<std::string>(named.begin(), named.end()));
}

void TFilesManager::SelectFiles(const std::vector<std::string> &list) {
  for (const std::string &line : list)
    if (TFileItem *item = FindItem(line)) item->IsInstall = true;
  const std::vector<TFileItem *> items = FileItems();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TFileItem *item = *it;
    if (!item->NeedsInstall()) {
      delete item;
      continue;
    }
    for (TComponent *c : item->ComponentList())
      if (auto *child = dynamic_cast<TFileItem *>(c)) child->IsInstall = true;
  }
}

void TFilesManager::ReadSourceInfoAll() {
  TInstallManager *builder = InstallManager();
  for (TFileItem *item : FileItems()) {
    if (builder) builder->Step();
    item->ReadSourceInfo();
  }
}

void TFilesManager::ConvertAll() {
  TInstallManager *builder = InstallManager();
  for (TFileItem *item : FileItems()) {
    if (builder) builder->Step();
    item->DoConvert();
  }
}

} // namespace run
