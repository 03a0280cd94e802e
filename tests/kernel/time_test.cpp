// time_test.cpp — the clock and the bell.
#include <gtest/gtest.h>

#include <ctime>

#include "pm/dos.h"
#include "pm/testing.h"

namespace {

TEST(Time, DateTimeIsLocalTime) {
    time_t before = time(nullptr);
    DATETIME dt{};
    ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
    time_t after = time(nullptr);
    struct tm lt {};
    localtime_r(&before, &lt);
    if (before != after) return;  // the second turned over between the two reads
    EXPECT_EQ(dt.year, lt.tm_year + 1900);
    EXPECT_EQ(dt.month, lt.tm_mon + 1);
    EXPECT_EQ(dt.day, lt.tm_mday);
    EXPECT_EQ(dt.hours, lt.tm_hour);
    EXPECT_EQ(dt.minutes, lt.tm_min);
    EXPECT_EQ(dt.seconds, lt.tm_sec);
    EXPECT_EQ(dt.weekday, lt.tm_wday);
    EXPECT_LT(dt.hundredths, 100);
    EXPECT_EQ(dt.timezone, -lt.tm_gmtoff / 60);
}

TEST(Time, SecondsAndMilliseconds) {
    ULONG s = DosQuerySeconds();
    EXPECT_LE(static_cast<time_t>(s) - time(nullptr), 1);
    ULONG a = DosQueryMilliseconds();
    DosSleep(20);
    ULONG b = DosQueryMilliseconds();
    EXPECT_GE(b - a, 20u);
}

// The host's "program did not start" signal is three beeps in a row; each
// reaches the driver (headless records them) and lasts its time.
TEST(Time, BeepsReachTheDriverAndLastTheirDuration) {
    ULONG before = ZpmTestBeepCount();
    ULONG a = DosQueryMilliseconds();
    EXPECT_EQ(DosBeep(2000, 25), NO_ERROR);
    EXPECT_EQ(DosBeep(1000, 40), NO_ERROR);
    EXPECT_EQ(DosBeep(2000, 25), NO_ERROR);
    EXPECT_GE(DosQueryMilliseconds() - a, 90u);
    ASSERT_EQ(ZpmTestBeepCount(), before + 3);
    USHORT hz = 0, ms = 0;
    ASSERT_TRUE(ZpmTestBeepAt(before + 1, &hz, &ms));
    EXPECT_EQ(hz, 1000);
    EXPECT_EQ(ms, 40);
    EXPECT_EQ(DosBeep(10, 25), ERROR_INVALID_PARAMETER) << "below the audible range the original accepted";
}

}  // namespace
