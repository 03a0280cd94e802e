// starfield_draw_test.cpp — the star field's draw calls seen through the
// drawing journal: the first frame from the generator's initial state, the
// erase after starsBeforeBlank stars, the idle flag cutting the erase short,
// re-activation, small windows, and the options record around init and term.
#include <dlfcn.h>

#include <cstdio>

#include "starfield_harness.h"

using namespace startest;

namespace {

// Set by a test: after this many more GpiLine calls the user is "back".
int g_linesUntilBack = 0;
BYTE* g_idleFlag = nullptr;

}  // namespace

// The module's GpiLine binds to this one (the test program exports it), so a
// test can clear the idle flag at an exact point inside the erase loop, the
// way the host's watcher thread would, without depending on timing.
extern "C" PM_API LONG GpiLine(HPS hps, const POINTL* pptl) {
    using Fn = LONG (*)(HPS, const POINTL*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "GpiLine"));
    const LONG r = real(hps, pptl);
    if (g_linesUntilBack > 0 && --g_linesUntilBack == 0 && g_idleFlag) *g_idleFlag = 0;
    return r;
}

namespace {

struct Star {
    LONG x = 0, y = 0;
    bool operator==(const Star&) const = default;
};

void PrintTo(const Star& s, std::ostream* os) { *os << "(" << s.x << "," << s.y << ")"; }

// One draw call, taken apart: the new star, its colour, and the erase.
struct Drawn {
    long color = 0;
    Star star;
    bool erased = false;          // the erase colour was set
    std::vector<Star> blackened;  // the dashes drawn in black, in order
};

Star MoveAt(const std::string& l) {
    Star s;
    EXPECT_EQ(std::sscanf(l.c_str(), "GpiMove(%d,%d)", &s.x, &s.y), 2) << l;
    return s;
}

// Checks the shape of a dash (move, then a line one pel to the right).
Star Dash(const std::vector<std::string>& lines, size_t at) {
    const Star s = MoveAt(lines.at(at));
    EXPECT_EQ(lines.at(at + 1), "GpiLine(" + std::to_string(s.x + 1) + "," + std::to_string(s.y) + ")");
    return s;
}

Drawn Parse(const std::vector<std::string>& lines) {
    Drawn d;
    if (lines.size() < 3) {
        ADD_FAILURE() << "a frame plots a star with three calls, got " << lines.size();
        return d;
    }
    EXPECT_EQ(std::sscanf(lines[0].c_str(), "GpiSetColor(%ld)", &d.color), 1) << lines[0];
    d.star = Dash(lines, 1);
    if (lines.size() > 3) {
        EXPECT_EQ(lines[3], "GpiSetColor(-1)");
        d.erased = true;
        EXPECT_EQ((lines.size() - 4) % 2, 0u);
        for (size_t i = 4; i + 1 < lines.size(); i += 2) d.blackened.push_back(Dash(lines, i));
    }
    return d;
}

class StarField : public testing::Test {
protected:
    void TearDown() override {
        g_linesUntilBack = 0;
        g_idleFlag = nullptr;
    }
    FreshProfile profile;
};

TEST_F(StarField, IdentityAndNameQueryWithoutInit) {
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    PSZ name = nullptr;
    m.queryName(&name);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Star Field");
    EXPECT_EQ(static_cast<const void*>(name), static_cast<const void*>(m.algName));
    EXPECT_STREQ(m.description, "Static Star Field module for Zeplo!");
    EXPECT_EQ(m.queryErase(), 1);
    EXPECT_EQ(*m.algClear, 1);
    EXPECT_EQ(*m.screenCleared, 0) << "the name query touches no drawing state";
    EXPECT_TRUE(StoredStars().empty()) << "the name query touches no profile";
}

// At 640x480 from state 1: x = 41 % 638, y = 18467 % 480, colour 6334 % 31.
TEST_F(StarField, FirstFrameFromInitialGeneratorState) {
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    m.Init(w.hwnd);
    const std::vector<std::string> expected = {"GpiSetColor(10)", "GpiMove(41,227)", "GpiLine(42,227)"};
    EXPECT_EQ(m.Frame(w.hwnd, DF_FIRSTFRAME), expected);
    EXPECT_EQ(*m.screenCleared, 1);
}

// DF_RANDOM is read by nobody: the same load gives the same calls with it.
TEST_F(StarField, RandomFlagChangesNothing) {
    StoreStars(StarsRecord(40));
    SaverWindow w(0, 0, 320, 200);
    std::vector<std::string> runs[2];
    for (int run = 0; run < 2; ++run) {
        LoadedStars m;
        ASSERT_TRUE(m.ok());
        m.Init(w.hwnd);
        const USHORT extra = run ? DF_RANDOM : 0;
        for (int f = 0; f < 100; ++f)
            for (auto& l : m.Frame(w.hwnd, USHORT((f == 0 ? DF_FIRSTFRAME : 0) | extra)))
                runs[run].push_back(l);
    }
    EXPECT_EQ(runs[1], runs[0]);
}

// The erase comes with the star that reaches the limit and blackens every
// star since the last erase, in plotting order; then the list starts over.
class StarErase : public StarField, public testing::WithParamInterface<USHORT> {};

TEST_P(StarErase, ErasesExactlyThePlottedStars) {
    const USHORT limit = GetParam();
    StoreStars(StarsRecord(limit));
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    ASSERT_TRUE(m.Init(w.hwnd));
    bool sawRefusedIndex = false;
    for (int cycle = 0; cycle < 2; ++cycle) {
        std::vector<Star> plotted;
        for (USHORT f = 1; f <= limit; ++f) {
            const Drawn d = Parse(m.Frame(w.hwnd, cycle == 0 && f == 1 ? DF_FIRSTFRAME : 0));
            ASSERT_GE(d.color, 0);
            ASSERT_LE(d.color, 30);
            sawRefusedIndex |= d.color > 15;
            ASSERT_GE(d.star.x, 0);
            ASSERT_LT(d.star.x, 638);
            ASSERT_GE(d.star.y, 0);
            ASSERT_LT(d.star.y, 480);
            plotted.push_back(d.star);
            ASSERT_EQ(d.erased, f == limit) << "frame " << f << " of " << limit;
            if (d.erased) {
                EXPECT_EQ(d.blackened, plotted);
            }
        }
    }
    if (limit >= 100) {
        EXPECT_TRUE(sawRefusedIndex) << "indices 16 to 30 are drawn too";
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, StarErase, testing::Values<USHORT>(1, 2, 7, 3000));

// With a limit of 1 each star is blackened in its own frame: the window stays dark.
TEST_F(StarField, LimitOneKeepsTheWindowDark) {
    StoreStars(StarsRecord(1));
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 160, 120);
    m.Init(w.hwnd);
    for (int f = 0; f < 50; ++f) {
        const Drawn d = Parse(m.Frame(w.hwnd, f == 0 ? DF_FIRSTFRAME : 0));
        ASSERT_EQ(d.blackened, std::vector<Star>{d.star});
        HPS hps = WinGetPS(w.hwnd);
        for (LONG dx = 0; dx < 2; ++dx) {
            const POINTL p{d.star.x + dx, d.star.y};
            EXPECT_EQ(ZpmQueryPelRGB(hps, &p), 0) << "star at " << p.x << "," << p.y;
        }
        WinReleasePS(hps);
    }
}

// An index from 16 to 30 is refused by the platform, so such a star shows
// the colour in force: with one presentation space kept across frames, the
// previous star's colour, or black right after an erase; with a fresh one per
// frame (as the host lends it), the space's default, black.
class StarRefusedIndex : public StarField, public testing::WithParamInterface<bool> {};

TEST_P(StarRefusedIndex, KeepsTheColourInForce) {
    const bool keptPs = GetParam();
    StoreStars(StarsRecord(9));
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    m.Init(w.hwnd);
    const HPS kept = keptPs ? WinGetPS(w.hwnd) : 0;
    LONG inForce = 0;  // the colour a refused index draws in
    int checked = 0, afterErase = 0;
    bool erasedLast = false;
    for (int f = 0; f < 600; ++f) {
        const auto lines = keptPs ? m.FrameIn(kept, w.hwnd, f == 0 ? DF_FIRSTFRAME : 0)
                                  : m.Frame(w.hwnd, f == 0 ? DF_FIRSTFRAME : 0);
        const Drawn d = Parse(lines);
        HPS hps = WinGetPS(w.hwnd);
        const POINTL at{d.star.x, d.star.y};
        const LONG rgb = ZpmQueryPelRGB(hps, &at);
        WinReleasePS(hps);
        if (d.color > 15 && !d.erased) {
            EXPECT_EQ(rgb, keptPs ? inForce : 0) << "frame " << f << ", index " << d.color;
            ++checked;
            afterErase += erasedLast;
        }
        if (keptPs) inForce = d.erased ? 0 : (d.color <= 15 ? rgb : inForce);
        erasedLast = d.erased;
    }
    if (kept) WinReleasePS(kept);
    EXPECT_GT(checked, 0);
    if (keptPs) {
        EXPECT_GT(afterErase, 0) << "a refused index right after an erase was seen";
    }
}

INSTANTIATE_TEST_SUITE_P(Spaces, StarRefusedIndex, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "KeptSpace" : "FreshSpace"; });

// Input seen while the erase runs: the loop stops before the next star, the
// stars not yet erased stay up, and the list starts over from its first entry.
struct BackCase {
    int erasedBeforeBack;  // dashes blackened before the flag reads 0
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.erasedBeforeBack << " erased"; }

class StarEraseInterrupted : public StarField, public testing::WithParamInterface<BackCase> {};

TEST_P(StarEraseInterrupted, StopsAtOnceAndStartsOver) {
    constexpr USHORT kLimit = 12;
    const int k = GetParam().erasedBeforeBack;
    StoreStars(StarsRecord(kLimit));
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    m.Init(w.hwnd);
    std::vector<Star> plotted;
    for (USHORT f = 1; f < kLimit; ++f)
        plotted.push_back(Parse(m.Frame(w.hwnd, f == 1 ? DF_FIRSTFRAME : 0)).star);

    BYTE idle = 1;
    if (k == 0) {
        idle = 0;  // the user came back before the erase frame
    } else {
        g_idleFlag = &idle;
        g_linesUntilBack = 1 + k;  // the new star's dash, then k erase dashes
    }
    const Drawn d = Parse(m.Frame(w.hwnd, 0, &idle));
    plotted.push_back(d.star);
    ASSERT_TRUE(d.erased);
    EXPECT_EQ(d.blackened, std::vector<Star>(plotted.begin(), plotted.begin() + k));
    EXPECT_EQ(idle, 0);

    // The unerased stars are still lit (those drawn in a defined, visible colour).
    g_linesUntilBack = 0;
    HPS hps = WinGetPS(w.hwnd);
    const POINTL last{plotted.back().x, plotted.back().y};
    if (k < kLimit && d.color >= 1 && d.color <= 15 && d.color != CLR_DARKGRAY) {
        EXPECT_NE(ZpmQueryPelRGB(hps, &last), 0) << "the star not reached by the erase stays on screen";
    }
    WinReleasePS(hps);

    // The count is 0 again: the next erase comes after kLimit new stars and covers only them.
    std::vector<Star> next;
    for (USHORT f = 1; f <= kLimit; ++f) {
        const Drawn n = Parse(m.Frame(w.hwnd, 0));
        next.push_back(n.star);
        ASSERT_EQ(n.erased, f == kLimit);
        if (n.erased) {
            EXPECT_EQ(n.blackened, next);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Points, StarEraseInterrupted,
                         testing::Values(BackCase{0}, BackCase{1}, BackCase{5}, BackCase{11}));

// A new activation re-reads the window size and nothing else: the count goes
// on and the next erase also covers the stars of the earlier activation.
TEST_F(StarField, ReactivationKeepsTheListAndTakesTheNewSize) {
    StoreStars(StarsRecord(30));
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    SaverWindow big(0, 0, 640, 480);
    SaverWindow small(0, 0, 50, 20);
    m.Init(big.hwnd);
    std::vector<Star> plotted;
    for (int f = 0; f < 10; ++f) plotted.push_back(Parse(m.Frame(big.hwnd, f == 0 ? DF_FIRSTFRAME : 0)).star);
    for (int f = 0; f < 20; ++f) {
        const Drawn d = Parse(m.Frame(small.hwnd, f == 0 ? DF_FIRSTFRAME : 0));
        EXPECT_LT(d.star.x, 48);
        EXPECT_LT(d.star.y, 20);
        plotted.push_back(d.star);
        ASSERT_EQ(d.erased, f == 19);
        if (d.erased) {
            EXPECT_EQ(d.blackened, plotted);
        }
    }
    // Without DF_FIRSTFRAME the size is not queried again.
    SaverWindow tiny(0, 0, 5, 5);
    bool outside = false;
    for (int f = 0; f < 50; ++f) outside |= Parse(m.Frame(tiny.hwnd, 0)).star.x >= 3;
    EXPECT_TRUE(outside) << "the size of the last activation stays in force";
}

// Windows too narrow or too flat for the random ranges must not divide by zero.
struct SizeCase {
    SHORT cx, cy;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.cx << "x" << c.cy; }

class StarSmallWindow : public StarField, public testing::WithParamInterface<SizeCase> {};

TEST_P(StarSmallWindow, StarsStayInsideTheRanges) {
    const SizeCase c = GetParam();
    StoreStars(StarsRecord(5));
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, c.cx, c.cy);
    m.Init(w.hwnd);
    for (int f = 0; f < 20; ++f) {
        const Drawn d = Parse(m.Frame(w.hwnd, f == 0 ? DF_FIRSTFRAME : 0));
        EXPECT_GE(d.star.x, 0);
        EXPECT_LT(d.star.x, std::max<LONG>(1, c.cx - 2));
        EXPECT_GE(d.star.y, 0);
        EXPECT_LT(d.star.y, std::max<LONG>(1, c.cy));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StarSmallWindow,
                         testing::Values(SizeCase{1, 1}, SizeCase{2, 10}, SizeCase{3, 1}, SizeCase{10, 0}));

// The options record: what init finds, what the first erase shows, what term stores.
struct OptionsCase {
    const char* what;
    std::vector<BYTE> stored;  // empty: no record
    BOOL readOk;
    USHORT effective;
};
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.what; }

class StarOptions : public StarField, public testing::WithParamInterface<OptionsCase> {};

TEST_P(StarOptions, InitDrawAndTerm) {
    const OptionsCase& c = GetParam();
    if (!c.stored.empty()) StoreStars(c.stored);
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    SaverWindow w(0, 0, 640, 480);
    EXPECT_EQ(m.Init(w.hwnd), c.readOk);
    int firstErase = 0;
    for (int f = 1; f <= 3000 && !firstErase; ++f)
        if (Parse(m.Frame(w.hwnd, f == 1 ? DF_FIRSTFRAME : 0)).erased) firstErase = f;
    EXPECT_EQ(firstErase, c.effective);
    EXPECT_TRUE(m.Term(w.hwnd));
    EXPECT_EQ(StoredStars(), StarsRecord(c.effective));
}

INSTANTIATE_TEST_SUITE_P(Records, StarOptions,
                         testing::Values(OptionsCase{"absent", {}, FALSE, 3000},
                                         OptionsCase{"one", StarsRecord(1), TRUE, 1},
                                         OptionsCase{"little endian", {0x2c, 0x01}, TRUE, 300},
                                         OptionsCase{"capacity", StarsRecord(3000), TRUE, 3000},
                                         OptionsCase{"zero", StarsRecord(0), TRUE, 1},
                                         OptionsCase{"past capacity", StarsRecord(3001), TRUE, 3000},
                                         OptionsCase{"largest", StarsRecord(65535), TRUE, 3000},
                                         OptionsCase{"short record", {0x05}, FALSE, 3000},
                                         OptionsCase{"long record", {0x05, 0x00, 0x07}, FALSE, 3000}));

// Term writes even when nothing was drawn or changed.
TEST_F(StarField, TermWritesTheDefaultsWithoutDrawing) {
    LoadedStars m;
    ASSERT_TRUE(m.ok());
    EXPECT_FALSE(m.Init());
    EXPECT_TRUE(StoredStars().empty());
    EXPECT_TRUE(m.Term());
    EXPECT_EQ(StoredStars(), (std::vector<BYTE>{0xb8, 0x0b}));
}

}  // namespace
