// time.cpp — the clock and the bell: DosGetDateTime, DosQuerySeconds,
// DosQueryMilliseconds, DosBeep.
#include <ctime>

#include "core/clock.h"
#include "core/lock.h"
#include "core/screen.h"
#include "pm/dos.h"

extern "C" {

// Local time.  timezone is minutes west of UTC (negative east of it).
USHORT DosGetDateTime(PDATETIME pdt) {
    if (!pdt) return ERROR_INVALID_PARAMETER;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm lt {};
    localtime_r(&now.tv_sec, &lt);
    pdt->hours = static_cast<UCHAR>(lt.tm_hour);
    pdt->minutes = static_cast<UCHAR>(lt.tm_min);
    pdt->seconds = static_cast<UCHAR>(lt.tm_sec > 59 ? 59 : lt.tm_sec);
    pdt->hundredths = static_cast<UCHAR>(now.tv_nsec / 10000000L);
    pdt->day = static_cast<UCHAR>(lt.tm_mday);
    pdt->month = static_cast<UCHAR>(lt.tm_mon + 1);
    pdt->year = static_cast<USHORT>(lt.tm_year + 1900);
    pdt->timezone = static_cast<SHORT>(-lt.tm_gmtoff / 60);
    pdt->weekday = static_cast<UCHAR>(lt.tm_wday);
    return NO_ERROR;
}

ULONG DosQuerySeconds(void) { return static_cast<ULONG>(time(nullptr)); }

// Wraps after 49 days; callers compare differences.
ULONG DosQueryMilliseconds(void) { return zpm::ClockMs(); }

// The tone is the driver's (x11 rings the bell, headless records it); the
// call then lasts the tone's duration, as on the original system, so that a
// run of beeps stays a run of distinct beeps.
USHORT DosBeep(USHORT usFrequency, USHORT usDuration) {
    if (usFrequency < 0x25 || usFrequency > 0x7FFF) return ERROR_INVALID_PARAMETER;
    {
        zpm::SystemLock lock;
        zpm::RingBell(usFrequency, usDuration);
    }
    return DosSleep(usDuration);
}

}  // extern "C"
