// Drive operations of the installer (module LowUtils).
#pragma once

#include <string>

namespace run {

// Whether the drive root "X:\" is a CD-ROM drive.
bool IsCDRomDrive(char letter);
// The volume label of "X:\", empty when it cannot be read, lower-cased for a
// lower-case letter and upper-cased otherwise. The "insert a disk" dialog is off
// during the query.
std::string GetVolumeLabel(char letter);
// The text upper-cased with its first character moved down by 17 codes ("C" -> "2").
std::string DriveLetterToDigit(const std::string& drive);

} // namespace run
