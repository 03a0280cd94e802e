// draw_test.cpp — the slide show through the built module: when pictures
// come and when the window is cleared, which picture lands where, loading
// on first use, seeding at every activation, the failures it reports, and
// that term gives back every object it made.
#include <cstring>
#include <set>

#include "harness.h"

using namespace spctest;

namespace {

constexpr SHORT kScreenCx = 640, kScreenCy = 480;

class SpaceDraw : public ::testing::Test {
protected:
    FreshProfile profile;
    SaverWindow window{0, 0, kScreenCx, kScreenCy};
    Objects before = LiveObjects();
};

// Which of the four pictures the window shows at (x, y), by comparing every
// pel with the pictures as the module carries them; -1 for none.
int PictureAt(LoadedSpace& m, HWND hwnd, LONG x, LONG y) {
    HPS win = WinGetPS(hwnd);
    int found = -1;
    for (int slot = 0; slot < 4 && found < 0; ++slot) {
        HDC dc = DevOpenDC(Platform::Get().hab, OD_MEMORY, "*", 0, nullptr, 0);
        SIZEL size{0, 0};
        HPS mem = GpiCreatePS(Platform::Get().hab, dc, &size, PU_PELS | GPIA_ASSOC);
        HBITMAP bm = GpiLoadBitmap(mem, m.hmod(), kIds[slot], 0, 0);
        BITMAPINFOHEADER h{};
        GpiQueryBitmapParameters(bm, &h);
        GpiSetBitmap(mem, bm);
        bool same = bm != 0;
        for (LONG py = 0; same && py < h.cy; py += 3)
            for (LONG px = 0; same && px < h.cx; px += 3) {
                const POINTL src{px, py}, dst{x + px, y + py};
                if (dst.x >= kScreenCx || dst.y >= kScreenCy) continue;
                same = ZpmQueryPelRGB(mem, &src) == ZpmQueryPelRGB(win, &dst);
            }
        if (same) found = slot;
        GpiSetBitmap(mem, 0);
        GpiDeleteBitmap(bm);
        GpiDestroyPS(mem);
        DevCloseDC(dc);
    }
    WinReleasePS(win);
    return found;
}

// The next picture a fresh generator foretells: its slot and its block
// transfer's points on a window of the screen's size.
struct Foretold {
    int slot;
    USHORT cx, cy;
    LONG x, y;
};

Foretold Foretell(Generator& g) {
    Foretold f{};
    f.slot = g.next() % 4;
    f.cx = f.slot == 3 ? 486 : 320;
    f.cy = f.slot == 3 ? 268 : 200;
    f.x = g.next() % USHORT(kScreenCx - f.cx);
    f.y = g.next() % USHORT(kScreenCy - f.cy);
    return f;
}

// ---- When pictures come and when the window is cleared -------------------------

struct Pace {
    USHORT delay, beforeClear;
    const char* pattern;  // per frame: '.' nothing drawn, 'P' a picture, 'C' cleared, then a picture
};

class SlideShowPace : public SpaceDraw, public ::testing::WithParamInterface<Pace> {};

TEST_P(SlideShowPace, PicturesAndClearsComeOnTheirFrames) {
    const Pace& c = GetParam();
    StoreRecord(Record(c.delay, c.beforeClear));
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    EXPECT_TRUE(m.Init(window.hwnd));
    std::string got;
    const size_t frames = std::strlen(c.pattern);
    for (size_t i = 0; i < frames; ++i) {
        const Frame f = m.Draw(window.hwnd, i == 0 ? DF_FIRSTFRAME : 0);
        POINTL pts[4];
        const bool picture = f.blit(pts);
        got += f.cleared() ? (picture ? 'C' : 'c') : (picture ? 'P' : '.');
        if (f.cleared()) {
            EXPECT_EQ(f.calls.front(), "WinFillRect(0,0,640,480,-1)");
        }
        EXPECT_EQ(f.status, 0);
    }
    EXPECT_EQ(got, c.pattern);
    m.Term(window.hwnd);
}

INSTANTIATE_TEST_SUITE_P(Table, SlideShowPace,
                         ::testing::Values(Pace{0, 0, "CCCCCCCC"},          // one picture at a time
                                           Pace{0, 1, "PCCCCCCC"},          // the first without a clear
                                           Pace{0, 3, "PPPCPPCPPC"},        // three pile up
                                           Pace{2, 2, "..P..P..C..P..C"}),  // every third frame
                         [](const auto& info) {
                             return "delay" + std::to_string(info.param.delay) + "_clear" +
                                    std::to_string(info.param.beforeClear);
                         });

TEST_F(SpaceDraw, DefaultsShowFourPicturesThenClearForTheFifth) {
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    EXPECT_FALSE(m.Init(window.hwnd));  // no record: the defaults
    std::vector<int> pictures, clears;
    for (int i = 1; i <= 5 * 251; ++i) {
        const Frame f = m.Draw(window.hwnd, i == 1 ? DF_FIRSTFRAME : 0);
        POINTL pts[4];
        if (f.blit(pts)) pictures.push_back(i);
        if (f.cleared()) clears.push_back(i);
    }
    EXPECT_EQ(pictures, (std::vector<int>{251, 502, 753, 1004, 1255}));
    EXPECT_EQ(clears, std::vector<int>{1255});
    m.Term(window.hwnd);
    EXPECT_EQ(StoredRecord(), Record(250, 4));
}

// ---- Which picture, where --------------------------------------------------------------

// A fresh load that is drawn without DF_FIRSTFRAME keeps its generator at
// its load value, so the slots and places can be foretold.
TEST_F(SpaceDraw, EachPictureIsCopiedWholeToAPlaceFromTheGenerator) {
    StoreRecord(Record(0, 1000));
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    m.Init(window.hwnd);
    Generator g;
    std::set<int> seen;
    for (int i = 0; i < 12; ++i) {
        const Foretold p = Foretell(g);
        const Frame f = m.Draw(window.hwnd, 0);
        const std::string want = "GpiBitBlt(" + std::to_string(p.x) + "," + std::to_string(p.y) + " " +
                                 std::to_string(p.x + p.cx) + "," + std::to_string(p.y + p.cy) + " 0,0 " +
                                 std::to_string(p.cx) + "," + std::to_string(p.cy) + ",0xCC,0x0)";
        EXPECT_EQ(f.calls, (std::vector<std::string>{want})) << "frame " << i;
        EXPECT_EQ(PictureAt(m, window.hwnd, p.x, p.y), p.slot) << "frame " << i;
        seen.insert(p.slot);
    }
    EXPECT_EQ(seen.size(), 4u);
    m.Term(window.hwnd);
}

// A window not larger than a picture puts it at 0 on that axis.
TEST_F(SpaceDraw, SmallWindowsPutPicturesAtTheOrigin) {
    for (const auto& [cx, cy] : std::vector<std::pair<SHORT, SHORT>>{{320, 200}, {100, 100}, {400, 200}}) {
        SaverWindow small(0, 0, cx, cy);
        StoreRecord(Record(0, 1000));
        LoadedSpace m;
        ASSERT_TRUE(m.ok());
        m.Init(small.hwnd);
        for (int i = 0; i < 24; ++i) {
            const Frame f = m.Draw(small.hwnd, i == 0 ? DF_FIRSTFRAME : 0);
            POINTL pts[4];
            ASSERT_TRUE(f.blit(pts)) << cx << "x" << cy << " frame " << i;
            const LONG pcx = pts[3].x, pcy = pts[3].y;
            if (cx <= pcx) {
                EXPECT_EQ(pts[0].x, 0) << cx << "x" << cy;
            } else {
                EXPECT_LT(pts[0].x, cx - pcx);
            }
            if (cy <= pcy) {
                EXPECT_EQ(pts[0].y, 0) << cx << "x" << cy;
            }
            EXPECT_EQ(pts[1].x, pts[0].x + pcx);
            EXPECT_EQ(pts[1].y, pts[0].y + pcy);
        }
        m.Term(small.hwnd);
    }
}

// ---- Loading on first use, keeping, releasing ----------------------------------------

TEST_F(SpaceDraw, ASlotIsLoadedOnTheFrameItIsPickedEvenWhenNothingIsDrawn) {
    StoreRecord(Record(1000, 4));
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    m.Init(window.hwnd);
    Generator g;
    std::set<int> picked;
    for (int i = 0; i < 40; ++i) {
        picked.insert(g.next() % 4);
        const Frame f = m.Draw(window.hwnd, 0);
        EXPECT_TRUE(f.calls.empty()) << "frame " << i << ": " << f.calls.front();
        const Objects now = LiveObjects();
        const ULONG n = ULONG(picked.size());
        EXPECT_EQ(now, (Objects{before.bitmaps + n, before.memoryPS + n, before.dcs + n})) << "frame " << i;
    }
    EXPECT_EQ(picked.size(), 4u);
    m.Term(window.hwnd);
    EXPECT_EQ(LiveObjects(), before) << "term leaves objects behind";
}

TEST_F(SpaceDraw, ASecondActivationReseedsAndResetsWithoutReloading) {
    StoreRecord(Record(0, 1));
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    m.Init(window.hwnd);
    // The first activation runs until every slot is loaded.
    m.Draw(window.hwnd, DF_FIRSTFRAME);
    for (int i = 0; i < 200 && LiveObjects().bitmaps < before.bitmaps + 4; ++i) m.Draw(window.hwnd, 0);
    const Objects loaded = LiveObjects();
    ASSERT_EQ(loaded.bitmaps, before.bitmaps + 4);

    // The second: its first frame draws from a generator seeded with the
    // clock's seconds, and starts the clear count over (no clear before it).
    const ULONG from = DosQuerySeconds();
    const Frame f = m.Draw(window.hwnd, DF_FIRSTFRAME);
    const ULONG to = DosQuerySeconds();
    EXPECT_EQ(LiveObjects(), loaded) << "a picture was loaded again";
    EXPECT_FALSE(f.cleared());
    POINTL pts[4];
    ASSERT_TRUE(f.blit(pts));
    bool matched = false;
    for (ULONG s = from; s <= to && !matched; ++s) {
        Generator g;
        g.state = USHORT(SHORT(s & 0xffff) / 2);
        const Foretold p = Foretell(g);
        matched = pts[0].x == p.x && pts[0].y == p.y && pts[3].x == p.cx && pts[3].y == p.cy;
    }
    EXPECT_TRUE(matched) << "placed at " << pts[0].x << "," << pts[0].y;
    EXPECT_TRUE(m.Draw(window.hwnd, 0).cleared());  // the one picture before a clear is up
    m.Term(window.hwnd);
    EXPECT_EQ(LiveObjects(), before);
}

TEST_F(SpaceDraw, ARebuildTakesTheNewWindowSizeForTheRectangleItClears) {
    StoreRecord(Record(0, 0));
    LoadedSpace m;
    ASSERT_TRUE(m.ok());
    m.Init(window.hwnd);
    EXPECT_EQ(m.Draw(window.hwnd, DF_FIRSTFRAME).calls.front(), "WinFillRect(0,0,640,480,-1)");
    WinSetWindowPos(window.hwnd, 0, 0, 0, 600, 400, SWP_SIZE);
    EXPECT_EQ(m.Draw(window.hwnd, 0).calls.front(), "WinFillRect(0,0,640,480,-1)");
    EXPECT_EQ(m.Draw(window.hwnd, DF_FIRSTFRAME).calls.front(), "WinFillRect(0,0,600,400,-1)");
    m.Term(window.hwnd);
}

// ---- Failures ----------------------------------------------------------------------------

TEST_F(SpaceDraw, AMissingPictureWritesOneOnceAndNothingIsDrawnAfter) {
    StoreRecord(Record(0, 0));  // every frame would clear and show a picture
    LoadedSpace m(Build::MissingPicture);
    ASSERT_TRUE(m.ok());
    m.Init(window.hwnd);
    Generator g;
    int frame = 0;
    // Up to the first pick of slot 3 every picture frame shows a picture.
    for (;; ++frame) {
        const int slot = g.next() % 4;
        const Frame f = m.Draw(window.hwnd, 0);
        if (slot == 3) {
            EXPECT_EQ(f.status, DS_BITMAPNOTFOUND);
            break;
        }
        g.next();
        g.next();
        POINTL pts[4];
        EXPECT_TRUE(f.blit(pts)) << "frame " << frame;
        EXPECT_EQ(f.status, 0);
        ASSERT_LT(frame, 100);
    }
    EXPECT_EQ(*m.loadError, 1);
    // The host would stop here; the module, drawn on, draws nothing more and
    // writes nothing more (the test gives the byte back to 0 to see that).
    m.status = 0;
    for (int i = 0; i < 20; ++i) {
        const Frame f = m.Draw(window.hwnd, 0);
        EXPECT_TRUE(f.calls.empty()) << f.calls.front();
        EXPECT_EQ(f.status, 0);
    }
    // The next activation tries again.
    m.Draw(window.hwnd, DF_FIRSTFRAME);
    EXPECT_EQ(*m.screenCleared, 1);
    for (int i = 0; i < 100 && m.status == 0; ++i) m.Draw(window.hwnd, 0);
    EXPECT_EQ(m.status, DS_BITMAPNOTFOUND);
    m.Term(window.hwnd);
    EXPECT_EQ(LiveObjects(), before) << "term leaves objects behind";
}

TEST_F(SpaceDraw, NoMemoryPresentationSpaceWritesThreeAndKeepsTheContextUntilTerm) {
    StoreRecord(Record(0, 0));
    LoadedSpace m(Build::NoMemoryPS);
    ASSERT_TRUE(m.ok());
    m.Init(window.hwnd);
    const Frame f = m.Draw(window.hwnd, DF_FIRSTFRAME);
    EXPECT_EQ(f.status, DS_NOBITMAPHPS);
    EXPECT_EQ(*m.loadError, 1);
    POINTL pts[4];
    EXPECT_FALSE(f.blit(pts));
    EXPECT_EQ(LiveObjects(), (Objects{before.bitmaps, before.memoryPS, before.dcs + 1}));
    m.status = 0;
    for (int i = 0; i < 10; ++i) {
        const Frame later = m.Draw(window.hwnd, 0);
        EXPECT_TRUE(later.calls.empty()) << later.calls.front();
        EXPECT_EQ(later.status, 0);
    }
    EXPECT_EQ(LiveObjects().dcs, before.dcs + 1);
    m.Term(window.hwnd);
    EXPECT_EQ(LiveObjects(), before);
}

}  // namespace
