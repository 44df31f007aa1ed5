/*
 * Sums the bytes to be written per drive letter and compares each sum with that drive's free space
 * before any copy begins.
 */
#include "install/free_space.h"

#include <map>

#include "base/exception.h"
#include "base/format.h"
#include "base/text.h"
#include "platform/drives.h"

namespace run {

void CheckFreeSpace(const std::vector<std::pair<std::string, std::int64_t>> &writes) {
  std::map<std::string, std::int64_t> needed; // by drive root "C:\"
  for (const auto &[target, bytes] : writes)
    if (target.size() >= 2 && target[1] == ':') needed[UpperCase(target.substr(0, 2)) + "\\"] += bytes;
  for (const auto &[root, bytes] : needed) {
    std::uint64_t free = 0;
    // A drive whose free space cannot be read is skipped.
    if (!platform::DiskFreeSpace(root, free)) continue;
    if (static_cast<std::uint64_t>(bytes) > free)
      throw Exception(Format("Not enough room on drive %s: the update needs %d bytes, %d bytes are free", root, bytes,
                             static_cast<std::int64_t>(free)));
  }
}

} // namespace run
