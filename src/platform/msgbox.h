// Message boxes, shaped after MessageBox.
#pragma once

#include <cstdint>
#include <string>

namespace run::platform {

enum : std::uint32_t {
  mbOK = 0x00,
  mbIconError = 0x10,
  mbIconInformation = 0x40,
};
constexpr int idOK = 1;

// Shows the box and waits for the answer: idOK for a box with one OK button.
int ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t type);

} // namespace run::platform
