// Packed file dates: ((year - 1980) << 25 | month << 21 | day << 16 | hour << 11 |
// minute << 5 | second / 2), in local time, as the FAT file system stores them.
#pragma once

#include <cstdint>
#include <ctime>

namespace run::platform::posix {

// -1 for a time outside the packed range (before 1980 or after 2107).
std::int32_t PackDate(std::time_t time);
// False for a value whose fields are not a real date and time.
bool UnpackDate(std::int32_t age, std::time_t& time);

} // namespace run::platform::posix
