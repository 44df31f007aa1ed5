#pragma once

#include <string>

namespace run {

// Whether path names an existing file (not a directory).
bool FileExists(const std::string &path);

} // namespace run
