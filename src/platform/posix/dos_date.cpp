#include "platform/posix/dos_date.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

namespace run::platform::posix {

namespace {

// mktime asks the system about the time zone on every call (under glibc a stat of
// /etc/localtime), once for every file dated. So the start of each local hour is
// kept once converted, where the zone's offset is the same for hours around it:
// there every time of the hour is that start plus its minutes and seconds, exactly
// what mktime gives. Hours near a change of offset (summer time) and times that do
// not exist are converted by mktime every time, as before.
class THourStarts {
public:
  bool Find(std::uint32_t hour, std::time_t& start) {
    const std::lock_guard guard(Lock);
    const char* zone = std::getenv("TZ");
    // Another zone (TZ set or changed) gives other times.
    if ((zone != nullptr) != HasZone || (zone && Zone != zone)) {
      Starts.clear();
      HasZone = zone != nullptr;
      Zone = zone ? zone : "";
    }
    const auto found = Starts.find(hour);
    if (found == Starts.end()) return false;
    start = found->second;
    return true;
  }

  void Keep(std::uint32_t hour, std::time_t start) {
    const std::lock_guard guard(Lock);
    if (Starts.size() >= MaxHours) Starts.clear();
    Starts.emplace(hour, start);
  }

private:
  static constexpr std::size_t MaxHours = 1 << 16;
  std::mutex Lock;
  bool HasZone = false;
  std::string Zone;
  std::unordered_map<std::uint32_t, std::time_t> Starts;
};

THourStarts& HourStarts() {
  static auto* starts = new THourStarts;  // never destroyed: dates may be asked from exit handlers
  return *starts;
}

long OffsetAt(std::time_t time) {
  std::tm local{};
  return ::localtime_r(&time, &local) ? local.tm_gmtoff : -1;
}

// Whether the zone's offset is the same four hours either side of time: no change
// of offset is that close to the hour of time.
bool SteadyAround(std::time_t time) {
  constexpr std::time_t Margin = 4 * 3600;
  const long offset = OffsetAt(time);
  return offset != -1 && OffsetAt(time - Margin) == offset && OffsetAt(time + Margin) == offset;
}

} // namespace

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
  const std::uint32_t hour = packed >> 11;
  const std::time_t intoHour = local.tm_min * 60 + local.tm_sec;
  std::time_t start = 0;
  if (HourStarts().Find(hour, start)) {
    time = start + intoHour;
    return true;
  }
  const std::tm asked = local;
  time = std::mktime(&local);
  // mktime rolls 31 February over into March; such a date is not a real one.
  if (time == -1 || local.tm_mday != asked.tm_mday || local.tm_mon != asked.tm_mon) return false;
  if (local.tm_hour == asked.tm_hour && local.tm_min == asked.tm_min && local.tm_sec == asked.tm_sec &&
      SteadyAround(time))
    HourStarts().Keep(hour, time - intoHour);
  return true;
}

} // namespace run::platform::posix
