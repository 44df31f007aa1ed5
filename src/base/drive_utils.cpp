/*
 * Drive queries for one letter, each going through its "X:\" root to the platform layer.
 */
#include "base/drive_utils.h"

#include "base/text.h"
#include "platform/drives.h"

namespace run {

namespace {
std::string Root(char letter) { return std::string(1, letter) + ":\\"; }
} // namespace

bool IsCDRomDrive(char letter) { return platform::DriveType(Root(letter)) == platform::drCDRom; }

std::string GetVolumeLabel(char letter) {
  // Critical-error prompts are off while the label is read, so an empty drive fails quietly; the
  // previous mode is restored afterwards.
  const std::uint32_t previous = platform::ErrorModeSet(platform::semFailCriticalErrors);
  std::string label;
  if (!platform::VolumeLabel(Root(letter), label)) label.clear();
  platform::ErrorModeSet(previous);
  return letter >= 'a' && letter <= 'z' ? LowerCase(label) : UpperCase(label);
}

std::string DriveLetterToDigit(const std::string& drive) {
  std::string digit = UpperCase(drive);
  // Shifts the first character down by 17 codes: 'A' becomes '0' and 'C' becomes '2'. An empty
  // text stays empty.
  if (!digit.empty()) digit[0] = static_cast<char>(digit[0] - 17);
  return digit;
}

} // namespace run
