// The helper by which a component keeps its data in a file of its own, reloaded
// whenever the file name changes (module FileSrc).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/component.h"
#include "base/stream.h"

namespace run {

enum TFileSrcStyle {
  fss_LoadFromFile,      // load the file when the name is set
  fss_ClearBeforeSave,   // clear the loaded data before the owner is saved
  fss_ErrClearData,      // clear the data when the file is missing
  fss_ErrBlankFileName,  // blank the name when the file is missing
  fss_ErrShowException,  // report a missing file
};
using TFileSrcStyles = std::uint32_t;  // bit 1 << style
constexpr TFileSrcStyles FileSrcStyle(TFileSrcStyle style) { return TFileSrcStyles{1} << style; }
const TEnumInfo& FileSrcStyleEnum();

class TFileSourcer : public TPersistent {
  RUN_CLASS(TFileSourcer)
public:
  // The owner's load handler: a stream and its file name, or no stream and an empty
  // name to clear the data.
  using TLoadHandler = std::function<void(TStream* stream, const std::string& fileName)>;

  TFileSourcer(TComponent* owner, TLoadHandler onLoad) : FOwner(owner), FOnLoad(std::move(onLoad)) {}
  TPersistent* GetOwner() const override { return FOwner; }

  // Published. The styles cannot be changed while the sourcer is loading.
  TFileSrcStyles RuntimeStyle() const { return FRuntimeStyle; }
  void SetRuntimeStyle(TFileSrcStyles value);
  TFileSrcStyles DesignStyle() const { return FDesignStyle; }
  void SetDesignStyle(TFileSrcStyles value);
  bool UseDefaultRuntimeStyle = true;
  bool UseDefaultDesignStyle = false;
  std::string DefaultRuntimeStyleName;
  std::string DefaultDesignStyleName;

  // No default styles are registered in this system, so the style in use is always
  // RuntimeStyle.
  TFileSrcStyles Style() const { return FRuntimeStyle; }
  bool Loading() const { return FLoading; }

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& name);
  // To be called by the owner after it has been read, and before it is saved.
  void OwnerAfterLoad();
  void OwnerBeforeSave();

private:
  bool Has(TFileSrcStyle style) const { return (Style() & FileSrcStyle(style)) != 0; }
  // Loads the new name's file; the name to keep. Errors are shown, not raised.
  std::string AdjustFile(const std::string& oldName, const std::string& newName);

  TComponent* FOwner;
  TLoadHandler FOnLoad;
  TFileSrcStyles FRuntimeStyle = 0;
  TFileSrcStyles FDesignStyle = FileSrcStyle(fss_LoadFromFile) | FileSrcStyle(fss_ErrShowException);
  std::string FFileName;
  bool FLoading = false;
};

} // namespace run
