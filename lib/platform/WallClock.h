#pragma once

namespace platform {

// A calendar date in some time zone.
struct CalendarDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    bool operator==(const CalendarDate&) const = default;
    // The calendar day after this one, whatever its length in hours.
    CalendarDate next() const;
};

// The device's wall clock: seconds since the epoch, and the local date of
// such a time in the device's time zone (the TZ setting, daylight saving included).
double wallClockSeconds();
CalendarDate localDate(double epochSeconds);

}  // namespace platform
