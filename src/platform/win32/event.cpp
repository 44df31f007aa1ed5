/*
 * Creates, sets and resets Win32 event objects; an empty name makes the event unnamed, and the
 * handle travels as an opaque Handle value, null on failure.
 */
#include "platform/event.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

Handle EventCreate(const std::string& name, bool manualReset, bool initialState) {
  const std::wstring wide = win32::Wide(name);
  return reinterpret_cast<Handle>(::CreateEventW(nullptr, manualReset, initialState, wide.empty() ? nullptr : wide.c_str()));
}

bool EventSet(Handle event) { return ::SetEvent(reinterpret_cast<HANDLE>(event)) != 0; }

bool EventReset(Handle event) { return ::ResetEvent(reinterpret_cast<HANDLE>(event)) != 0; }

} // namespace run::platform
