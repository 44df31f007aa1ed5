/*
 * Wraps registry access for the platform layer. Every root value maps to HKEY_LOCAL_MACHINE, keys
 * travel as opaque RegKey values, and results are the system's error codes. Keys are created or
 * opened with full access, and opening falls back to read-only access when full access is denied.
 * Only string values are written and read.
 */
#include "platform/registry.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

namespace {
HKEY AsKey(RegKey key) { return reinterpret_cast<HKEY>(key); }
HKEY RootOf(RootKey) { return HKEY_LOCAL_MACHINE; }
} // namespace

std::uint32_t RegistryCreateKey(RootKey root, const std::string& subKey, RegKey& key) {
  HKEY opened = nullptr;
  const LONG result = ::RegCreateKeyExW(RootOf(root), win32::Wide(subKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &opened, nullptr);
  // key is written on failure too, holding whatever the call left in opened.
  key = reinterpret_cast<RegKey>(opened);
  return static_cast<std::uint32_t>(result);
}

std::uint32_t RegistryOpenKey(RootKey root, const std::string& subKey, RegKey& key) {
  HKEY opened = nullptr;
  const std::wstring name = win32::Wide(subKey);
  LONG result = ::RegOpenKeyExW(RootOf(root), name.c_str(), 0, KEY_ALL_ACCESS, &opened);
  // A user without write access to the key may still read it.
  if (result == ERROR_ACCESS_DENIED) result = ::RegOpenKeyExW(RootOf(root), name.c_str(), 0, KEY_READ, &opened);
  key = reinterpret_cast<RegKey>(opened);
  return static_cast<std::uint32_t>(result);
}

std::uint32_t RegistrySetString(RegKey key, const std::string& name, const std::string& value) {
  const std::wstring data = win32::Wide(value);
  // The size counts the terminating null, in bytes; e.g. "ab" is (2 + 1) * 2 = 6 bytes.
  return static_cast<std::uint32_t>(::RegSetValueExW(AsKey(key), win32::Wide(name).c_str(), 0, REG_SZ,
                                                     reinterpret_cast<const BYTE*>(data.c_str()),
                                                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))));
}

std::uint32_t RegistryGetString(RegKey key, const std::string& name, std::string& value) {
  const std::wstring valueName = win32::Wide(name);
  DWORD type = 0, size = 0;
  // The first query asks only for the value's type and size.
  LONG result = ::RegQueryValueExW(AsKey(key), valueName.c_str(), nullptr, &type, nullptr, &size);
  if (result != ERROR_SUCCESS) return static_cast<std::uint32_t>(result);
  // Only REG_SZ and REG_EXPAND_SZ are read, and expand strings come back without being expanded.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  // The extra character leaves room for a terminator that the stored data may lack.
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  result = ::RegQueryValueExW(AsKey(key), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  if (result != ERROR_SUCCESS) return static_cast<std::uint32_t>(result);
  // size now holds the bytes actually read; stored terminators are then dropped, so "ab" stored as
  // 6 bytes comes back as "ab".
  data.resize(size / sizeof(wchar_t));
  while (!data.empty() && data.back() == L'\0') data.pop_back();
  value = win32::Narrow(data);
  return ERROR_SUCCESS;
}

void RegistryCloseKey(RegKey key) {
  // A null key is ignored.
  if (key) ::RegCloseKey(AsKey(key));
}

} // namespace run::platform
