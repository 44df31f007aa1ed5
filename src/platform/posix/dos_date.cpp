#include "platform/posix/dos_date.h"

namespace run::platform::posix {

std::int32_t PackDate(std::time_t time) {
  std::tm local{};
  if (!::localtime_r(&time, &local)) return -1;
  const int year = local.tm_year + 1900 - 1980;
  if (year < 0 || year > 127) return -1;
  const auto date = static_cast<std::uint32_t>(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  const auto clock = static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return static_cast<std::int32_t>(date << 16 | clock);
}

bool UnpackDate(std::int32_t age, std::time_t& time) {
  const auto packed = static_cast<std::uint32_t>(age);
  std::tm local{};
  local.tm_year = static_cast<int>(packed >> 25) + 80;
  local.tm_mon = static_cast<int>(packed >> 21 & 0x0F) - 1;
  local.tm_mday = static_cast<int>(packed >> 16 & 0x1F);
  local.tm_hour = static_cast<int>(packed >> 11 & 0x1F);
  local.tm_min = static_cast<int>(packed >> 5 & 0x3F);
  local.tm_sec = static_cast<int>(packed & 0x1F) * 2;
  local.tm_isdst = -1;
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 || local.tm_min > 59 ||
      local.tm_sec > 58)
    return false;
  const std::tm asked = local;
  time = std::mktime(&local);
  // mktime rolls 31 February over into March; such a date is not a real one.
  return time != -1 && local.tm_mday == asked.tm_mday && local.tm_mon == asked.tm_mon;
}

} // namespace run::platform::posix
