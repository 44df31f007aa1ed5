#include "run/builder/file_list.h"

#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "base/properties.h"
#include "install/files_manager.h"
#include "run/builder/install_manager.h"

namespace run {

const TClassInfo& TFileList::StaticClass() {
  static const TClassInfo info = DeclareClass<TFileList, TEItem>("TFileList", {
      ObjectProperty("Files", &TFileList::Files),
  });
  return info;
}

const TClassInfo& TFileListManager::StaticClass() {
  static const TClassInfo info = DeclareClass<TFileListManager, TEManager>("TFileListManager", {});
  return info;
}

namespace {
// Every child of the manager is a list; anything else is a type error.
TFileList& AsFileList(TComponent* c) {
  auto* list = dynamic_cast<TFileList*>(c);
  if (!list)
    throw Exception(Format("TFileListManager: Invalid class typecast (%s \"%s\" is not a TFileList)", c->ClassName(),
                           c->Name()));
  return *list;
}
} // namespace

TFileList* TFileListManager::FindList(const std::string& name) const {
  for (TComponent* c : ComponentList())
    if (TFileList& list = AsFileList(c); SameText(list.Name(), name)) return &list;
  return nullptr;
}

void TFileListManager::Append(const std::vector<std::string>& lines, TFileNames& dest) const {
  std::vector<const TFileList*> chain;
  Expand(lines, dest, chain);
}

void TFileListManager::Expand(const std::vector<std::string>& lines, TFileNames& dest,
                              std::vector<const TFileList*>& chain) const {
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line[0] != '@') {
      dest.insert(line);
      continue;
    }
    const std::string name = line.substr(1);
    const TFileList* list = SameText(name, Name()) ? nullptr : FindList(name);
    if (SameText(name, Name()) || std::find(chain.begin(), chain.end(), list) != chain.end())
      throw Exception(Format("TFileList.Append: Circular reference in \"%s\"", Name()));
    if (!list) throw Exception(Format("TFileList.Append: Item \"@%s\" in \"%s\" does not exist", name, Name()));
    chain.push_back(list);
    Expand(list->Files.Lines, dest, chain);
    chain.pop_back();
  }
}

void TFileListManager::CheckConsistence() {
  TEManager::CheckConsistence();
  TFileNames all;
  for (TComponent* c : ComponentList()) {
    std::vector<const TFileList*> chain{&AsFileList(c)};
    Expand(chain.back()->Files.Lines, all, chain);
  }
  if (TInstallManager* builder = InstallManager())
    builder->FilesManager().CheckList(std::vector<std::string>(all.begin(), all.end()));
}

} // namespace run
