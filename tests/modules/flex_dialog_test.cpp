// flex_dialog_test.cpp — the configuration dialog protocol, with the dialog
// run modally by ZEPLOCONFIGPROC through the dialog manager and driven by
// zpmtest::RunModal once it is up and idle (after the dialog's own posted
// radio click): the steps read and edit the live dialog and press a button.
#include <functional>

#include "flex_harness.h"
#include "support/modal.h"

using namespace flextest;

namespace {

USHORT Checked(HWND dlg, USHORT id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, MPVOID, MPVOID));
}

class FlexDialog : public testing::TestWithParam<FlexKind> {
protected:
    void SetUp() override {
        const char* dir = std::getenv("ZPM_DLL_DIR");
        setenv("LIBPATH", dir ? dir : ".", 1);
        Platform::Get();
        ASSERT_EQ(DosLoadModule(nullptr, 0, GetParam().module, &hmod_), 0);
    }
    void TearDown() override {
        if (hmod_) DosFreeModule(hmod_);
    }

    // Runs the module's dialog with `script` acting on it; returns the result.
    USHORT RunDialog(LoadedFlex& m, std::function<void(HWND)> script) {
        return RunDialogSteps(m, {std::move(script)});
    }
    // Each step runs once the input the previous one injected has been handled.
    USHORT RunDialogSteps(LoadedFlex& m, const std::vector<std::function<void(HWND)>>& steps) {
        USHORT result = 0;
        EXPECT_TRUE(zpmtest::RunModal(
            Platform::Get().hmq, [&] { result = m.config(owner_.hwnd, hmod_); },
            [&](HWND dlg) {
                for (const auto& step : steps) {
                    step(dlg);
                    ZpmTestWaitIdle();
                }
            }));
        return result;
    }

    FreshProfile profile;
    SaverWindow owner_{10, 10, 300, 200};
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
            EXPECT_EQ(zpmtest::DlgItemText(dlg, k.idNumLines), std::to_string(c.numLines));
            EXPECT_EQ(zpmtest::DlgItemText(dlg, k.idLinesPerColor), std::to_string(c.perColor));
            EXPECT_EQ(zpmtest::DlgItemText(dlg, k.idBeforeRandomize), std::to_string(c.before));
            EXPECT_EQ(Checked(dlg, k.idOn), c.randomize ? 1 : 0);
            EXPECT_EQ(Checked(dlg, k.idOff), c.randomize ? 0 : 1);
            zpmtest::PostCommand(dlg, DID_CANCEL);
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
                    EXPECT_EQ(ZpmTestTopDialog(), dlg);
                } else {
                    zpmtest::PostCommand(dlg, id);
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
