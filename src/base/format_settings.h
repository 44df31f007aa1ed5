// The process-wide number and date formatting settings, as the system's locale gives
// them. Object texts always use '.' and set DecimalSeparator while they run.
#pragma once

#include <cstdint>
#include <string>

namespace run {

extern char DecimalSeparator;
extern char DateSeparator;
extern char TimeSeparator;

// A packed file date and time as "dd/mm/yyyy hh:mm:ss" with the date and time
// separators in place of "/" and ":".
std::string PackedDateTimeToText(std::int32_t packed);

} // namespace run
