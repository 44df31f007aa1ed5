/*
 * Declares the streamed properties of CDs and of their manager, and turns a CD's instance list
 * into book cards. Every lookup goes through the owning install manager: Instance resolves an id
 * through its viewer manager, and CheckConsistence uses Instance on every id and then has its
 * files manager check the expanded file list. CreateBookCard builds one card per instance. A
 * notebook's card takes its languages from the CD's Ntb fields, and every other card takes medium
 * and language details from its instance, each falling back to the viewer's. TCDRomManager's check
 * compares volume labels across its CD children.
 */
#include "run/builder/cd_rom.h"

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/properties.h"
#include "datasrc/book_card.h"
#include "install/file_item.h"
#include "install/files_manager.h"
#include "run/builder/file_list.h"
#include "run/builder/install_manager.h"
#include "run/builder/viewer.h"

namespace run {

const TClassInfo &TRunCDRom::StaticClass() {
  static const TClassInfo info = DeclareClass<TRunCDRom, TEItem>(
      "TRunCDRom", {
                       Property("MediumId", &TRunCDRom::MediumId),
                       Property("Descr", &TRunCDRom::Descr),
                       ObjectProperty("Instances", &TRunCDRom::Instances),
                       ObjectProperty("Files", &TRunCDRom::Files),
                       Property("PrgSubPath", &TRunCDRom::PrgSubPath),
                       ObjectProperty("RunData", &TRunCDRom::RunData),
                       Property("NtbLangsTxt", &TRunCDRom::NtbLangsTxt),
                       Property("NtbLang", &TRunCDRom::NtbLang),
                       Property("NtbLangs", &TRunCDRom::NtbLangs),
                       Property("PrgPrefixPath", &TRunCDRom::PrgPrefixPath),
                       Property("DestPrgPath", &TRunCDRom::DestPrgPath),
                       Property("ConfigFileName", &TRunCDRom::ConfigFileName),
                       Property("AllowDuplicateMediumId", &TRunCDRom::AllowDuplicateMediumId),
                   });
  return info;
}

const TClassInfo &TCDRomManager::StaticClass() {
  static const TClassInfo info = DeclareClass<TCDRomManager, TEManager>("TCDRomManager", {});
  return info;
}

TRunCDRom::TRunCDRom(TComponent *owner) : TEItem(owner) { RunData.InstallLang = "EN"; }

namespace {

// Raises an error naming the CD when it belongs to no install manager, so callers never see a null
// builder.
TInstallManager &BuilderOf(const TRunCDRom &cd) {
  TInstallManager *builder = cd.InstallManager();
  if (!builder) throw Exception(Format("TRunCDRom: CD ROM \"%s\" is not part of an install manager", cd.Descr));
  return *builder;
}

// Returns a reference to one of its arguments, so both must outlive its use. Example: Either("",
// "CZ") gives "CZ"; Either("EN", "CZ") gives "EN".
const std::string &Either(const std::string &preferred, const std::string &fallback) {
  return preferred.empty() ? fallback : preferred;
}

} // namespace

TRunDataInstance &TRunCDRom::Instance(int index) const {
  // Items(index) is the stored id, not a position; the viewer manager is searched by that id.
  const std::int32_t id = Instances.Items(index);
  TRunDataInstance *instance = BuilderOf(*this).ViewerManager().FindInstance(id);
  if (!instance) throw Exception(Format("Instance with Id=%d in CD ROM \"%s\" does not exist", id, Descr));
  return *instance;
}

void TRunCDRom::CheckConsistence() {
  TEItem::CheckConsistence();
  // Each call is made only for its throw, so the check stops at the first missing instance.
  for (int index = 0; index < Instances.Count(); ++index)
    Instance(index);
  TInstallManager &builder = BuilderOf(*this);
  // The "@" references in Files are expanded first, so a circular or unknown list reference is
  // raised here as well, and the files manager sees only plain paths.
  builder.FilesManager().CheckList(builder.ExpandFiles(Files));
}

std::unique_ptr<TBookCard> TRunCDRom::CreateBookCard(int index, std::string &fileName) const {
  const TRunDataInstance &instance = Instance(index);
  const TRunData &data = *instance.RunData();
  const TRunViewer &viewer = *instance.Viewer();
  auto card = std::make_unique<TBookCard>(nullptr);
  // A notebook's card takes only its name and languages from the run data, the CD and the viewer;
  // description, viewer id and medium are left unset.
  if (instance.IsNotebook()) {
    card->SetName(data.Name());
    const std::string &langsTxt = Either(NtbLangsTxt, viewer.LangsTxt);
    if (langsTxt.empty()) throw Exception("TRunCDRom.CreateBookCard: Missing LangsTxt at Notebook");
    card->LastLanguages = Either(NtbLangs, viewer.Langs);
    card->Language = Either(NtbLang, viewer.Lang);
    // The course manager reads its languages from a fixed place on the source drive.
    const std::string langsFile = BuilderOf(*this).SourcePrgPath.substr(0, 3) + "data\\disk\\OruMnger\\Langs.txt";
    // rfind finds the last backslash, and the +1 keeps it, so the directory passed ends in "\".
    CreateDirPath(langsFile.substr(0, langsFile.rfind('\\') + 1));
    StringToFile(langsTxt, langsFile);
  } else {
    card->SetName(instance.DataName());
    card->Description = Descr;
    card->Viewer = viewer.ProgId;
    card->MediumId = MediumId;
    card->MediumPath = data.Path;
    card->LastLanguages = Either(instance.Langs, viewer.Langs);
    card->Language = Either(instance.Lang, viewer.Lang);
  }
  card->ViewerName = viewer.ShortDescr;
  card->TitleDescr = data.Descr;
  card->TitleName = data.Name();
  // %2.2d pads the id to at least two digits: id 7 gives "_Editpla.a07", id 123 gives
  // "_Editpla.a123".
  fileName = Format("_Editpla.a%2.2d", instance.Id);
  return card;
}

void TCDRomManager::CheckConsistence() {
  TEManager::CheckConsistence();
  TFileNames labels;
  for (TComponent *c : ComponentList()) {
    auto *cd = dynamic_cast<TRunCDRom *>(c);
    // Children that are not CDs and CDs allowed to share their label are passed over.
    if (!cd || cd->AllowDuplicateMediumId || IsLocalPath(cd->MediumId) || IsWebPath(cd->MediumId)) continue;
    // TFileNames compares without regard to case, so "CD1" and "cd1" count as duplicates.
    if (!labels.insert(cd->MediumId).second)
      throw Exception(Format("Duplicitni Vol Lab (%s) in CD ROM \"%s\"", cd->MediumId, cd->Descr));
  }
}

} // namespace run
