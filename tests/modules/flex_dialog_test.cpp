// flex_dialog_test.cpp — the configuration dialog protocol, with the dialog
// run modally by ZEPLOCONFIGPROC through the dialog manager.  A helper window
// gets a posted message that the modal loop dispatches; it re-posts itself
// once so that it runs after the dialog's own posted radio click, then reads
// and edits the live dialog and presses a button.
#include <functional>

#include "flex_harness.h"

using namespace flextest;

namespace {

constexpr USHORT UM_STEP1 = WM_USER + 1;
constexpr USHORT UM_STEP2 = WM_USER + 2;
constexpr USHORT kWatchdogTimer = 7;

// The script's steps; each one runs from the modal loop once the input the
// previous one injected has been handled.
std::vector<std::function<void(HWND)>> g_steps;
size_t g_next = 0;
USHORT g_idNumLines = 0;
bool g_ran = false;

HWND FindDialog() {
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    HWND found = 0;
    for (HWND h = WinGetNextWindow(e); h && !found; h = WinGetNextWindow(e))
        if (WinWindowFromID(h, g_idNumLines)) found = h;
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
        if (dlg && g_next < g_steps.size()) {
            g_steps[g_next++](dlg);
            if (g_next < g_steps.size()) {
                ZpmTestWaitIdle();  // injected input is in our queue before the next step
                WinPostMsg(hwnd, UM_STEP2, MPVOID, MPVOID);
                return 0;
            }
        }
        // A safety net so that a dialog the script failed to close fails the
        // test instead of hanging it; a passing run never gets here.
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

USHORT Checked(HWND dlg, USHORT id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, MPVOID, MPVOID));
}

void Press(HWND dlg, USHORT id) {
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
}

class FlexDialog : public testing::TestWithParam<FlexKind> {
protected:
    void SetUp() override {
        const char* dir = std::getenv("ZPM_DLL_DIR");
        setenv("LIBPATH", dir ? dir : ".", 1);
        Platform::Get();
        static bool registered = false;
        if (!registered)
            registered = WinRegisterClass(Platform::Get().hab, "FlexDialogHelper", HelperProc, 0, 0);
        helper_ = WinCreateWindow(HWND_DESKTOP, "FlexDialogHelper", "", 0, 0, 0, 1, 1, 0, HWND_BOTTOM, 0,
                                  nullptr, nullptr);
        ASSERT_NE(helper_, 0u);
        ASSERT_EQ(DosLoadModule(nullptr, 0, GetParam().module, &hmod_), 0);
        g_idNumLines = GetParam().idNumLines;
        g_ran = false;
    }
    void TearDown() override {
        g_steps.clear();
        if (hmod_) DosFreeModule(hmod_);
        if (helper_) WinDestroyWindow(helper_);
    }

    // Runs the module's dialog with `script` acting on it; returns the result.
    USHORT RunDialog(LoadedFlex& m, std::function<void(HWND)> script) {
        return RunDialogSteps(m, {std::move(script)});
    }
    USHORT RunDialogSteps(LoadedFlex& m, std::vector<std::function<void(HWND)>> steps) {
        g_steps = std::move(steps);
        g_next = 0;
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

// The fields show the options as unsigned numbers, and the radio button that
// matches randomize is checked once the dialog's posted click has run.
TEST_P(FlexDialog, FieldsShowTheOptions) {
    const FlexKind& k = GetParam();
    struct Case {
        USHORT numLines, before, perColor, randomize;
    };
    for (const Case c : {Case{123, 456, 7, 1}, Case{65535, 40000, 0, 0}, Case{0, 1, 2, 9}}) {
        FreshProfile fresh;
        StoreOptions(k, c.numLines, c.before, c.perColor, c.randomize);
        LoadedFlex m(k);
        ASSERT_TRUE(m.ok());
        m.Init(owner_.hwnd);
        const USHORT result = RunDialog(m, [&](HWND dlg) {
            EXPECT_EQ(ItemText(dlg, k.idNumLines), std::to_string(c.numLines));
            EXPECT_EQ(ItemText(dlg, k.idLinesPerColor), std::to_string(c.perColor));
            EXPECT_EQ(ItemText(dlg, k.idBeforeRandomize), std::to_string(c.before));
            EXPECT_EQ(Checked(dlg, k.idOn), c.randomize ? 1 : 0);
            EXPECT_EQ(Checked(dlg, k.idOff), c.randomize ? 0 : 1);
            Press(dlg, DID_CANCEL);
        });
        EXPECT_EQ(result, 1);
        m.Term(owner_.hwnd);
        EXPECT_EQ(StoredRecord(k), Record(c.numLines, c.before, c.perColor, c.randomize))
            << "Cancel keeps the options, and term writes them";
    }
}

// OK reads the fields back (unsigned; a field that is not a number keeps its
// option) and randomize from the "On" button; Cancel and other ids keep all.
TEST_P(FlexDialog, ButtonsDecideWhatIsStored) {
    const FlexKind& k = GetParam();
    struct Case {
        const char* label;
        const char *numLines, *perColor, *before;
        USHORT radio;  // which radio to click
        std::vector<USHORT> commands;
        std::vector<BYTE> stored;
    };
    const std::vector<Case> cases = {
        {"ok", "250", "3", "9", k.idOff, {DID_OK}, Record(250, 9, 3, 0)},
        {"ok-on", "1", "0", "0", k.idOn, {DID_OK}, Record(1, 0, 0, 1)},
        {"ok-unsigned", "65535", "40000", "32768", k.idOn, {DID_OK}, Record(65535, 32768, 40000, 1)},
        {"ok-not-a-number", "abc", "", "12", k.idOn, {DID_OK}, Record(100, 12, 50, 1)},
        {"cancel", "250", "3", "9", k.idOn, {DID_CANCEL}, Record(100, 500, 50, 0)},
        {"other-id-then-ok", "77", "5", "6", k.idOn, {99, DID_OK}, Record(77, 6, 5, 1)},
        {"other-id-then-cancel", "77", "5", "6", k.idOn, {k.idNumLines, DID_CANCEL}, Record(100, 500, 50, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FreshProfile fresh;
        LoadedFlex m(k);
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.Init(owner_.hwnd), FALSE);
        const USHORT result = RunDialog(m, [&](HWND dlg) {
            WinSetDlgItemText(dlg, k.idNumLines, c.numLines);
            WinSetDlgItemText(dlg, k.idLinesPerColor, c.perColor);
            WinSetDlgItemText(dlg, k.idBeforeRandomize, c.before);
            WinSendDlgItemMsg(dlg, c.radio, BM_CLICK, MPVOID, MPVOID);
            EXPECT_EQ(Checked(dlg, c.radio), 1);
            for (USHORT id : c.commands) {
                // An id that is not OK or Cancel leaves the dialog up.
                if (id != DID_OK && id != DID_CANCEL) {
                    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
                    EXPECT_TRUE(WinIsWindow(Platform::Get().hab, dlg));
                    EXPECT_EQ(FindDialog(), dlg);
                } else {
                    Press(dlg, id);
                }
            }
        });
        EXPECT_EQ(result, 1);
        m.Term(owner_.hwnd);
        EXPECT_EQ(StoredRecord(k), c.stored);
    }
}

// The real buttons: a click on the "~OK" push button (through the button's
// own BM_CLICK) stores, on "~Cancel" keeps.
TEST_P(FlexDialog, PushButtonsSendTheirCommands) {
    const FlexKind& k = GetParam();
    for (USHORT button : {USHORT(DID_OK), USHORT(DID_CANCEL)}) {
        FreshProfile fresh;
        LoadedFlex m(k);
        ASSERT_TRUE(m.ok());
        m.Init(owner_.hwnd);
        EXPECT_EQ(RunDialog(m,
                            [&](HWND dlg) {
                                WinSetDlgItemText(dlg, k.idNumLines, "42");
                                WinSendDlgItemMsg(dlg, button, BM_CLICK, MPVOID, MPVOID);
                            }),
                  1);
        m.Term(owner_.hwnd);
        EXPECT_EQ(StoredRecord(k), button == DID_OK ? Record(42, 500, 50, 0) : Record(100, 500, 50, 0));
    }
}

// The same through real input, as a user works the dialog: click into a
// field, clear it, type; then click a button or press Enter, which presses
// the default button, Cancel.
void ClickOn(HWND dlg, USHORT id) {
    const HWND ctl = WinWindowFromID(dlg, id);
    SWP swp{};
    WinQueryWindowPos(ctl, &swp);
    POINTL centre{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(ctl, HWND_DESKTOP, &centre, 1);
    ZpmTestInjectMotion(centre.x, centre.y);
    ZpmTestInjectButton(1, TRUE);
    ZpmTestInjectButton(1, FALSE);
}

// Replaces the focused field's text.
void Type(const char* text) {
    ZpmTestInjectKey(VK_END, 0, ZPM_KEY_PRESS);
    for (int i = 0; i < 6; ++i) ZpmTestInjectKey(VK_BACKSPACE, 0, ZPM_KEY_PRESS);
    for (const char* c = text; *c; ++c) ZpmTestInjectKey(0, USHORT(*c), ZPM_KEY_PRESS);
}

TEST_P(FlexDialog, RealInputTypesAndPresses) {
    const FlexKind& k = GetParam();
    enum class End { ClickOk, ClickCancel, Enter };
    struct Case {
        const char* label;
        End end;
        std::vector<BYTE> stored;
    };
    const Case cases[] = {
        {"click-ok", End::ClickOk, Record(321, 500, 8, 1)},
        {"click-cancel", End::ClickCancel, Record(100, 500, 50, 0)},
        {"enter-is-cancel", End::Enter, Record(100, 500, 50, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FreshProfile fresh;
        LoadedFlex m(k);
        ASSERT_TRUE(m.ok());
        m.Init(owner_.hwnd);
        std::vector<std::function<void(HWND)>> steps = {
            [&](HWND dlg) { ClickOn(dlg, k.idNumLines); },
            [&](HWND) { Type("321"); },
            [&](HWND dlg) { ClickOn(dlg, k.idLinesPerColor); },
            [&](HWND) { Type("8"); },
            [&](HWND dlg) { ClickOn(dlg, k.idOn); },
        };
        if (c.end == End::Enter)
            steps.push_back([](HWND) { ZpmTestInjectKey(VK_NEWLINE, 0, ZPM_KEY_PRESS); });
        else
            steps.push_back([&](HWND dlg) { ClickOn(dlg, c.end == End::ClickOk ? DID_OK : DID_CANCEL); });
        EXPECT_EQ(RunDialogSteps(m, steps), 1);
        m.Term(owner_.hwnd);
        EXPECT_EQ(StoredRecord(k), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, FlexDialog, testing::ValuesIn(kKinds), KindName);

}  // namespace
