// A failed COM or automation call, with its result code and the system's text.
#pragma once

#include <cstdint>
#include <exception>

#include "base/exception.h"

namespace run {

class EOleSysError : public Exception {
public:
  explicit EOleSysError(std::uint32_t result);
  std::uint32_t ErrorCode;
};

// The result code an automation operation answers for a failure: an OLE error's
// own code, a file-system error's system code as a result code (0x8007xxxx), and
// hrUnexpected for any other failure.
std::uint32_t ResultCodeOf(const std::exception& error);

} // namespace run
