/*
 * Derives the shared folder from the Windows directory, adding a backslash only where the path
 * lacks one.
 */
#include "base/shared_folder.h"

#include "platform/paths.h"

namespace run {

std::string IncludeTrailingBackslash(const std::string &path) {
  return !path.empty() && path.back() == '\\' ? path : path + "\\";
}

std::string SharedDirectory() { return IncludeTrailingBackslash(platform::WindowsDirectory()) + "Oru\\"; }

} // namespace run
