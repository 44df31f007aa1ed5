/*
 * Lets an owner component keep its data in a file of its own. Setting a file name expands it
 * against the data path, and an existing file that is not a directory is opened for shared reading
 * and passed to the owner's load handler. An empty name, or a missing file under fss_ErrClearData,
 * reaches the handler as no stream and an empty name, which means clear the data. FLoading is set
 * while the handler runs, and during that time the setters ignore every change. The owner must
 * call OwnerAfterLoad after it has been read and OwnerBeforeSave before it is saved.
 */
#include "datasrc/file_sourcer.h"

#include "base/error_display.h"
#include "base/exception.h"
#include "base/properties.h"
#include "base/text.h"
#include "datasrc/usage_context.h"
#include "platform/file.h"
#include "platform/filesys.h"

namespace run {

const TEnumInfo& FileSrcStyleEnum() {
  static const TEnumInfo info{
      {"fss_LoadFromFile", "fss_ClearBeforeSave", "fss_ErrClearData", "fss_ErrBlankFileName", "fss_ErrShowException"}};
  return info;
}

const TClassInfo& TFileSourcer::StaticClass() {
  static const TClassInfo info = DeclareClass<TFileSourcer, TPersistent>("TFileSourcer", {
      Property("RuntimeStyle", &TFileSourcer::RuntimeStyle, &TFileSourcer::SetRuntimeStyle, FileSrcStyleEnum(), 0),
      Property("DesignStyle", &TFileSourcer::DesignStyle, &TFileSourcer::SetDesignStyle, FileSrcStyleEnum(),
               FileSrcStyle(fss_LoadFromFile) | FileSrcStyle(fss_ErrShowException)),
      Property("UseDefaultRuntimeStyle", &TFileSourcer::UseDefaultRuntimeStyle).WithDefault(1),
      Property("UseDefaultDesignStyle", &TFileSourcer::UseDefaultDesignStyle),
      Property("DefaultRuntimeStyleName", &TFileSourcer::DefaultRuntimeStyleName),
      Property("DefaultDesignStyleName", &TFileSourcer::DefaultDesignStyleName),
  });
  return info;
}

void TFileSourcer::SetRuntimeStyle(TFileSrcStyles value) {
  if (!FLoading) FRuntimeStyle = value;
}

void TFileSourcer::SetDesignStyle(TFileSrcStyles value) {
  if (!FLoading) FDesignStyle = value;
}

void TFileSourcer::SetFileName(const std::string& name) {
  // Ignored while the handler runs, so a handler that sets the name cannot start a second load;
  // names that differ only in case count as the same.
  if (FLoading || SameText(name, FFileName)) return;
  const bool ownerReading = FOwner && FOwner->Loading();
  // While the owner is being read, the name is only stored, and OwnerAfterLoad loads it
  // afterwards.
  FFileName = !ownerReading && Has(fss_LoadFromFile) ? AdjustFile(FFileName, name) : name;
}

void TFileSourcer::OwnerAfterLoad() {
  // The stored name is passed as both old and new, so a missing file keeps it unless
  // fss_ErrBlankFileName blanks it.
  if (Has(fss_LoadFromFile)) FFileName = AdjustFile(FFileName, FFileName);
}

void TFileSourcer::OwnerBeforeSave() {
  // The handler gets no stream and an empty name, so it drops the loaded data before the owner
  // writes itself.
  if (Has(fss_ClearBeforeSave) && FOnLoad) FOnLoad(nullptr, "");
}

std::string TFileSourcer::AdjustFile(const std::string& oldName, const std::string& newName) {
  // Without a handler nothing can be loaded, and the name is accepted as given.
  if (!FOnLoad) return newName;
  std::string result = newName;
  try {
    const std::string path = newName.empty() ? "" : TContext::Instance().ExpandDataPath(newName);
    const std::uint32_t attributes = path.empty() ? platform::InvalidFileAttributes : platform::FileGetAttr(path);
    if (path.empty()) {
      FOnLoad(nullptr, "");
    } else if (attributes != platform::InvalidFileAttributes && (attributes & platform::faDirectory) == 0) {
      TFileStream file(path, platform::fmOpenRead | platform::fmShareDenyNone);
      FLoading = true;
      // The guard's destructor resets FLoading even when the handler throws.
      struct TClearLoading {
        bool& Flag;
        ~TClearLoading() { Flag = false; }
      } clear{FLoading};
      FOnLoad(&file, path);
    } else {
      if (Has(fss_ErrClearData)) FOnLoad(nullptr, "");
      // Example: old "a.dat", new "b.dat" missing, no fss_ErrBlankFileName: the name stays
      // "a.dat".
      result = Has(fss_ErrBlankFileName) ? "" : oldName;
      if (Has(fss_ErrShowException)) throw Exception("TFileSourcer.AdjustFile: File does not exist - " + path);
    }
  } catch (const std::exception& error) {
    // Errors from expanding, opening, the handler or the missing-file report are shown, not
    // raised; after a failed open the result is still newName.
    ShowException(error);
  }
  return result;
}

} // namespace run
