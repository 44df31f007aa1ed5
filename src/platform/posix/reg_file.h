// The registry of the POSIX backend: one text file, <prefix>/run/registry.reg, in the
// form of Wine's and regedit's .reg files:
//   [HKEY_LOCAL_MACHINE\Software\Microsoft\MediaPlayer\Setup]
//   "URLAtCompletion"="No"
//   @="the default value"
// Names and values are ANSI text with "\" and '"' escaped by "\". Keys and value names
// are compared without regard to case. Lines of other forms (";" comments) are kept
// out of the model and dropped when the file is written again.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace run::platform::posix {

struct RegFileKey {
  std::string Name;  // full name, "HKEY_LOCAL_MACHINE\..."
  std::vector<std::pair<std::string, std::string>> Values;
};

std::string RegistryFile();
std::vector<RegFileKey> ReadRegistry();
bool WriteRegistry(const std::vector<RegFileKey>& keys);
RegFileKey* FindKey(std::vector<RegFileKey>& keys, const std::string& name);
// The value of name in key, or nullptr.
const std::string* FindValue(const RegFileKey& key, const std::string& name);

} // namespace run::platform::posix
