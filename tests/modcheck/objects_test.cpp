// objects_test.cpp — the platform's count of live drawing objects, which
// zeplo-modcheck compares before init and after term: each kind counted
// apart, window presentation spaces (the desktop's too) as well, and every
// object gone from the count once released.
#include <gtest/gtest.h>

#include "pm/pm.h"
#include "pm/testing.h"

namespace {

bool operator==(const ZPMGPIOBJECTS& a, const ZPMGPIOBJECTS& b) {
    return a.cBitmaps == b.cBitmaps && a.cMemoryPS == b.cMemoryPS && a.cWindowPS == b.cWindowPS &&
           a.cDC == b.cDC;
}

ZPMGPIOBJECTS Counts() {
    ZPMGPIOBJECTS c;
    ZpmTestGpiObjectCounts(&c);
    return c;
}

TEST(GpiObjectCounts, CountsEachKindApartUntilReleased) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
    const ZPMGPIOBJECTS before = Counts();

    HPS desk = WinGetPS(HWND_DESKTOP);
    HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{4, 4};
    HPS mem = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIA_ASSOC);
    BITMAPINFOHEADER bh{12, 4, 4, 1, 24};
    HBITMAP bm = GpiCreateBitmap(mem, &bh, 0, nullptr, nullptr);
    ZPMGPIOBJECTS expected = before;
    ++expected.cWindowPS;
    ++expected.cDC;
    ++expected.cMemoryPS;
    ++expected.cBitmaps;
    EXPECT_TRUE(Counts() == expected);

    // The older call reports the same, without window presentation spaces.
    ULONG bitmaps = 0, memoryPS = 0, dcs = 0;
    ZpmTestGpiObjects(&bitmaps, &memoryPS, &dcs);
    EXPECT_EQ(bitmaps, expected.cBitmaps);
    EXPECT_EQ(memoryPS, expected.cMemoryPS);
    EXPECT_EQ(dcs, expected.cDC);

    WinReleasePS(desk);
    GpiDeleteBitmap(bm);
    GpiDestroyPS(mem);
    DevCloseDC(hdc);
    EXPECT_TRUE(Counts() == before);
    ZpmTestGpiObjectCounts(nullptr);  // nowhere to write: nothing happens

    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

}  // namespace
