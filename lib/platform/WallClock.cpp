/*
 * Reads the system clock as fractional epoch seconds, turns such a time into a local date, and
 * steps a date by one calendar day.
 */
#include "platform/WallClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {

CalendarDate CalendarDate::next() const {
    using namespace std::chrono;
    // Counting in whole days carries over months and years: 2023-12-31 gives 2024-01-01.
    const sys_days today =
        year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                       std::chrono::day{unsigned(day)}};
    const year_month_day tomorrow{today + days{1}};
    return {int(tomorrow.year()), int(unsigned(tomorrow.month())), int(unsigned(tomorrow.day()))};
}

double wallClockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

CalendarDate localDate(double epochSeconds) {
    // Floor keeps times before the epoch in their own second: -0.5 becomes -1, not 0.
    const auto t = static_cast<std::time_t>(std::floor(epochSeconds));
    std::tm local{};
    // A failed conversion answers the default date, 1970-01-01.
    if (!localtime_r(&t, &local)) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace platform
