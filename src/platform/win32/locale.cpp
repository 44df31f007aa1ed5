/*
 * Reads one string of the user's locale, such as the thousand separator or the currency sign, and
 * falls back to a fixed default when the system gives nothing.
 */
#include "platform/locale.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

std::string LocaleInfo(LocaleItem item) {
  LCTYPE type = LOCALE_STHOUSAND;
  const char* fallback = ",";
  switch (item) {
    case LocaleItem::ThousandSeparator: break;
    case LocaleItem::Currency: type = LOCALE_SCURRENCY; fallback = "$"; break;
    case LocaleItem::TimeAM: type = LOCALE_S1159; fallback = "AM"; break;
    case LocaleItem::TimePM: type = LOCALE_S2359; fallback = "PM"; break;
  }
  wchar_t buffer[100];
  const int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 100);
  // length counts the terminating null, so 1 means an empty string and also takes the fallback.
  return length > 1 ? win32::Narrow(buffer, length - 1) : fallback;
}

} // namespace run::platform
