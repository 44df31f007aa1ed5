// The CDs of a product line: which instances and files each one carries, its run
// options, and the book cards made for its instances.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/integer_list.h"
#include "base/string_list.h"
#include "install/item.h"
#include "run/run_config.h"

namespace run {

class TBookCard;
class TRunDataInstance;

class TRunCDRom : public TEItem {
  RUN_CLASS(TRunCDRom)
public:
  explicit TRunCDRom(TComponent *owner);

  std::string MediumId;   // volume label, a drive path or an "http://" address
  std::string Descr;      // the CD's name in messages and on the cards
  TIntegerList Instances; // instance ids in build order
  TStringList Files;      // file item paths and "@" file list names
  std::string PrgSubPath;
  TFilesManagerRunData RunData; // InstallLang "EN" from the start
  std::string NtbLangsTxt;      // the notebook's language list text, language and
  std::string NtbLang;          // languages; each overrides its viewer's
  std::string NtbLangs;
  std::string PrgPrefixPath;
  std::string DestPrgPath;    // overrides the install manager's
  std::string ConfigFileName; // likewise
  bool AllowDuplicateMediumId = false;

  // Every instance must exist, and every file named through Files must be an item
  // of the files manager.
  void CheckConsistence() override;
  // The instance Instances[index]; "Instance with Id=%d in CD ROM "%s" does not
  // exist" when the viewer manager has none.
  TRunDataInstance &Instance(int index) const;
  // The book card of the instance at index, and its file name "_Editpla.a%2.2d".
  // The notebook's card also writes its language list text to "Langs.txt" below
  // the source drive's "data\disk\OruMnger\".
  std::unique_ptr<TBookCard> CreateBookCard(int index, std::string &fileName) const;
};

class TCDRomManager : public TEManager {
  RUN_CLASS(TCDRomManager)
public:
  using TEManager::TEManager;
  // Volume labels must be unique among the CDs that are not exempt: "Duplicitni
  // Vol Lab (%s) in CD ROM "%s"". Drive paths and web addresses are exempt.
  void CheckConsistence() override;
};

} // namespace run
