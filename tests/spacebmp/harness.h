// harness.h — loads a built ZEPSPC.DLL through the platform's own module
// loader (so that its module handle finds its bitmap resources), binds its
// real exports and records what its draw calls do.  Each test gets a freshly
// loaded module, a fresh profile and, through the flex harness, a saver
// window.  Three builds are tested: the real module, one without picture
// 2103, and one whose memory presentation space cannot be created.
#pragma once

#include "flex_harness.h"

namespace spctest {

using flextest::FreshProfile;
using flextest::Platform;
using flextest::SaverWindow;

enum class Build { Real, MissingPicture, NoMemoryPS };

inline std::string BuildPath(Build b) {
    switch (b) {
        case Build::Real:
            return flextest::DllPath("ZEPSPC");
        case Build::MissingPicture:
            return SPC_TEST_MISSING_DIR "/ZEPSPC.DLL";
        case Build::NoMemoryPS:
            return SPC_TEST_NOHPS_DIR "/ZEPSPC.DLL";
    }
    return {};
}

inline const USHORT kIds[4] = {2100, 2101, 2102, 2103};

inline std::vector<BYTE> Record(USHORT delay, USHORT beforeClear) {
    return {BYTE(delay), BYTE(delay >> 8), BYTE(beforeClear), BYTE(beforeClear >> 8)};
}

inline void StoreRecord(const std::vector<BYTE>& rec) { zpmtest::StoreOptionsRecord("ZEPSPC", rec); }
inline std::vector<BYTE> StoredRecord() { return zpmtest::StoredOptionsRecord("ZEPSPC"); }

struct Objects {
    ULONG bitmaps = 0, memoryPS = 0, dcs = 0;
    bool operator==(const Objects&) const = default;
};

inline Objects LiveObjects() {
    Objects o;
    ZpmTestGpiObjects(&o.bitmaps, &o.memoryPS, &o.dcs);
    return o;
}

inline void PrintTo(const Objects& o, std::ostream* os) {
    *os << o.bitmaps << " bitmaps, " << o.memoryPS << " memory PS, " << o.dcs << " DC";
}

// The module's generator, for predicting what a fresh load draws.
struct Generator {
    ULONG state = 1;
    USHORT next() {
        state = state * 214013u + 2531011u;
        return USHORT((state >> 16) & 0x7fff);
    }
};

// What one draw call did to the window.
struct Frame {
    std::vector<std::string> calls;  // Gpi and Win drawing calls on the window PS
    BYTE status = 0;                 // the status byte after the call
    bool cleared() const;
    // The block transfer, if there was one: its four points.
    bool blit(POINTL pts[4]) const;
};

inline bool Frame::cleared() const {
    for (const auto& c : calls)
        if (c.rfind("WinFillRect(", 0) == 0) return true;
    return false;
}

inline bool Frame::blit(POINTL pts[4]) const {
    for (const auto& c : calls) {
        long v[8];
        if (std::sscanf(c.c_str(), "GpiBitBlt(%ld,%ld %ld,%ld %ld,%ld %ld,%ld", &v[0], &v[1], &v[2], &v[3],
                        &v[4], &v[5], &v[6], &v[7]) == 8) {
            for (int i = 0; i < 4; ++i) pts[i] = POINTL{LONG(v[2 * i]), LONG(v[2 * i + 1])};
            return true;
        }
    }
    return false;
}

class LoadedSpace : public zpmtest::ModuleUnderTest {
public:
    explicit LoadedSpace(Build build = Build::Real)
        : ModuleUnderTest(BuildPath(build), zpmtest::Loader::Platform) {
        if (!loaded()) return;
        dialogProc = sym<PFNWP>("SPCDLGPROC");
        screenCleared = sym<USHORT*>("_screen_cleared");
        loadError = sym<USHORT*>("_load_error");
        bitmapID = sym<USHORT*>("_bitmapID");
        dcdatablk = sym<PSZ*>("_dcdatablk");
        algName = sym<const char*>("_algName");
        algClear = sym<USHORT*>("_algClear");
        description = sym<const char*>("ZpmDescription");
    }

    bool ok() const { return bound() && dialogProc && screenCleared && loadError && bitmapID && dcdatablk; }

    BOOL Init(HWND hwnd = 0) { return ModuleUnderTest::Init(hwnd, Platform::Get().hab); }
    BOOL Term(HWND hwnd = 0) { return ModuleUnderTest::Term(hwnd, Platform::Get().hab); }

    // One draw call on a PS of the window, with the status byte as the host
    // keeps it (never reset between calls unless the test does).
    Frame Draw(HWND hwnd, USHORT flags) {
        Frame f;
        BYTE idle = 1;
        f.calls = zpmtest::OnlyCalls(
            zpmtest::JournalOfWindow(
                hwnd, [&](HPS hps) { draw(Platform::Get().hab, hps, hwnd, &idle, &status, hmod(), flags); }),
            {"Gpi", "Win"});
        f.status = status;
        return f;
    }

    BYTE status = 0;
    PFNWP dialogProc = nullptr;
    USHORT* screenCleared = nullptr;
    USHORT* loadError = nullptr;
    USHORT* bitmapID = nullptr;
    PSZ* dcdatablk = nullptr;
    const char* algName = nullptr;
    USHORT* algClear = nullptr;
    const char* description = nullptr;
};

}  // namespace spctest
