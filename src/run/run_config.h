// The vocabulary of the run configuration that the start-up reads: the viewer items
// offered to the user and the run data of a files manager.
#pragma once

#include <cstdint>
#include <string>

#include "base/collection.h"
#include "base/persistent.h"

namespace run {

enum TRunOption { ro_InstallDirectX, ro_InstallMediaPlayer };
using TRunOptions = std::uint8_t; // bits of TRunOption
const TEnumInfo &RunOptionEnum();
constexpr TRunOptions RunOptionBit(TRunOption option) { return static_cast<TRunOptions>(1u << option); }

// One application that can be started after the update.
class TViewerItem : public TCollectionItem {
  RUN_CLASS(TViewerItem)
public:
  using TCollectionItem::TCollectionItem;
  std::string Exe;      // relative to the shared folder; empty: never offered
  std::string DataName; // the argument given to Exe
  std::string Descr;    // the application's name as the user sees it
};

class TFilesManagerRunData : public TPersistent {
  RUN_CLASS(TFilesManagerRunData)
public:
  std::string InstallLang;
  TRunOptions Options = 0;
  std::string AskPathName;
  std::string AskPathNameDescr;
  bool Has(TRunOption option) const { return (Options & RunOptionBit(option)) != 0; }
};

} // namespace run
