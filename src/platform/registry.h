// The registry, shaped after RegCreateKeyEx/RegOpenKeyEx/RegSetValueEx/RegQueryValueEx
// for string values. Results are Win32 error codes (0 for success).
#pragma once

#include <cstdint>
#include <string>

namespace run::platform {

using RegKey = std::intptr_t;
enum class RootKey { LocalMachine };

// Opens the key, creating it and its missing parents.
std::uint32_t RegistryCreateKey(RootKey root, const std::string& subKey, RegKey& key);
// Opens an existing key: errFileNotFound when it is missing.
std::uint32_t RegistryOpenKey(RootKey root, const std::string& subKey, RegKey& key);
// An empty name is the key's default value.
std::uint32_t RegistrySetString(RegKey key, const std::string& name, const std::string& value);
std::uint32_t RegistryGetString(RegKey key, const std::string& name, std::string& value);
void RegistryCloseKey(RegKey key);

} // namespace run::platform
