#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/codepage.h"

namespace run::platform {

namespace {

// The process's environment decides (LC_ALL, LC_MONETARY, LC_TIME, LC_NUMERIC, LANG),
// as setlocale(LC_ALL, "") would, without changing the process's own locale.
std::string Langinfo(nl_item item) {
  locale_t locale = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return {};
  std::string value = ::nl_langinfo_l(item, locale);
  ::freelocale(locale);
  return value;
}

// The narrow no-break space that newer locales use between thousands has no ANSI
// form; Windows uses the plain no-break space there.
std::string NoBreakSpaces(std::string utf8) {
  const std::string narrow = "\xE2\x80\xAF";
  for (std::size_t at; (at = utf8.find(narrow)) != std::string::npos;) utf8.replace(at, narrow.size(), "\xC2\xA0");
  return utf8;
}

} // namespace

std::string LocaleInfo(LocaleItem item) {
  std::string value;
  std::string fallback;
  switch (item) {
  case LocaleItem::ThousandSeparator:
    value = Langinfo(THOUSEP);
    fallback = ",";
    break;
  case LocaleItem::Currency:
    // The first character tells where the symbol stands ("-", "+" or ".").
    value = Langinfo(CRNCYSTR);
    if (!value.empty()) value.erase(0, 1);
    fallback = "$";
    break;
  case LocaleItem::TimeAM:
    value = Langinfo(AM_STR);
    fallback = "AM";
    break;
  case LocaleItem::TimePM:
    value = Langinfo(PM_STR);
    fallback = "PM";
    break;
  }
  return value.empty() ? fallback : Utf8ToAnsi(NoBreakSpaces(value));
}

} // namespace run::platform
