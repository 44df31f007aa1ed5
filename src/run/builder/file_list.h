// Named file lists of the master description: each list holds file paths and "@"
// references to other lists, so a CD's files can be named without repeating them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/string_list.h"
#include "base/text.h"
#include "install/item.h"

namespace run {

struct TTextLess {
  bool operator()(const std::string &a, const std::string &b) const { return CompareText(a, b) < 0; }
};
// An expanded list: sorted without regard to case; an equal name added again is
// dropped, the first spelling stays.
using TFileNames = std::set<std::string, TTextLess>;

class TFileList : public TEItem {
  RUN_CLASS(TFileList)
public:
  using TEItem::TEItem;
  TStringList Files; // file paths and "@" references
};

class TFileListManager : public TEManager {
  RUN_CLASS(TFileListManager)
public:
  using TEManager::TEManager;

  // The first list named name (case ignored), or none. A child that is not a list
  // is a type error.
  TFileList *FindList(const std::string &name) const;
  // Adds the paths of lines to dest, expanding "@name" references depth first.
  // A reference back into the chain being expanded, or to the manager's own name,
  // raises "TFileList.Append: Circular reference in "%s""; an unknown one
  // "TFileList.Append: Item "@%s" in "%s" does not exist". Empty lines are skipped.
  void Append(const std::vector<std::string> &lines, TFileNames &dest) const;
  // The children's checks, then every path of every list must name an item of the
  // install manager's files manager.
  void CheckConsistence() override;

private:
  struct TExpansion;
  void Expand(const std::vector<std::string> &lines, TExpansion &expansion) const;
};

} // namespace run
