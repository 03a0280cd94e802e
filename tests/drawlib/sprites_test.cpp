// sprites_test.cpp — Bouncing Smiley and Binky with the real ZEPRSRC.DLL: the
// pictures it carries, the smiley's course against the generator, Binky's
// sequence and its wrap, and both without the resource library.
#include "seeded.h"
#include "support/tempdir.h"

namespace drawtest {
namespace {

using Lines = std::vector<std::string>;

constexpr LONG kSmileySize = 64;
constexpr LONG kBinkyW = 192, kBinkyH = 144;

// The log line expected for copying a whole picture; the second point is the far corner. Blit(224,
// 168, 192, 144, "0xCC") gives "GpiBitBlt(224,168 416,312 0,0 192,144,0xCC,0x0)".
std::string Blit(LONG x, LONG y, LONG w, LONG h, const char* rop) {
    return "GpiBitBlt(" + Pt2(x, y) + " " + Pt2(x + w, y + h) + " 0,0 " + Pt2(w, h) + "," + rop + ",0x0)";
}

// A picture of ZEPRSRC as the platform loads it.
class Picture {
public:
    // Returns early when the module, the bitmap or its header can't be had, which leaves pels
    // empty and the handles not reached at 0. ok() reports a missing bitmap, and the destructor
    // frees whatever was got.
    explicit Picture(USHORT id) {
        HAB hab = Platform::Get().hab;
        char fail[64] = {};
        if (DosLoadModule(fail, sizeof fail, "ZEPRSRC", &hmod_) != 0) return;
        dc_ = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, 0);
        SIZEL size{1, 1};
        ps_ = GpiCreatePS(hab, dc_, &size, PU_PELS | GPIA_ASSOC);
        hbm_ = GpiLoadBitmap(ps_, hmod_, id, 0, 0);
        // cbFix tells the query how much of the structure to fill in, so it has to be set first.
        header.cbFix = sizeof header;
        if (!hbm_ || !GpiQueryBitmapParameters(hbm_, &header)) return;
        GpiSetBitmap(ps_, hbm_);
        pels = {header.cx, header.cy, std::vector<ULONG>(size_t(header.cx) * header.cy)};
        ZpmReadPels(ps_, header.cx, header.cy, pels.rows.data());
    }
    // The order matters: a bitmap can't be deleted while it is selected into a presentation space,
    // the space goes before the device context it is tied to, and the module goes last. Zero
    // handles are skipped, so a half-built Picture is released too.
    ~Picture() {
        if (ps_) GpiSetBitmap(ps_, 0);
        if (hbm_) GpiDeleteBitmap(hbm_);
        if (ps_) GpiDestroyPS(ps_);
        if (dc_) DevCloseDC(dc_);
        if (hmod_) DosFreeModule(hmod_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return hbm_ != 0; }
    BITMAPINFOHEADER header{};
    Pels pels;

private:
    HMODULE hmod_ = 0;
    HDC dc_ = 0;
    HPS ps_ = 0;
    HBITMAP hbm_ = 0;
};

// The window's (x, y)-(x + w, y + h) as pels.
Pels Area(HWND hwnd, LONG x, LONG y, LONG w, LONG h, LONG windowW, LONG windowH) {
    // ReadPels starts at the window's origin, so the whole window is read and the wanted part cut
    // out. That part must lie within windowW by windowH.
    const Pels all = ReadPels(hwnd, windowW, windowH);
    Pels out{w, h, std::vector<ULONG>(size_t(w) * size_t(h))};
    for (LONG j = 0; j < h; ++j)
        for (LONG i = 0; i < w; ++i) out.at(i, j) = all.at(x + i, y + j);
    return out;
}

bool AllBlack(const Pels& p) {
    for (ULONG v : p.rows)
        if (v != 0) return false;
    return true;
}

TEST(Resources, SmileyAndEighteenFramesThatMove) {
    Picture smiley(5000);
    ASSERT_TRUE(smiley.ok()) << "ZEPRSRC holds bitmap 5000";
    EXPECT_EQ(smiley.header.cx, kSmileySize);
    EXPECT_EQ(smiley.header.cy, kSmileySize);
    EXPECT_NE(smiley.pels.at(32, 32), 0u) << "a face in the middle";
    EXPECT_EQ(smiley.pels.at(0, 0), 0u) << "black round it, like the window it moves on";

    std::vector<std::vector<ULONG>> frames;
    for (USHORT id = 5001; id <= 5018; ++id) {
        Picture p(id);
        ASSERT_TRUE(p.ok()) << id;
        EXPECT_EQ(p.header.cx, kBinkyW) << id;
        EXPECT_EQ(p.header.cy, kBinkyH) << id;
        frames.push_back(p.pels.rows);
    }
    // A loop: every frame differs from the one before it, 5001 from 5018 too.
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[(i + 1) % frames.size()]) << i;
    // The id after the last one must fail to load, which fixes the number of frames at eighteen.
    EXPECT_FALSE(Picture(5019).ok());
}

TEST(BouncingSmiley, MovesAndBouncesAsTheGeneratorSays) {
    constexpr long kSeconds = 31337;
    constexpr LONG cx = 640, cy = 480;
    FixedClock clock(kSeconds);
    DrawLib lib;
    TopWindow w(0, 0, cx, cy);
    // The model makes the library's draws in the library's order: x, y, then the two steps. One
    // draw more or less here would shift all the later ones.
    Generator g = GeneratorAt(kSeconds);
    LONG x = g.Below(cx), y = g.Below(cy);
    LONG dx = g.Below(10) + 1, dy = g.Below(10) + 1;
    std::string last = "GpiBitBlt(0,0 0,0 0,0 0,0,0x0,0x0)";  // nothing to erase yet
    // Both 0 and the limit are still on the course. A step past either is undone and the direction
    // turned, so that axis stands still for the frame: with limit 640, p = 638 and d = 5 give 643,
    // then d = -5 and p = 638 again.
    auto bounce = [](LONG& p, LONG& d, LONG limit) {
        p += d;
        if (p < 0 || p > limit) {
            d = -d;
            p += d;
        }
    };
    int turns = 0;
    for (int frame = 1; frame <= 1300; ++frame) {
        if (frame % 501 == 0) {  // _slopeCount passes 500
            // A step of 0 is drawn again, which uses up a further number of the generator. Frames
            // 501 and 1002 come through here.
            do dx = g.Below(60) - 30;
            while (dx == 0);
            do dy = g.Below(40) - 20;
            while (dy == 0);
        }
        // Saved after any new draw, so a sign changed by new random steps is not counted as a
        // turn.
        const LONG oldDx = dx, oldDy = dy;
        bounce(x, dx, cx);
        bounce(y, dy, cy);
        turns += (dx != oldDx) + (dy != oldDy);
        std::string erase = last;
        // The line for frame 1 holds no 0xCC, so rfind would return npos and replace would throw.
        // Later erases are the last draw with just the raster operation changed.
        if (frame > 1) erase.replace(erase.rfind(",0xCC,"), 6, ",0x0,");  // black where it was
        const std::string draw = Blit(x, y, kSmileySize, kSmileySize, "0xCC");
        ASSERT_EQ(lib.Frame(w.hwnd, 13, 0, frame == 1 ? kReset : 0), (Lines{erase, draw}))
            << "frame " << frame;
        last = draw;
    }
    EXPECT_GT(turns, 4) << "the course should have met the edges";
    // The last frame left exactly one smiley on black.
    const Pels window = ReadPels(w.hwnd, cx, cy);
    ULONG lit = 0;
    // The smiley can hang over an edge and has black pels of its own, so the count is held to at
    // most 64 * 64 = 4096 and not to an exact number.
    for (ULONG v : window.rows) lit += v != 0;
    EXPECT_GT(lit, 0u);
    EXPECT_LE(lit, ULONG(kSmileySize * kSmileySize));
}

TEST(BouncingSmiley, ResetCarriesOnFromWhereItWas) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    Lines before;
    for (int frame = 0; frame < 10; ++frame) before = lib.Frame(w.hwnd, 13, 0, frame == 0 ? kReset : 0);
    const Lines after = lib.Frame(w.hwnd, 13, 0, kReset);
    ASSERT_EQ(after.size(), 2u);
    // The library is compared with its own last draw, so neither a fixed clock nor a model is
    // needed. before[1] is the draw of the tenth frame, and the reset frame must begin by
    // blackening that place.
    std::string erase = before[1];
    erase.replace(erase.rfind(",0xCC,"), 6, ",0x0,");
    EXPECT_EQ(after[0], erase) << "the picture, place and steps carry over";
}

TEST(Binky, ShowsTheFramesInOrderAndWrapsBackToTheFirst) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    const LONG x = 320 - kBinkyW / 2, y = 240 - kBinkyH / 2;
    std::vector<Pels> pictures;
    for (USHORT id = 5001; id <= 5018; ++id) pictures.push_back(Picture(id).pels);
    // With parameter 1 each picture is copied on two frames, the second
    // followed by black.
    for (int k = 0; k < 20; ++k) {
        const Lines shown = lib.Frame(w.hwnd, 18, 1, k == 0 ? kReset : 0);
        EXPECT_EQ(shown, Lines{Blit(x, y, kBinkyW, kBinkyH, "0xCC")}) << k;
        // The pels are compared after the first frame of each pair, since the second ends in
        // black. Twenty rounds go past the eighteenth picture, so k = 18 and 19 must show 5001 and
        // 5002 again.
        ASSERT_EQ(Area(w.hwnd, x, y, kBinkyW, kBinkyH, 640, 480).rows, pictures[k % 18].rows)
            << "frame " << 2 * k + 1 << " shows picture " << 5001 + k % 18;
        const Lines ended = lib.Frame(w.hwnd, 18, 1);
        EXPECT_EQ(ended, (Lines{Blit(x, y, kBinkyW, kBinkyH, "0xCC"), "WinFillRect(0,0,640,480,-1)"})) << k;
        EXPECT_TRUE(AllBlack(ReadPels(w.hwnd, 640, 480)));
    }
    EXPECT_EQ(ZpmTestBeepCount(), 0u) << "every picture was deleted";
}

TEST(Binky, ParameterZeroLoadsCopiesDeletesAndBlackensEveryFrame) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    HBITMAP* current = lib.sym<HBITMAP*>("_hBinkyBMP");
    BYTE* loaded = lib.sym<BYTE*>("_binkyLoaded");
    ASSERT_TRUE(current && loaded);
    HBITMAP previous = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const Lines l = lib.Frame(w.hwnd, 18, 0, frame == 0 ? kReset : 0);
        ASSERT_EQ(l.size(), 2u) << frame;
        EXPECT_EQ(l[1], "WinFillRect(0,0,640,480,-1)");
        EXPECT_EQ(*loaded, 0);
        ASSERT_NE(*current, 0u) << "frame " << frame << " loaded a picture";
        // The variable keeps the handle's value after the delete, so a query that fails on it
        // shows the bitmap is gone.
        BITMAPINFOHEADER h{sizeof h, 0, 0, 0, 0};
        EXPECT_FALSE(GpiQueryBitmapParameters(*current, &h)) << "and deleted it";
        EXPECT_NE(*current, previous);
        previous = *current;
    }
    EXPECT_EQ(ZpmTestBeepCount(), 0u);
}

TEST(Binky, ResetStartsAgainAtTheFirstPicture) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    const LONG x = 320 - kBinkyW / 2, y = 240 - kBinkyH / 2;
    for (int frame = 0; frame < 6; ++frame)
        lib.Frame(w.hwnd, 18, 1, frame == 0 ? kReset : 0);  // on 5004 next
    // Six frames used up three pictures, so without a restart this frame would show 5004.
    lib.Frame(w.hwnd, 18, 1, kReset);
    EXPECT_EQ(Area(w.hwnd, x, y, kBinkyW, kBinkyH, 640, 480).rows, Picture(5001).pels.rows);
}

// A directory without ZEPRSRC.DLL as the module search path.
class WithoutResources : public testing::Test {
protected:
    void SetUp() override {
        // The value is copied before setenv, which may invalidate the pointer from getenv. hadOld_
        // is kept apart from the string so that TearDown can tell a variable set to nothing from
        // one not set.
        if (const char* old = std::getenv("LIBPATH")) saved_ = old, hadOld_ = true;
        setenv("LIBPATH", empty_.path().c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_)
            setenv("LIBPATH", saved_.c_str(), 1);
        else
            unsetenv("LIBPATH");
    }
    zpmtest::TempDir empty_{"norsrc"};
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(WithoutResources, BothLeaveTheWindowWithoutAPictureAndSayNothing) {
    DrawLib lib;
    TopWindow w(0, 0, 640, 480);
    // The library draws nothing in this test, so the black that the later checks look for has to
    // be put there first.
    PaintPels(w.hwnd, 640, 480, [](LONG, LONG) { return 0u; });  // the caller's black
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_TRUE(lib.Frame(w.hwnd, 13, 0, frame == 0 ? kReset : 0).empty()) << "the smiley draws nothing";
    EXPECT_TRUE(AllBlack(ReadPels(w.hwnd, 640, 480)));

    // Counting from here keeps earlier beeps out of Binky's. With parameter 2 a period has three
    // frames, so nine frames make three failed deletes.
    const ULONG beeps = ZpmTestBeepCount();
    for (int frame = 0; frame < 9; ++frame) lib.Frame(w.hwnd, 18, 2, frame == 0 ? kReset : 0);
    EXPECT_TRUE(AllBlack(ReadPels(w.hwnd, 640, 480))) << "Binky has no picture to show";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no message";
    ASSERT_EQ(ZpmTestBeepCount(), beeps + 3) << "the delete fails at the end of each of three periods";
    USHORT hz = 0, ms = 0;
    ASSERT_TRUE(ZpmTestBeepAt(beeps, &hz, &ms));
    EXPECT_EQ(hz, 2000);
    EXPECT_EQ(ms, 25);
}

// The bitmap algorithms keep their context, presentation spaces and pictures
// from call to call; unloading the library gives all of them back, whichever
// ran last and however far it got.
TEST(BitmapAlgorithms, UnloadingTheLibraryGivesBackWhatTheyKept) {
    struct Run {
        LONG algorithm, param;
        int frames;
    };
    const std::vector<std::vector<Run>> cases = {
        {{13, 0, 5}},                          // Bouncing Smiley
        {{18, 2, 4}},                          // Binky, a picture still up
        {{18, 2, 3}},                          // Binky, just between pictures
        {{15, 0, 5}},                          // Breakdown, with the desktop's PS
        {{13, 0, 5}, {18, 2, 4}, {15, 0, 5}},  // each replacing the sprite PS
        {{15, 0, 5}, {18, 2, 4}, {13, 0, 5}},
    };
    // The window outlives the cases, so whatever it holds itself is in both counts and makes no
    // difference between them.
    TopWindow w(0, 0, 640, 480);
    auto counts = [] {
        ZPMGPIOBJECTS c{};
        ZpmTestGpiObjectCounts(&c);
        return std::vector<ULONG>{c.cBitmaps, c.cMemoryPS, c.cWindowPS, c.cDC};
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector<ULONG> before = counts();
        {
            // Leaving the inner block destroys lib, so the count after it is taken with the
            // library unloaded.
            DrawLib lib;
            for (const Run& run : cases[i])
                for (int frame = 0; frame < run.frames; ++frame)
                    lib.Frame(w.hwnd, run.algorithm, run.param, frame == 0 ? kReset : 0);
            // Without this check the test would also pass for a run that made no objects at all.
            EXPECT_NE(counts(), before) << "case " << i << " keeps objects while loaded";
        }
        EXPECT_EQ(counts(), before) << "case " << i
                                    << ": bitmaps, memory PSs, window PSs, DCs after unloading";
    }
}

}  // namespace
}  // namespace drawtest
