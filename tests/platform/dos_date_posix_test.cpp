// POSIX backend only: packed local dates against the C library's own conversion, in
// zones with summer time, around their changes, and with the conversions kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <string>

#include "platform/posix/dos_date.h"

namespace run {
namespace {

using platform::posix::PackDate;
using platform::posix::UnpackDate;

// Sets TZ for the test's time and puts back what was there.
class ZoneScope {
public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) Old = old, HadZone = true;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (HadZone) ::setenv("TZ", Old.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

private:
  std::string Old;
  bool HadZone = false;
};

std::int32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(year - 1980) << 25 | month << 21 | day << 16 |
                                   hour << 11 | minute << 5 | second / 2);
}

// Every hour of a winter day, a summer day and the days the offset changes, on the
// hour, mid hour and at its last packed second, twice (the second time from what
// was kept): the same time mktime gives, and packed back to the same date where
// the local time exists.
TEST(PackedDates, AreMktimeExactlyInEveryHourOfDaysWithAndWithoutAChangeOfOffset) {
  struct TZone {
    const char* Name;
    int Days[4][3];
  };
  const TZone zones[] = {
      {"Europe/Prague", {{2020, 1, 15}, {2020, 7, 15}, {2020, 3, 29}, {2020, 10, 25}}},
      {"Australia/Lord_Howe", {{2020, 6, 15}, {2020, 12, 15}, {2020, 4, 5}, {2020, 10, 4}}},  // half-hour changes
      {"America/New_York", {{2021, 2, 1}, {2021, 8, 1}, {2021, 3, 14}, {2021, 11, 7}}},
  };
  for (const TZone& zone : zones) {
    const ZoneScope scope(zone.Name);
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& day : zone.Days)
        for (int hour = 0; hour < 24; ++hour)
          for (const auto& [minute, second] : {std::pair{0, 0}, std::pair{15, 2}, std::pair{30, 0}, std::pair{59, 58}}) {
            const std::int32_t age = Packed(day[0], day[1], day[2], hour, minute, second);
            std::tm local{};
            local.tm_year = day[0] - 1900, local.tm_mon = day[1] - 1, local.tm_mday = day[2];
            local.tm_hour = hour, local.tm_min = minute, local.tm_sec = second, local.tm_isdst = -1;
            const std::time_t expected = std::mktime(&local);
            std::time_t time = 0;
            ASSERT_TRUE(UnpackDate(age, time)) << zone.Name << " " << age;
            EXPECT_EQ(time, expected) << zone.Name << " " << day[1] << "/" << day[2] << " " << hour << ":" << minute;
            const bool exists = local.tm_hour == hour && local.tm_min == minute;
            if (exists) {
              EXPECT_EQ(PackDate(time), age) << zone.Name << " " << hour << ":" << minute;
            }
          }
  }
}

TEST(PackedDates, AnotherZoneIsNotAnsweredFromTheFirst) {
  const std::int32_t age = Packed(2020, 7, 15, 12, 0, 0);
  std::time_t prague = 0, york = 0;
  {
    const ZoneScope scope("Europe/Prague");
    ASSERT_TRUE(UnpackDate(age, prague));
  }
  {
    const ZoneScope scope("America/New_York");
    ASSERT_TRUE(UnpackDate(age, york));
  }
  EXPECT_EQ(york - prague, 6 * 3600);
}

TEST(PackedDates, FieldsThatAreNoDateAreRefused) {
  std::time_t time = 0;
  for (const std::int32_t age : {Packed(2020, 2, 30, 12, 0, 0), Packed(2020, 13, 1, 12, 0, 0), Packed(2020, 1, 0, 12, 0, 0),
                                 Packed(2020, 1, 1, 24, 0, 0), Packed(2020, 1, 1, 12, 60, 0)})
    EXPECT_FALSE(UnpackDate(age, time)) << age;
}

} // namespace
} // namespace run
