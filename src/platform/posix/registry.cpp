/*
 * Keeps string values of registry keys in the registry file, always under HKEY_LOCAL_MACHINE,
 * whatever root is passed. A key must be opened with RegistryCreateKey or RegistryOpenKey before
 * its values can be set or read. That gives a handle that maps to the key's full name. Every call
 * takes one mutex, reads the whole file afresh, changes the in-memory list and, when writing,
 * writes the whole list back.
 */
#include "platform/registry.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/posix/reg_file.h"

namespace run::platform {

namespace {

std::mutex gLock;
// An entry stays until RegistryCloseKey, and any handle not found here gives errInvalidHandle.
std::map<RegKey, std::string> gOpenKeys;  // handle -> full key name
// Handles count up from 1 and are never reused after a close.
RegKey gNextKey = 1;

// "Software\\Microsoft\\" -> "HKEY_LOCAL_MACHINE\\Software\\Microsoft": single
// separators, none at the ends.
std::string FullName(const std::string& subKey) {
  std::string name = "HKEY_LOCAL_MACHINE";
  std::string part;
  // The loop runs one past the end so the last part is added, and empty parts are skipped, so
  // "\\Software\\\\Microsoft\\" gives "HKEY_LOCAL_MACHINE\\Software\\Microsoft".
  for (std::size_t i = 0; i <= subKey.size(); ++i) {
    if (i == subKey.size() || subKey[i] == '\\') {
      if (!part.empty()) name += "\\" + part;
      part.clear();
    } else {
      part += subKey[i];
    }
  }
  return name;
}

std::uint32_t Open(const std::string& subKey, bool create, RegKey& key) {
  const std::lock_guard guard(gLock);
  const std::string name = FullName(subKey);
  std::vector<posix::RegFileKey> keys = posix::ReadRegistry();
  if (!posix::FindKey(keys, name)) {
    if (!create) return errFileNotFound;
    // Parents exist implicitly, as they do in a .reg file.
    keys.push_back({name, {}});
    if (!posix::WriteRegistry(keys)) return errAccessDenied;
  }
  key = gNextKey++;
  gOpenKeys[key] = name;
  return errSuccess;
}

} // namespace

std::uint32_t RegistryCreateKey(RootKey, const std::string& subKey, RegKey& key) { return Open(subKey, true, key); }

std::uint32_t RegistryOpenKey(RootKey, const std::string& subKey, RegKey& key) { return Open(subKey, false, key); }

std::uint32_t RegistrySetString(RegKey key, const std::string& name, const std::string& value) {
  const std::lock_guard guard(gLock);
  const auto open = gOpenKeys.find(key);
  if (open == gOpenKeys.end()) return errInvalidHandle;
  std::vector<posix::RegFileKey> keys = posix::ReadRegistry();
  posix::RegFileKey* entry = posix::FindKey(keys, open->second);
  // A key that has gone from the file since it was opened is added again rather than failing.
  if (!entry) entry = &keys.emplace_back(posix::RegFileKey{open->second, {}});
  // Value names match without regard to case, and a match keeps its stored spelling; only its
  // value is replaced.
  const auto same = std::find_if(entry->Values.begin(), entry->Values.end(),
                                 [&](const auto& stored) { return AnsiSameText(stored.first, name); });
  if (same != entry->Values.end()) same->second = value;
  else entry->Values.emplace_back(name, value);
  return posix::WriteRegistry(keys) ? errSuccess : errAccessDenied;
}

std::uint32_t RegistryGetString(RegKey key, const std::string& name, std::string& value) {
  const std::lock_guard guard(gLock);
  const auto open = gOpenKeys.find(key);
  if (open == gOpenKeys.end()) return errInvalidHandle;
  std::vector<posix::RegFileKey> keys = posix::ReadRegistry();
  const posix::RegFileKey* entry = posix::FindKey(keys, open->second);
  // A missing key and a missing value both give errFileNotFound.
  const std::string* stored = entry ? posix::FindValue(*entry, name) : nullptr;
  if (!stored) return errFileNotFound;
  value = *stored;
  return errSuccess;
}

void RegistryCloseKey(RegKey key) {
  const std::lock_guard guard(gLock);
  // Erasing a handle that is not open does nothing.
  gOpenKeys.erase(key);
}

} // namespace run::platform
