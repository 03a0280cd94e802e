// testmod.cpp — a graphics module for the host's tests.  It logs every call
// to the file named by ZEPTEST_LOG, paints the saver window blue, and on its
// first draw writes ZEPTEST_STATUS (if set) into the host's status byte.
// With ZEPTEST_HANG set its first draw never returns.
// At init it also writes the host's idle limit and option bits, read from
// the program's exports, to the file named by ZEPTEST_STATE (if set).
// Built twice: as ZEPTMOD.DLL and, without the configuration entry, as
// ZEPNOCFG.DLL.
#include <dlfcn.h>
#include <unistd.h>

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

// "limit TICKS options BITS", or "unknown" when the program exports neither.
void LogHostState() {
    const char* path = std::getenv("ZEPTEST_STATE");
    if (!path || !*path) return;
    auto* limit = static_cast<const volatile ULONG*>(dlsym(RTLD_DEFAULT, "IdleLimit"));
    auto* options = static_cast<const volatile BYTE*>(dlsym(RTLD_DEFAULT, "HostOptions"));
    if (FILE* f = std::fopen(path, "w")) {
        if (limit && options)
            std::fprintf(f, "limit %lu options 0x%02x\n", static_cast<unsigned long>(*limit),
                         unsigned(*options));
        else
            std::fputs("unknown\n", f);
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
    // ZEPTEST_HANG: the first draw never returns.
    if (const char* hang = std::getenv("ZEPTEST_HANG"); hang && *hang) {
        Log("hang");
        for (;;) sleep(60);
    }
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
    LogHostState();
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
