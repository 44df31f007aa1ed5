// The room check before an update writes its first file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace run {

// writes: target file paths with the bytes each will take. Raises one Exception
// naming the first drive that lacks room, the bytes needed and the bytes free. A
// drive whose free space cannot be asked is left to the copy's own errors.
void CheckFreeSpace(const std::vector<std::pair<std::string, std::int64_t>> &writes);

} // namespace run
