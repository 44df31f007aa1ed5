#include "run/builder/file_list.h"

#include <algorithm>

#include "base/config_io.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"
#include "install/files_manager.h"
#include "run/builder/install_manager.h"

namespace run {

const TClassInfo &TFileList::StaticClass() {
  static const TClassInfo info =
      DeclareClass<TFileList, TEItem>("TFileList", {
                                                       ObjectProperty("Files", &TFileList::Files),
                                                   });
  return info;
}

const TClassInfo &TFileListManager::StaticClass() {
  static const TClassInfo info = DeclareClass<TFileListManager, TEManager>("TFileListManager", {});
  return info;
}

namespace {
// Every child of the manager is a list; anything else is a type error.
TFileList &AsFileList(TComponent *c) {
  auto *list = dynamic_cast<TFileList *>(c);
  if (!list) throw Exception(Format("TFileListManager: %s", ClassMismatchText(*c, "TFileList")));
  return *list;
}
} // namespace

TFileList *TFileListManager::FindList(const std::string &name) const {
  for (TComponent *c : ComponentList())
    if (TFileList &list = AsFileList(c); SameText(list.Name(), name)) return &list;
  return nullptr;
}

// One expansion into one destination. A list that was expanded completely adds
// nothing when it is reached again (its paths are all in dest, and a reference
// back into the chain would have been found the first time), so lists that refer
// to each other many times over still take one pass each.
struct TFileListManager::TExpansion {
  TFileNames &Dest;
  std::vector<const TFileList *> Chain;
  std::set<const TFileList *> Done;
};

void TFileListManager::Append(const std::vector<std::string> &lines, TFileNames &dest) const {
  TExpansion expansion{dest, {}, {}};
  Expand(lines, expansion);
}

void TFileListManager::Expand(const std::vector<std::string> &lines, TExpansion &expansion) const {
  for (const std::string &line : lines) {
    if (line.empty()) continue;
    if (line[0] != '@') {
      expansion.Dest.insert(line);
      continue;
    }
    const std::string name = line.substr(1);
    const TFileList *list = SameText(name, Name()) ? nullptr : FindList(name);
    if (SameText(name, Name()) ||
        std::find(expansion.Chain.begin(), expansion.Chain.end(), list) != expansion.Chain.end())
      throw Exception(Format("TFileList.Append: Circular reference in \"%s\"", Name()));
    if (!list) throw Exception(Format("TFileList.Append: Item \"@%s\" in \"%s\" does not exist", name, Name()));
    if (expansion.Done.count(list)) continue;
    expansion.Chain.push_back(list);
    Expand(list->Files.Lines, expansion);
    expansion.Chain.pop_back();
    expansion.Done.insert(list);
  }
}

void TFileListManager::CheckConsistence() {
  TEManager::CheckConsistence();
  TFileNames all;
  TExpansion expansion{all, {}, {}};
  for (TComponent *c : ComponentList()) {
    const TFileList &list = AsFileList(c);
    if (expansion.Done.count(&list)) continue;
    expansion.Chain = {&list};
    Expand(list.Files.Lines, expansion);
    expansion.Done.insert(&list);
  }
  if (TInstallManager *builder = InstallManager())
    builder->FilesManager().CheckList(std::vector<std::string>(all.begin(), all.end()));
}

} // namespace run
