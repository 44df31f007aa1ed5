// A failed COM or automation call, with its result code and the system's text.
#pragma once

#include <cstdint>

#include "base/exception.h"

namespace run {

class EOleSysError : public Exception {
public:
  explicit EOleSysError(std::uint32_t result);
  std::uint32_t ErrorCode;
};

} // namespace run
