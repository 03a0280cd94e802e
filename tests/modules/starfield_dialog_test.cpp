// starfield_dialog_test.cpp — the star field's configuration dialog, run
// modally by ZEPLOCONFIGPROC through the dialog manager.  A helper window gets
// a posted message that the modal loop dispatches; it re-posts itself once so
// that it runs after the dialog is up, then reads and edits the live dialog
// and presses a button.
#include <functional>

#include "ZEPLODRW.h"
#include "starfield_harness.h"

using namespace startest;

namespace {

constexpr USHORT UM_STEP1 = WM_USER + 1;
constexpr USHORT UM_STEP2 = WM_USER + 2;
constexpr USHORT kWatchdogTimer = 7;

std::function<void(HWND)> g_script;
bool g_ran = false;

HWND FindDialog() {
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    HWND found = 0;
    for (HWND h = WinGetNextWindow(e); h && !found; h = WinGetNextWindow(e))
        if (WinWindowFromID(h, IDE_PNTS_STARS)) found = h;
    WinEndEnumWindows(e);
    return found;
}

MRESULT HelperProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == UM_STEP1) {
        WinPostMsg(hwnd, UM_STEP2, MPVOID, MPVOID);
        return 0;
    }
    if (msg == UM_STEP2) {
        const HWND dlg = FindDialog();
        EXPECT_NE(dlg, 0u) << "the dialog is not up";
        g_ran = true;
        if (dlg && g_script) g_script(dlg);
        // A dialog the script failed to close fails the test instead of hanging it.
        WinStartTimer(0, hwnd, kWatchdogTimer, 20000);
        return 0;
    }
    if (msg == WM_TIMER && SHORT1FROMMP(mp1) == kWatchdogTimer) {
        WinStopTimer(0, hwnd, kWatchdogTimer);
        if (const HWND dlg = FindDialog()) {
            ADD_FAILURE() << "the dialog is still up after its script";
            WinDismissDlg(dlg, 0xffff);
        }
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::string ItemText(HWND dlg, USHORT id) {
    char buf[64] = {};
    WinQueryDlgItemText(dlg, id, sizeof buf, buf);
    return buf;
}

void Press(HWND dlg, USHORT id) {
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
}

class StarDialog : public testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("ZPM_DLL_DIR");
        setenv("LIBPATH", dir ? dir : ".", 1);
        Platform::Get();
        static bool registered = false;
        if (!registered)
            registered = WinRegisterClass(Platform::Get().hab, "StarDialogHelper", HelperProc, 0, 0);
        helper_ = WinCreateWindow(HWND_DESKTOP, "StarDialogHelper", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 0,
                                  nullptr, nullptr);
        ASSERT_NE(helper_, 0u);
        ASSERT_EQ(DosLoadModule(nullptr, 0, "ZEPPNTS", &hmod_), 0);
        g_ran = false;
    }
    void TearDown() override {
        g_script = nullptr;
        if (hmod_) DosFreeModule(hmod_);
        if (helper_) WinDestroyWindow(helper_);
    }

    USHORT RunDialog(LoadedStars& m, std::function<void(HWND)> script) {
        g_script = std::move(script);
        WinPostMsg(helper_, UM_STEP1, MPVOID, MPVOID);
        const USHORT result = m.config(owner_.hwnd, hmod_);
        WinStopTimer(0, helper_, kWatchdogTimer);
        EXPECT_TRUE(g_ran) << "the modal loop never dispatched the helper's message";
        return result;
    }

    FreshProfile profile;
    SaverWindow owner_{10, 10, 300, 200};
    HWND helper_ = 0;
    HMODULE hmod_ = 0;
};

// The template's texts, and the field showing the option as an unsigned number.
TEST_F(StarDialog, ShowsTheTemplateAndTheOption) {
    for (USHORT stars : {USHORT(3000), USHORT(1), USHORT(250)}) {
        FreshProfile fresh;
        StoreStars(StarsRecord(stars));
        LoadedStars m;
        ASSERT_TRUE(m.ok());
        m.Init(owner_.hwnd);
        const USHORT result = RunDialog(m, [&](HWND dlg) {
            EXPECT_EQ(ItemText(dlg, IDT_PNTS_TITLE), "Static Star-Field Configuration");
            EXPECT_EQ(ItemText(dlg, IDT_PNTS_STARS), "Number of stars before blank:");
            EXPECT_EQ(ItemText(dlg, DID_OK), "~OK");
            EXPECT_EQ(ItemText(dlg, DID_CANCEL), "~Cancel");
            EXPECT_EQ(ItemText(dlg, IDE_PNTS_STARS), std::to_string(stars));
            if (const char* png = std::getenv("ZPM_STAR_DIALOG_PNG")) {
                WinUpdateWindow(dlg);
                HPS hps = WinGetPS(HWND_DESKTOP);
                ZpmWritePng(hps, png);
                WinReleasePS(hps);
            }
            Press(dlg, DID_CANCEL);
        });
        EXPECT_EQ(result, 1);
        m.Term(owner_.hwnd);
        EXPECT_EQ(StoredStars(), StarsRecord(stars)) << "Cancel keeps the option, and term writes it";
    }
}

// OK reads the field back; values outside 1 to 3000 take the nearest valid
// one (the star list holds 3000); a field that is not a number keeps the
// option; Cancel and other ids keep it too.
TEST_F(StarDialog, ButtonsDecideWhatIsStored) {
    struct Case {
        const char* label;
        const char* text;
        std::vector<USHORT> commands;
        USHORT stored;
    };
    const Case cases[] = {
        {"ok", "250", {DID_OK}, 250},
        {"ok-one", "1", {DID_OK}, 1},
        {"ok-capacity", "3000", {DID_OK}, 3000},
        {"ok-zero", "0", {DID_OK}, 1},
        {"ok-past-capacity", "3001", {DID_OK}, 3000},
        {"ok-largest", "65535", {DID_OK}, 3000},
        {"ok-not-a-number", "many", {DID_OK}, 3000},
        {"cancel", "250", {DID_CANCEL}, 3000},
        {"other-id-then-ok", "77", {99, DID_OK}, 77},
        {"other-id-then-cancel", "77", {IDE_PNTS_STARS, DID_CANCEL}, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshProfile fresh;
        LoadedStars m;
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.Init(owner_.hwnd), FALSE);
        const USHORT result = RunDialog(m, [&](HWND dlg) {
            WinSetDlgItemText(dlg, IDE_PNTS_STARS, c.text);
            for (USHORT id : c.commands) {
                if (id != DID_OK && id != DID_CANCEL) {
                    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
                    EXPECT_EQ(FindDialog(), dlg) << "another id leaves the dialog up";
                } else {
                    Press(dlg, id);
                }
            }
        });
        EXPECT_EQ(result, 1);
        m.Term(owner_.hwnd);
        EXPECT_EQ(StoredStars(), StarsRecord(c.stored));
    }
}

// The real push buttons: "~OK" stores, "~Cancel" keeps.
TEST_F(StarDialog, PushButtonsSendTheirCommands) {
    for (USHORT button : {USHORT(DID_OK), USHORT(DID_CANCEL)}) {
        FreshProfile fresh;
        LoadedStars m;
        ASSERT_TRUE(m.ok());
        m.Init(owner_.hwnd);
        EXPECT_EQ(RunDialog(m,
                            [&](HWND dlg) {
                                WinSetDlgItemText(dlg, IDE_PNTS_STARS, "42");
                                WinSendDlgItemMsg(dlg, button, BM_CLICK, MPVOID, MPVOID);
                            }),
                  1);
        m.Term(owner_.hwnd);
        EXPECT_EQ(StoredStars(), StarsRecord(button == DID_OK ? 42 : 3000));
    }
}

}  // namespace
