// flex_harness.h — a built flex module under test (support/module.h), and
// what its draw calls do, recorded through the drawing journal.  Each test gets a freshly loaded
// module (its static data at load values) and a fresh profile file.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/journal.h"
#include "support/module.h"
#include "support/window.h"
#include "zeplomod.h"

namespace flextest {

enum class Figure { Line, Triangle, Oval, Box };

// What distinguishes the four modules.
struct FlexKind {
    const char* module;
    const char* displayName;
    const char* description;
    const char* app;
    USHORT dialogId;
    const char* title;
    USHORT idNumLines, idLinesPerColor, idBeforeRandomize, idOn, idOff;
    const char* dialogProc;
    Figure figure;
};

inline const FlexKind kKinds[] = {
    {"ZEPQIX", "Flex", "Standard Straight-Line Flex for Zeplo!", "ZEPQIX", 256, "Qix Configuration", 261, 262,
     265, 263, 264, "QIXDLGPROC", Figure::Line},
    {"ZEPTRQX", "Triangle Flex", "Triangle Flex for Zeplo! v2.0", "ZEPTRI", 2001,
     "Qix Triangle Configuration", 291, 292, 295, 293, 294, "TRIDLGPROC", Figure::Triangle},
    {"ZEPOVQX", "Oval Flex", "Oval Flex for Zeplo! v2.0", "ZEPOVAL", 2002, "Qix Oval Configuration", 300, 301,
     304, 302, 303, "OVALDLGPROC", Figure::Oval},
    {"ZEPBXQX", "Box Flex", "Box Flex for Zeplo!", "ZEPBOX", 2000, "QixBox Configuration", 283, 282, 281, 285,
     284, "BOXDLGPROC", Figure::Box},
};

using zpmtest::DllPath;
using zpmtest::FreshProfile;

// One dlopen of a flex module with its exports bound.
class LoadedFlex : public zpmtest::ModuleUnderTest {
public:
    explicit LoadedFlex(const FlexKind& kind) : ModuleUnderTest(kind.module), kind_(kind) {
        if (!loaded()) return;
        dialogProc = sym<PFNWP>(kind.dialogProc);
        generateSlopes = sym<void (*)()>("_generateSlopes");
        screenCleared = sym<USHORT*>("_screen_cleared");
        curColor = sym<USHORT*>("_curColor");
        slopeCount = sym<USHORT*>("_slopeCount");
        colorTable = sym<LONG*>("_colorTable");
        algName = sym<const char*>("_algName");
        algClear = sym<USHORT*>("_algClear");
    }

    bool ok() const { return bound(); }
    const FlexKind& kind() const { return kind_; }

    PFNWP dialogProc = nullptr;
    void (*generateSlopes)() = nullptr;
    USHORT* screenCleared = nullptr;
    USHORT* curColor = nullptr;
    USHORT* slopeCount = nullptr;
    LONG* colorTable = nullptr;
    const char* algName = nullptr;
    USHORT* algClear = nullptr;

private:
    FlexKind kind_;
};

using Platform = zpmtest::TestPlatform;
// A shown top-level window standing in for the saver window.
using SaverWindow = zpmtest::TopWindow;

inline std::vector<BYTE> Record(USHORT a, USHORT b, USHORT c, USHORT d) {
    return {BYTE(a), BYTE(a >> 8), BYTE(b), BYTE(b >> 8), BYTE(c), BYTE(c >> 8), BYTE(d), BYTE(d >> 8)};
}

// Options in record order: numLines, linesBeforeRandomize, linesPerColor, randomize.
inline void StoreOptions(const FlexKind& kind, USHORT numLines, USHORT beforeRandomize, USHORT perColor,
                         USHORT randomize) {
    zpmtest::StoreOptionsRecord(kind.app, Record(numLines, beforeRandomize, perColor, randomize));
}

// The stored record, empty when there is none.
inline std::vector<BYTE> StoredRecord(const FlexKind& kind) { return zpmtest::StoredOptionsRecord(kind.app); }

// One frame as journal texts, split into the new figure and the erase.
struct Frame {
    std::string color;                // "GpiSetColor(10)"
    std::vector<std::string> drawn;   // the new figure's calls
    std::string eraseColor;           // "GpiSetColor(-1)"
    std::vector<std::string> erased;  // the old figure's calls
    std::vector<std::string> all;
};

inline Frame SplitFrame(const std::vector<std::string>& lines) {
    Frame f;
    f.all = lines;
    int colors = 0;
    for (const auto& l : lines) {
        if (l.rfind("GpiSetColor(", 0) == 0) {
            (colors++ == 0 ? f.color : f.eraseColor) = l;
        } else {
            (colors <= 1 ? f.drawn : f.erased).push_back(l);
        }
    }
    return f;
}

// Draws one frame into a window and returns its Gpi calls.
inline Frame DrawFrame(LoadedFlex& m, HWND hwnd, USHORT flags) {
    BYTE idle = 1, status = 0;
    const auto lines = zpmtest::JournalOfWindow(
        hwnd, [&](HPS hps) { m.draw(Platform::Get().hab, hps, hwnd, &idle, &status, 0, flags); });
    EXPECT_EQ(status, 0) << "a flex module never writes the status byte";
    return SplitFrame(zpmtest::OnlyCalls(lines, {"Gpi"}));
}

using zpmtest::PointOf;
using zpmtest::Pt;

// p1 and p2 of a drawn figure, read back from its calls.
inline std::pair<Pt, Pt> PointsOf(Figure figure, const std::vector<std::string>& calls) {
    switch (figure) {
        case Figure::Line:
            return {PointOf(calls.at(0)), PointOf(calls.at(1))};
        case Figure::Triangle:
        case Figure::Box:
            return {PointOf(calls.at(0)), Pt{PointOf(calls.at(1)).x, PointOf(calls.at(2)).y}};
        case Figure::Oval: {
            const Pt p2 = PointOf(calls.at(0));
            long p = 0, q = 0;
            std::sscanf(calls.at(1).c_str(), "GpiSetArcParams(%ld,%ld", &p, &q);
            return {Pt{p2.x + SHORT(ULONG(p) >> 16), p2.y + SHORT(ULONG(q) >> 16)}, p2};
        }
    }
    return {};
}

// The calls of a figure drawn through two cleared (0,0) points.
inline std::vector<std::string> ZeroFigure(Figure figure) {
    switch (figure) {
        case Figure::Line:
            return {"GpiMove(0,0)", "GpiLine(0,0)"};
        case Figure::Triangle:
            return {"GpiMove(0,0)", "GpiLine(0,0)", "GpiLine(0,0)", "GpiLine(0,0)"};
        case Figure::Oval:
            return {"GpiMove(0,0)", "GpiSetArcParams(0,0,0,0)", "GpiFullArc(2,1)"};
        case Figure::Box:
            return {"GpiMove(0,0)", "GpiLine(0,0)", "GpiLine(0,0)", "GpiLine(0,0)", "GpiLine(0,0)"};
    }
    return {};
}

// Readable test names in ctest's listing.
inline void PrintTo(const FlexKind& k, std::ostream* os) { *os << k.module; }

inline std::string KindName(const testing::TestParamInfo<FlexKind>& info) { return info.param.module; }

}  // namespace flextest
