/*
 * Holds the process-wide separators and unpacks a file date and time: the high word is day (5
 * bits), month (4) and years since 1980; the low word is hours, minutes and two-second units.
 */
#include "base/format_settings.h"

#include "base/format.h"

namespace run {

char DecimalSeparator = '.';
char DateSeparator = '/';
char TimeSeparator = ':';

std::string PackedDateTimeToText(std::int32_t packed) {
  const auto bits = static_cast<std::uint32_t>(packed);
  const unsigned date = bits >> 16, time = bits & 0xFFFF;
  return Format("%2.2d%c%2.2d%c%4.4d %2.2d%c%2.2d%c%2.2d", date & 31, DateSeparator, (date >> 5) & 15, DateSeparator,
                (date >> 9) + 1980, time >> 11, TimeSeparator, (time >> 5) & 63, TimeSeparator, (time & 31) * 2);
}

} // namespace run
