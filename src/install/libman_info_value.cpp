/*
 * Installs a book card by reading it from the data and replacing its MediumId with the destination
 * chosen for it. It is then written over the card on disk, keeping that card's language and
 * parameters. Data that cannot be merged is rewound and installed as a plain datum.
 */
#include "install/libman_info_value.h"

#include <memory>

#include "base/config_io.h"
#include "base/file_exists.h"
#include "base/file_utils.h"
#include "base/properties.h"
#include "datasrc/book_card.h"
#include "install/files_manager.h"
#include "install/replace_file.h"

namespace run {

const TClassInfo &TLibmanInfoValue::StaticClass() {
  static const TClassInfo info = DeclareClass<TLibmanInfoValue, TDatumValue>("TLibmanInfoValue", {});
  return info;
}

void TLibmanInfoValue::MergeCard(TStream &stream, const std::string &target) {
  std::unique_ptr<TBookCard> existing;
  if (FileExists(target)) {
    existing = std::make_unique<TBookCard>(nullptr);
    // The card on disk is read before the new one, so its user settings can be carried over.
    StringToObject(FileToString(target), existing.get());
  }
  std::unique_ptr<TBookCard> card = ReadObjectAs<TBookCard>(stream);
  if (TFilesManager *manager = FilesManager()) {
    const std::string chosen = manager->TargetPath(card->MediumId);
    // MediumId is replaced only when it is non-empty and TargetPaths holds a value under it.
    if (!card->MediumId.empty() && !chosen.empty()) card->MediumId = chosen;
  }
  // When the time rule gives no reason, nothing is written.
  if (!TimeRuleReason()) return;
  CreateDirPath(target.substr(0, target.find_last_of("\\/") + 1));
  if (existing) {
    card->Language = existing->Language;
    card->LastLanguages = existing->LastLanguages;
    card->Pars = existing->Pars;
  }
  const std::string text = ObjectToString(card.get());
  ReplaceFile(target, Time, [&](TStream &out) { out.WriteString(text); });
}

void TLibmanInfoValue::InstallFromStream(TStream &stream) {
  const std::string target = MemberTargetPath();
  const std::int64_t start = stream.Position();
  // The start is kept so the fallback rereads the data from its beginning.
  try {
    MergeCard(stream, target);
  } catch (const EAbort &) {
    // A cancel is passed on rather than turned into a plain install.
    throw;
  } catch (const std::exception &) {
    stream.SetPosition(start);
    TDatumValue::InstallFromStream(stream);
  }
}

} // namespace run
