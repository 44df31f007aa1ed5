/*
 * Builds the message of an OLE system error from its result code, and maps a caught exception to
 * the result code an automation call reports.
 */
#include "base/ole_error.h"

#include "base/format.h"
#include "platform/com.h"
#include "platform/url.h"

namespace run {

namespace {
std::string SystemText(std::uint32_t result) {
  switch (result) {
    case platform::hrNoInterface: return "No such interface supported";
    case platform::hrNotImplemented: return "Not implemented";
    case platform::hrClassNotRegistered: return "Class not registered";
    case platform::hrInvalidClassString: return "Invalid class string";
    case platform::hrFail: return "Unspecified error";
    case platform::hrUnexpected: return "Catastrophic failure";
    // A code without a known text shows as eight uppercase hex digits.
    default: return Format("OLE error %.8X", result);
  }
}
} // namespace

EOleSysError::EOleSysError(std::uint32_t result) : Exception(SystemText(result)), ErrorCode(result) {}

std::uint32_t ResultCodeOf(const std::exception& error) {
  if (const auto* ole = dynamic_cast<const EOleSysError*>(&error)) return ole->ErrorCode;
  // Only the low 16 bits of the system code are kept: code 5 becomes 0x80070005.
  if (const auto* io = dynamic_cast<const EInOutError*>(&error)) return 0x80070000u | (io->ErrorCode & 0xFFFFu);
  return platform::hrUnexpected;
}

} // namespace run
