// classic_test.cpp — ZEPCLASS as the host drives it: loaded by name, the six
// entry points bound, init / draw / term and the configuration dialog run
// modally.  Draw calls are read back through the drawing journal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../drawlib/drawlib_harness.h"
#include "ZEPLODRW.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/journal.h"
#include "support/modal.h"
#include "support/module.h"
#include "support/tempdir.h"
#include "zeplomod.h"

namespace {

using Lines = std::vector<std::string>;

using drawtest::StartsWith;

using drawtest::Platform;

// A scratch profile, and LIBPATH on the built libraries, for one test.
class Scratch {
public:
    Scratch() {
        const char* dlls = std::getenv("ZPM_DLL_DIR");
        setenv("LIBPATH", dlls ? dlls : ".", 1);
    }
    zpmtest::FreshProfile profile;
    zpmtest::TempDir dir{"classic"};
};

std::vector<BYTE> Record(USHORT choice, USHORT param) {
    return {BYTE(choice), BYTE(choice >> 8), BYTE(param), BYTE(param >> 8)};
}

void Store(const std::vector<BYTE>& rec) { zpmtest::StoreOptionsRecord("ZEPCLASS", rec); }
std::vector<BYTE> Stored() { return zpmtest::StoredOptionsRecord("ZEPCLASS"); }

// The module as the host binds it: loaded by name through LIBPATH.
class Module : public zpmtest::ModuleUnderTest {
public:
    // The anchor block first, as the host has it before it loads a module.
    Module() : ModuleUnderTest((Platform::Get(), "ZEPCLASS"), zpmtest::Loader::Platform) {
        if (loaded()) current = sym<USHORT*>("_curAlgorithm");
    }

    BOOL Init(HWND hwnd) { return ModuleUnderTest::Init(hwnd, Platform::Get().hab); }
    BOOL Term(HWND hwnd) { return ModuleUnderTest::Term(hwnd, Platform::Get().hab); }

    // One draw call with the host's bytes; its drawing calls.
    Lines Frame(HWND hwnd, USHORT flags, BYTE idle = 1) {
        idleFlag = idle;
        return zpmtest::JournalOfWindow(
            hwnd, [&](HPS hps) { draw(Platform::Get().hab, hps, hwnd, &idleFlag, &status, hmod(), flags); });
    }

    USHORT* current = nullptr;
    BYTE idleFlag = 1, status = 0;
};

// The saver window: a frame with a client, as the host makes it.
class Saver {
public:
    explicit Saver(LONG cx = 640, LONG cy = 480) {
        Platform::Get();
        ULONG flags = 0;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, Platform::kWindowClass, "", 0, 0, 0, &client);
        WinSetWindowPos(frame, HWND_TOP, 0, 0, SHORT(cx), SHORT(cy),
                        SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER);
    }
    ~Saver() { WinDestroyWindow(frame); }
    HWND frame = 0, client = 0;
};

size_t CountPrefix(const Lines& lines, const char* prefix) {
    size_t n = 0;
    for (const auto& l : lines) n += StartsWith(l, prefix);
    return n;
}

TEST(Classic, IdentityAndDefaults) {
    Scratch scratch;
    Module m;
    PSZ name = nullptr;
    m.queryName(&name);
    EXPECT_STREQ(name, "Classic Collection");
    PFN description = nullptr;
    ASSERT_EQ(DosGetProcAddr(m.hmod(), "ZpmDescription", &description), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(description), "Classic Collection for Zeplo!");
    Saver s;
    EXPECT_EQ(m.Init(s.client), FALSE) << "no record yet: the defaults";
    m.Term(s.client);
    EXPECT_EQ(Stored(), Record(0xFFFF, 0)) << "Random, parameter 0";
}

// A record that is damaged (another size) gives the defaults; a number the
// library does not have runs as Random.
TEST(Classic, DamagedOrUnknownChoice) {
    {
        Scratch scratch;
        Store({4, 0, 0});
        Module m;
        Saver s(200, 100);
        EXPECT_EQ(m.Init(s.client), FALSE);
        m.Term(s.client);
        EXPECT_EQ(Stored(), Record(0xFFFF, 0));
    }
    Scratch scratch;
    Store(Record(27, 9));
    Module m;
    Saver s(200, 100);
    m.Init(s.client);
    USHORT last = 0xFFFF;
    for (int activation = 0; activation < 4; ++activation) {
        m.Frame(s.client, DF_FIRSTFRAME);
        EXPECT_LT(*m.current, 27);
        EXPECT_NE(*m.current, last);
        last = *m.current;
    }
    m.Term(s.client);
}

// A chosen algorithm starts at the activation, on a black window, with the
// library's reset; later frames are steps of it.
TEST(Classic, ChosenAlgorithmRunsAtTheNextActivation) {
    Scratch scratch;
    Store(Record(4, 0));  // Warping Stars
    Module m;
    Saver s;
    ASSERT_EQ(m.Init(s.client), TRUE);
    EXPECT_EQ(m.queryErase(), 1);
    const Lines first = m.Frame(s.client, DF_FIRSTFRAME);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], "WinFillRect(0,0,640,480,-1)");
    EXPECT_EQ(*m.current, 4);
    // Warping Stars start with 31 black lines, one to each new star.
    EXPECT_GE(CountPrefix(first, "GpiLine("), 31u);
    // The start-up makes no box stars.  The visit of star 1 that follows may
    // create it anew, as a black box, when the clock's seed put it within one
    // step of the viewer.
    const size_t boxes = CountPrefix(first, "GpiBox(");
    EXPECT_LE(boxes, 1u);
    if (boxes == 1) {
        ASSERT_GE(first.size(), 3u);
        EXPECT_TRUE(StartsWith(first.back(), "GpiBox(")) << first.back();
        EXPECT_EQ(first[first.size() - 3], "GpiSetColor(-1)");
    }
    for (int f = 0; f < 40; ++f) {
        const Lines next = m.Frame(s.client, 0);
        EXPECT_EQ(CountPrefix(next, "WinFillRect"), 0u) << "on top: no more fills";
        EXPECT_LE(next.size(), 6u) << "one star per frame";
    }
    EXPECT_EQ(m.status, 0);
    m.Term(s.client);
    EXPECT_EQ(Stored(), Record(4, 0));
}

// The fades work on the screen's picture: no black start, and the erase
// query tells the host so.
TEST(Classic, EraseFlagOfTheAlgorithmIsHonoured) {
    for (const auto& [choice, erases] :
         {std::pair{9, false}, std::pair{10, false}, std::pair{15, false}, std::pair{0, true}}) {
        SCOPED_TRACE(choice);
        Scratch scratch;
        Store(Record(USHORT(choice), 0));
        Module m;
        Saver s(320, 200);
        m.Init(s.client);
        EXPECT_EQ(m.queryErase(), erases ? 1 : 0);
        const Lines first = m.Frame(s.client, DF_FIRSTFRAME);
        EXPECT_EQ(CountPrefix(first, "WinFillRect(0,0,320,200,-1)"), erases ? 1u : 0u);
        m.Term(s.client);
    }
}

TEST(Classic, RandomTakesANewAlgorithmAtEveryActivation) {
    Scratch scratch;
    Store(Record(0xFFFF, 500));
    Module m;
    Saver s(320, 200);
    m.Init(s.client);
    std::vector<USHORT> seen;
    for (int activation = 0; activation < 12; ++activation) {
        m.Frame(s.client, DF_FIRSTFRAME | DF_RANDOM);
        const USHORT now = *m.current;
        EXPECT_LT(now, 27);
        if (!seen.empty()) {
            EXPECT_NE(now, seen.back()) << "activation " << activation;
        }
        seen.push_back(now);
        for (int f = 0; f < 5; ++f) m.Frame(s.client, DF_RANDOM);
        EXPECT_EQ(*m.current, now) << "the same algorithm for the whole activation";
    }
    m.Term(s.client);
    EXPECT_EQ(Stored(), Record(0xFFFF, 500));
}

// The host's idle flag reaches the library's long loops: Moving Stars create
// no stars at a start-up that finds the flag 0, and Star Field's wipe of
// 3000 dashes stops at once.
TEST(Classic, IdleFlagStopsTheLongLoops) {
    {
        Scratch scratch;
        Store(Record(3, 0));
        Module m;
        Saver s(320, 200);
        m.Init(s.client);
        const Lines awake = m.Frame(s.client, DF_FIRSTFRAME, 1);
        EXPECT_GE(CountPrefix(awake, "GpiBox("), 31u);
        const Lines idle = m.Frame(s.client, DF_FIRSTFRAME, 0);
        EXPECT_EQ(CountPrefix(idle, "GpiBox("), 2u) << "only the visit of one star";
        m.Term(s.client);
    }
    {
        Scratch scratch;
        Store(Record(2, 0));
        Module m;
        Saver s(320, 200);
        m.Init(s.client);
        for (int f = 1; f < 3000; ++f)
            ASSERT_EQ(CountPrefix(m.Frame(s.client, f == 1 ? DF_FIRSTFRAME : 0), "GpiLine"), 1u);
        const Lines wipe = m.Frame(s.client, 0, 0);
        EXPECT_EQ(CountPrefix(wipe, "GpiLine"), 1u) << "the last dash, and no wipe";
        m.Term(s.client);
    }
}

TEST(Classic, MissingDrawLibraryIsAFatalStatus) {
    Scratch scratch;
    Module m;  // loaded from the real folder
    setenv("LIBPATH", scratch.dir.path().c_str(), 1);
    Saver s(100, 100);
    m.Init(s.client);
    m.Frame(s.client, DF_FIRSTFRAME);
    EXPECT_EQ(m.status, DS_NORESOURCEDLL) << "\"Can't load resource DLL. Not in LIBPATH\"";
    m.Term(s.client);
}

// ---- The configuration dialog, run modally -----------------------------

std::string ListItem(HWND dlg, SHORT index) {
    char buf[128] = {};
    WinSendDlgItemMsg(dlg, IDC_CLASS_ALGORITHM, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof buf),
                      MPFROMP(buf));
    return buf;
}

void Select(HWND dlg, SHORT index) {
    WinSendDlgItemMsg(dlg, IDC_CLASS_ALGORITHM, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
}

void Click(HWND dlg, USHORT id) { WinSendDlgItemMsg(dlg, id, BM_CLICK, MPVOID, MPVOID); }

void RunDialog(Module& m, HWND owner, const std::function<void(HWND)>& steps) {
    USHORT result = 0;
    EXPECT_TRUE(zpmtest::RunModal(
        Platform::Get().hmq, [&] { result = m.config(owner, m.hmod()); }, steps));
    EXPECT_EQ(result, 1);
}

TEST(ClassicDialog, ListsRandomAndEveryAlgorithmByName) {
    Scratch scratch;
    Store(Record(3, 12));
    Module m;
    Saver owner(640, 480);
    m.Init(owner.client);
    RunDialog(m, owner.client, [](HWND dlg) {
        EXPECT_EQ(zpmtest::DlgItemText(dlg, IDT_CLASS_TITLE), "Classic Collection Configuration");
        const auto count =
            SHORT1FROMMR(WinSendDlgItemMsg(dlg, IDC_CLASS_ALGORITHM, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        EXPECT_EQ(count, 28);
        EXPECT_EQ(ListItem(dlg, 0), "Random \xE2\x80\x94 a new one at every activation");
        EXPECT_EQ(ListItem(dlg, 1), "Flex");
        EXPECT_EQ(ListItem(dlg, 5), "Warping Stars");
        EXPECT_EQ(ListItem(dlg, 27), "X Flex");
        EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(dlg, IDC_CLASS_ALGORITHM, LM_QUERYSELECTION,
                                                 MPFROMSHORT(LIT_FIRST), MPVOID)),
                  4)
            << "Moving Stars selected";
        EXPECT_EQ(zpmtest::DlgItemText(dlg, IDE_CLASS_PARAM), "12");
        EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(dlg, IDE_CLASS_PARAM)));
        if (const char* png = std::getenv("ZPM_CLASSIC_DIALOG_PNG")) {
            WinUpdateWindow(dlg);
            HPS hps = WinGetPS(HWND_DESKTOP);
            ZpmWritePng(hps, png);
            WinReleasePS(hps);
        }
        Select(dlg, 5);  // Warping Stars: no parameter
        EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(dlg, IDE_CLASS_PARAM)));
        EXPECT_EQ(zpmtest::DlgItemText(dlg, IDT_CLASS_PARAMUSE), "not used by this algorithm");
        Select(dlg, 0);  // Random: each algorithm's own parameter
        EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(dlg, IDE_CLASS_PARAM)));
        EXPECT_EQ(zpmtest::DlgItemText(dlg, IDT_CLASS_PARAMUSE), "each algorithm's own default");
        if (const char* png = std::getenv("ZPM_CLASSIC_DIALOG_PNG")) {
            WinUpdateWindow(dlg);
            HPS hps = WinGetPS(HWND_DESKTOP);
            ZpmWritePng(hps, (std::string(png) + ".random.png").c_str());
            WinReleasePS(hps);
        }
        Select(dlg, 20);  // QuadFlex
        EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(dlg, IDE_CLASS_PARAM)));
        EXPECT_EQ(zpmtest::DlgItemText(dlg, IDT_CLASS_PARAMUSE), "figures in the trail, 1 to 100 (0: 100)");
        Click(dlg, DID_CANCEL);
    });
    m.Term(owner.client);
    EXPECT_EQ(Stored(), Record(3, 12)) << "Cancel keeps the options";
}

// Choosing in the dialog stores the choice at term; the next saver run
// starts it.
TEST(ClassicDialog, ChoiceIsStoredAndRunsNextTime) {
    struct Case {
        SHORT item;
        const char* param;
        std::vector<BYTE> stored;
        USHORT runs;
    };
    const Case cases[] = {
        {5, "0", Record(4, 0), 4},             // Warping Stars
        {20, "30", Record(19, 30), 19},        // QuadFlex with a trail of 30
        {1, "not a number", Record(0, 0), 0},  // the field keeps the old value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Scratch scratch;
        Saver owner(640, 480);
        {
            Module m;
            m.Init(owner.client);
            RunDialog(m, owner.client, [&](HWND dlg) {
                Select(dlg, c.item);
                WinSetDlgItemText(dlg, IDE_CLASS_PARAM, c.param);
                Click(dlg, DID_OK);
            });
            m.Term(owner.client);
        }
        EXPECT_EQ(Stored(), c.stored);
        Module m;
        m.Init(owner.client);
        m.Frame(owner.client, DF_FIRSTFRAME);
        EXPECT_EQ(*m.current, c.runs);
        m.Term(owner.client);
    }
}

}  // namespace
