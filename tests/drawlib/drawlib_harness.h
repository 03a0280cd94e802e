// drawlib_harness.h — loads the built ZEPDRAW.DLL (dlopen, never linked in),
// binds its exports and turns its draw calls into journal lines.  Each test
// gets a freshly loaded library, so its data starts at load values.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/journal.h"
#include "support/window.h"

namespace drawtest {

using PFNDRAW = VOID (*)(HAB, HPS, HWND, LONG, LONG, PBYTE, USHORT);
using PFNQUERYGRAPHICS = VOID (*)(PUSHORT, PSZ*);
using PFNQUERYERASE = USHORT (*)(USHORT);

constexpr USHORT kReset = 1;

inline std::string DllPath(const char* module) {
    const char* dir = std::getenv("ZPM_DLL_DIR");
    return std::string(dir ? dir : ".") + "/" + module + ".DLL";
}

using Platform = zpmtest::TestPlatform;
using zpmtest::TopWindow;

inline HWND Topmost() {
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    const HWND top = WinGetNextWindow(e);
    WinEndEnumWindows(e);
    return top;
}

class DrawLib {
public:
    DrawLib() {
        const std::string path = DllPath("ZEPDRAW");
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
            return;
        }
        draw = sym<PFNDRAW>("ZEPLODRAWPROC");
        queryGraphics = sym<PFNQUERYGRAPHICS>("ZEPLOQUERYGRAPHICS");
        queryErase = sym<PFNQUERYERASE>("ZEPLOQUERYERASE");
    }
    ~DrawLib() {
        if (handle_) dlclose(handle_);
    }
    DrawLib(const DrawLib&) = delete;
    DrawLib& operator=(const DrawLib&) = delete;

    template <class T>
    T sym(const char* name) {
        void* p = handle_ ? dlsym(handle_, name) : nullptr;
        if (!p) ADD_FAILURE() << "ZEPDRAW does not export " << name;
        return reinterpret_cast<T>(p);
    }

    // One draw call into hwnd's presentation space; its drawing calls.
    std::vector<std::string> Frame(HWND hwnd, LONG algorithm, LONG param = 0, USHORT flags = 0,
                                   BYTE* idle = nullptr) {
        BYTE awake = 1;
        return zpmtest::JournalOfWindow(hwnd, [&](HPS hps) {
            draw(Platform::Get().hab, hps, hwnd, algorithm, param, idle ? idle : &awake, flags);
        });
    }

    PFNDRAW draw = nullptr;
    PFNQUERYGRAPHICS queryGraphics = nullptr;
    PFNQUERYERASE queryErase = nullptr;

private:
    void* handle_ = nullptr;
};

using zpmtest::PointOf;
using zpmtest::Pt;

inline bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Calls up to (not including) the first whose text starts with prefix, from `from`.
inline size_t Find(const std::vector<std::string>& lines, const char* prefix, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (StartsWith(lines[i], prefix)) return i;
    return lines.size();
}

// The generator every library of the system uses, for reference models.
struct Generator {
    ULONG state = 1;
    LONG Next() {
        state = state * 214013u + 2531011u;
        return LONG((state >> 16) & 0x7fff);
    }
    LONG Below(LONG n) { return Next() % n; }
};

// The seed the library takes at a start-up made at `seconds`.
inline ULONG SeedAt(ULONG seconds) { return USHORT(SHORT(SHORT(USHORT(seconds & 0xffff)) / 2)); }

}  // namespace drawtest
