/*
 * Writes each file under a temporary name and moves it into place only in Commit. FFiles holds
 * every pair not yet moved, and the destructor deletes their temporaries.
 */
#include "base/staged_files.h"

#include <random>

#include "base/exception.h"
#include "base/file_utils.h"
#include "base/format.h"
#include "base/text_scan.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesys.h"

namespace run {

TStagedFiles::~TStagedFiles() {
  for (const auto& [path, temporary] : FFiles)
    platform::FileDelete(temporary);
}

void TStagedFiles::CheckWritable(const std::string& path) {
  if (platform::FileGetAttr(path) == platform::InvalidFileAttributes) return; // a new file
  // Opened for writing without being changed: the platform refuses as it would
  // refuse to replace it.
  const platform::FileHandle file = platform::FileOpen(path, platform::fmOpenWrite | platform::fmShareDenyNone);
  if (file == platform::InvalidFileHandle)
    throw EStreamError(Format("Cannot write file %s", path), platform::LastErrorText());
  platform::FileClose(file);
}

std::int64_t TStagedFiles::Write(const std::string& path, const std::function<void(const std::string&)>& write) {
  static std::random_device random;
  const std::string temporary = Format("%s.~build-%x", path, static_cast<unsigned>(random()));
  // Registered before writing, so a failing write still leaves its temporary for the destructor to
  // delete.
  FFiles.emplace_back(path, temporary);
  try {
    write(temporary);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& error) {
    throw Exception(ReplaceAllText(error.Message, temporary, path));
  }
  return GetFileSizeByName(temporary);
}

void TStagedFiles::Commit() {
  for (std::size_t index = 0; index < FFiles.size(); ++index) {
    const auto& [path, temporary] = FFiles[index];
    if (platform::FileMove(temporary, path)) continue;
    EStreamError error(Format("Cannot write file %s", path), platform::LastErrorText());
    // Drops the pairs already moved. The failed pair and those after it stay, and the destructor
    // deletes their temporaries.
    FFiles.erase(FFiles.begin(), FFiles.begin() + static_cast<std::ptrdiff_t>(index));
    throw error;
  }
  FFiles.clear();
}

} // namespace run
