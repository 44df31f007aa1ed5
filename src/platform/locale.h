// The user's locale settings, shaped after GetLocaleInfo: texts in the ANSI code page.
#pragma once

#include <string>

namespace run::platform {

enum class LocaleItem { ThousandSeparator, Currency, TimeAM, TimePM };

// The setting of the user's locale; where the locale sets none, the Windows default
// ("," "$" "AM" "PM").
std::string LocaleInfo(LocaleItem item);

} // namespace run::platform
