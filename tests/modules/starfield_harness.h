// starfield_harness.h — loads ZEPPNTS.DLL (through dlopen, never linked in),
// binds its real exports and turns its draw calls into journal lines.  Each
// test gets a freshly loaded module; the saver window, the platform and the
// fresh profile come from the flex harness.
#pragma once

#include "flex_harness.h"

namespace startest {

using flextest::FreshProfile;
using flextest::Platform;
using flextest::SaverWindow;

// The stars' options record: one little-endian 16-bit field.
inline std::vector<BYTE> StarsRecord(USHORT stars) { return {BYTE(stars), BYTE(stars >> 8)}; }

inline void StoreStars(const std::vector<BYTE>& rec) { zpmtest::StoreOptionsRecord("ZEPPNTS", rec); }
inline std::vector<BYTE> StoredStars() { return zpmtest::StoredOptionsRecord("ZEPPNTS"); }

class LoadedStars : public zpmtest::ModuleUnderTest {
public:
    LoadedStars() : ModuleUnderTest("ZEPPNTS") {
        if (!loaded()) return;
        dialogProc = sym<PFNWP>("PNTSDLGPROC");
        screenCleared = sym<USHORT*>("_screen_cleared");
        algName = sym<const char*>("_algName");
        algClear = sym<USHORT*>("_algClear");
        description = sym<const char*>("ZpmDescription");
    }

    bool ok() const { return bound() && dialogProc; }

    // One draw call; returns its Gpi calls.
    std::vector<std::string> Frame(HWND hwnd, USHORT flags, BYTE* idle = nullptr) {
        HPS hps = WinGetPS(hwnd);
        auto lines = FrameIn(hps, hwnd, flags, idle);
        WinReleasePS(hps);
        return lines;
    }

    // The same with a presentation space the caller keeps across calls.
    std::vector<std::string> FrameIn(HPS hps, HWND hwnd, USHORT flags, BYTE* idle = nullptr) {
        BYTE awake = 1, status = 0;
        const auto lines = zpmtest::JournalOf(
            hps, [&](HPS) { draw(Platform::Get().hab, hps, hwnd, idle ? idle : &awake, &status, 0, flags); });
        EXPECT_EQ(status, 0) << "the star field never writes the status byte";
        return zpmtest::OnlyCalls(lines, {"Gpi"});
    }

    PFNWP dialogProc = nullptr;
    USHORT* screenCleared = nullptr;
    const char* algName = nullptr;
    USHORT* algClear = nullptr;
    const char* description = nullptr;
};

}  // namespace startest
