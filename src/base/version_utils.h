// File versions and COM server registration (module LowUtils).
#pragma once

#include <cstdint>
#include <string>

namespace run {

// (major << 48) | (minor << 32) | (release << 16) | build from the file's version
// resource; raises "LowUtils.GetFileVersion: File %s does not have file version
// info (n)": (1) no version block, (2) the block cannot be read, (3) no fixed value.
std::uint64_t GetFileVersion(const std::string& path);
// Calls the library's DllRegisterServer; empty on success, otherwise the error text
// (returned, never raised).
std::string RegisterDllServer(const std::string& path);

} // namespace run
