/*
 * Builds the reflection data for the run configuration's types: the names of the run options, and
 * the published properties of a viewer item and of a files manager's run data. Each is built once,
 * on first use, in a function-local static.
 */
#include "run/run_config.h"

#include "base/properties.h"

namespace run {

const TEnumInfo &RunOptionEnum() {
  // The names are listed in the enumerator order, the same order whose values RunOptionBit shifts
  // by.
  static const TEnumInfo info{{"ro_InstallDirectX", "ro_InstallMediaPlayer"}};
  return info;
}

const TClassInfo &TViewerItem::StaticClass() {
  static const TClassInfo info =
      DeclareClass<TViewerItem, TCollectionItem>("TViewerItem", {
                                                                    Property("Exe", &TViewerItem::Exe),
                                                                    Property("DataName", &TViewerItem::DataName),
                                                                    Property("Descr", &TViewerItem::Descr),
                                                                });
  return info;
}

const TClassInfo &TFilesManagerRunData::StaticClass() {
  // Options is published together with RunOptionEnum, so its bits are read and written under the
  // option names above.
  static const TClassInfo info = DeclareClass<TFilesManagerRunData, TPersistent>(
      "TFilesManagerRunData", {
                                  Property("InstallLang", &TFilesManagerRunData::InstallLang),
                                  Property("Options", &TFilesManagerRunData::Options, RunOptionEnum(), 0),
                                  Property("AskPathName", &TFilesManagerRunData::AskPathName),
                                  Property("AskPathNameDescr", &TFilesManagerRunData::AskPathNameDescr),
                              });
  return info;
}

} // namespace run
