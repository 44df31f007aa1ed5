/*
 * Loads, queries and frees DLLs by wide path; LibHandle holds the HMODULE, null on failure, and
 * LibraryFree ignores a null handle.
 */
#include "platform/library.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

LibHandle LibraryLoad(const std::string& path) {
  return reinterpret_cast<LibHandle>(::LoadLibraryW(win32::Wide(path).c_str()));
}

void* LibraryProc(LibHandle library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void LibraryFree(LibHandle library) {
  if (library) ::FreeLibrary(reinterpret_cast<HMODULE>(library));
}

} // namespace run::platform
