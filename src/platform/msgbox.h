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
// From now on boxes are text on the console, as the dialogs of a scripted run are:
// a window there would wait for a click nobody makes (the only kind without Windows).
void ShowMessageBoxesAsText();
// The text form: written to standard error, waiting for Enter where a person is at
// the terminal.
int ShowMessageBoxText(const std::string& text, const std::string& caption, std::uint32_t type);

} // namespace run::platform
