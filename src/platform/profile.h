// The Windows initialisation file, shaped after GetProfileString: win.ini in the
// Windows directory.
#pragma once

#include <string>

namespace run::platform {

// The value of key in [section] of win.ini (both compared without regard to case),
// or def when there is none.
std::string ProfileString(const std::string& section, const std::string& key, const std::string& def);

} // namespace run::platform
