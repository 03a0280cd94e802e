// starfield_dialog_test.cpp — the star field's configuration dialog, run
// modally by ZEPLOCONFIGPROC through the dialog manager and driven by
// zpmtest::RunModal once it is up: the script reads and edits the live
// dialog and presses a button.
#include <functional>

#include "ZEPLODRW.h"
#include "starfield_harness.h"
#include "support/modal.h"

using namespace startest;

namespace {

class StarDialog : public testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("ZPM_DLL_DIR");
        setenv("LIBPATH", dir ? dir : ".", 1);
        Platform::Get();
        ASSERT_EQ(DosLoadModule(nullptr, 0, "ZEPPNTS", &hmod_), 0);
    }
    void TearDown() override {
        if (hmod_) DosFreeModule(hmod_);
    }

    USHORT RunDialog(LoadedStars& m, const std::function<void(HWND)>& script) {
        USHORT result = 0;
        EXPECT_TRUE(zpmtest::RunModal(
            Platform::Get().hmq, [&] { result = m.config(owner_.hwnd, hmod_); }, script));
        return result;
    }

    FreshProfile profile;
    SaverWindow owner_{10, 10, 300, 200};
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
            EXPECT_EQ(zpmtest::DlgItemText(dlg, IDT_PNTS_TITLE), "Static Star-Field Configuration");
            EXPECT_EQ(zpmtest::DlgItemText(dlg, IDT_PNTS_STARS), "Number of stars before blank:");
            EXPECT_EQ(zpmtest::DlgItemText(dlg, DID_OK), "~OK");
            EXPECT_EQ(zpmtest::DlgItemText(dlg, DID_CANCEL), "~Cancel");
            EXPECT_EQ(zpmtest::DlgItemText(dlg, IDE_PNTS_STARS), std::to_string(stars));
            if (const char* png = std::getenv("ZPM_STAR_DIALOG_PNG")) {
                WinUpdateWindow(dlg);
                HPS hps = WinGetPS(HWND_DESKTOP);
                ZpmWritePng(hps, png);
                WinReleasePS(hps);
            }
            zpmtest::PostCommand(dlg, DID_CANCEL);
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
                    EXPECT_EQ(ZpmTestTopDialog(), dlg) << "another id leaves the dialog up";
                } else {
                    zpmtest::PostCommand(dlg, id);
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
