// COM object creation, shaped after CoInitialize, CoCreateInstance (in-process),
// CLSIDFromProgID, QueryInterface and Release. Results are HRESULTs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace run::platform {

struct Guid {
  std::uint32_t Data1;
  std::uint16_t Data2, Data3;
  std::uint8_t Data4[8];
  bool operator==(const Guid&) const = default;
};
// "{E436EBB3-524F-11CE-9F53-0020AF0BA770}", braces required, hex digits of any case.
bool GuidFromString(const std::string& text, Guid& guid);
std::string GuidToString(const Guid& guid);

using ComObject = std::intptr_t;  // an interface pointer; 0 for none

enum : std::uint32_t {
  hrOK = 0,
  hrNotImplemented = 0x80004001,
  hrNoInterface = 0x80004002,
  hrFail = 0x80004005,
  hrUnexpected = 0x8000FFFF,
  hrClassNotRegistered = 0x80040154,
  hrInvalidClassString = 0x800401F3,
};

std::uint32_t ComInitialize();
void ComUninitialize();
std::uint32_t ComCreateInstance(const Guid& classId, const Guid& interfaceId, ComObject& object);
std::uint32_t ComClassFromProgID(const std::string& progId, Guid& classId);
std::uint32_t ComQueryInterface(ComObject object, const Guid& interfaceId, ComObject& result);
void ComRelease(ComObject object);
// IDispatch::Invoke by name with text arguments and a text result (a method call or
// a property read), for automation servers outside the system.
std::uint32_t ComInvoke(ComObject object, const std::string& method, const std::vector<std::string>& args,
                        std::string& result);

} // namespace run::platform
