// testmod.cpp — a graphics module for the host's tests.  It logs every call
// to the file named by ZEPTEST_LOG, paints the saver window blue, and on its
// first draw writes ZEPTEST_STATUS (if set) into the host's status byte.
// Built twice: as ZEPTMOD.DLL and, without the configuration entry, as
// ZEPNOCFG.DLL.
#include <cstdio>
#include <cstdlib>

#include "modules/zeplomod.h"
#include "pm/pm.h"

namespace {

char g_name[] = "Test Module";
bool g_statusWritten = false;

void Log(const char* fmt, unsigned value = 0) {
    const char* path = std::getenv("ZEPTEST_LOG");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, fmt, value);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" {

PM_API VOID ZEPLODRAWPROC(HAB, HPS hps, HWND hwnd, PBYTE, PBYTE pDrawStatus, HMODULE, USHORT fsDrawFlags) {
    Log("draw %u", fsDrawFlags);
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    RECTL r{0, 0, swp.cx, swp.cy};
    WinFillRect(hps, &r, CLR_BLUE);
    const char* status = std::getenv("ZEPTEST_STATUS");
    if (status && !g_statusWritten) {
        g_statusWritten = true;
        *pDrawStatus = BYTE(std::atoi(status));
    }
}

PM_API VOID ZEPLOQUERYNAME(PSZ* ppszName) {
    Log("name");
    *ppszName = g_name;
}

PM_API USHORT ZEPLOQUERYERASE(VOID) { return 1; }

PM_API BOOL ZEPLOINITPROC(HAB, HWND, PVOID, PVOID) {
    Log("init");
    return TRUE;
}

PM_API BOOL ZEPLOTERMPROC(HAB, HWND, PVOID, PVOID) {
    Log("term");
    return TRUE;
}

#ifndef ZEPTEST_NO_CONFIG
PM_API USHORT ZEPLOCONFIGPROC(HWND, HMODULE) {
    Log("config");
    return 1;
}
#endif

}  // extern "C"
