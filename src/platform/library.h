// Dynamic libraries, shaped after LoadLibrary, GetProcAddress and FreeLibrary.
#pragma once

#include <cstdint>
#include <string>

#if defined(_WIN32) && !defined(_WIN64)
#define RUN_STDCALL __stdcall
#else
#define RUN_STDCALL
#endif

namespace run::platform {

using LibHandle = std::uintptr_t;  // 0 when loading failed

LibHandle LibraryLoad(const std::string& path);
void* LibraryProc(LibHandle library, const char* name);
void LibraryFree(LibHandle library);

} // namespace run::platform
