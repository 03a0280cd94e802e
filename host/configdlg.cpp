// configdlg.cpp — the configuration dialog (1003): the two corner groups, the
// module choice by display name, and the live preview, the host's own line
// animation drawn on each tick of the preview ticker.
#include <algorithm>
#include <cstring>

#include "ZEPLODLG.h"
#include "activation.h"
#include "dialogs.h"
#include "hoststate.h"
#include "modhost.h"

namespace {

// Radio buttons by corner code (0 top-left, 1 top-right, 2 bottom-right,
// 3 bottom-left).
constexpr USHORT kActivateButtons[4] = {CFG_ACT_TL, CFG_ACT_TR, CFG_ACT_BR, CFG_ACT_BL};
constexpr USHORT kNeverButtons[4] = {CFG_NEV_TL, CFG_NEV_TR, CFG_NEV_BR, CFG_NEV_BL};

constexpr const char* kNoModule = "[- None -]";
constexpr int kHistory = 50;

// The host's generator, never seeded.
ULONG g_randomState = 1;
LONG Random() {
    g_randomState = g_randomState * 214013u + 2531011u;
    return LONG((g_randomState >> 16) & 0x7FFF);
}

struct Line {
    POINTL a, b;
};

struct Preview {
    HWND hwnd = 0;
    HPS hps = 0;
    RECTL rect{};
    SHORT cx = 0, cy = 0;
    POINTL p1{}, p2{};
    SHORT dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
    Line history[kHistory]{};  // newest first
};

Preview g_preview;

SHORT NonZeroStep(LONG range) {
    SHORT s;
    do s = SHORT(Random() % range - range / 2);
    while (s == 0);
    return s;
}

void ChooseSteps(Preview& p) {
    p.dx1 = NonZeroStep(6);
    p.dy1 = NonZeroStep(6);
    p.dx2 = NonZeroStep(4);
    p.dy2 = NonZeroStep(4);
}

// A step past a limit turns back and undoes itself.
void Advance(LONG& v, SHORT& step, LONG low, LONG high) {
    v += step;
    if (v < low || v > high) {
        step = SHORT(-step);
        v += step;
    }
}

void StartPreview(HWND dlg) {
    Preview& p = g_preview;
    p = Preview{};
    p.hwnd = WinWindowFromID(dlg, CFG_PREVIEW);
    WinQueryWindowRect(p.hwnd, &p.rect);
    p.cx = SHORT(p.rect.xRight - p.rect.xLeft);
    p.cy = SHORT(p.rect.yTop - p.rect.yBottom);
    p.hps = WinGetPS(p.hwnd);
    // A control of no size still must not divide by zero.
    const LONG w = p.cx > 0 ? p.cx : 1, h = p.cy > 0 ? p.cy : 1;
    p.p1.x = Random() % w;
    p.p1.y = Random() % h;
    p.p2.x = Random() % w;
    p.p2.y = Random() % h;
    // A start on the frame's own pels would draw there (and later erase
    // them): start inside the limits the steps keep to.
    for (POINTL* pt : {&p.p1, &p.p2}) {
        pt->x =
            std::clamp<LONG>(pt->x, p.rect.xLeft + 1, std::max<LONG>(p.rect.xLeft + 1, p.rect.xRight - 2));
        pt->y =
            std::clamp<LONG>(pt->y, p.rect.yBottom + 1, std::max<LONG>(p.rect.yBottom + 1, p.rect.yTop - 2));
    }
    ChooseSteps(p);
    g_hwndPreview = p.hwnd;
    DosResumeThread(g_tidPreview);
}

// Whenever the dialog ends, however it ends.
void StopPreview() {
    Preview& p = g_preview;
    if (!p.hwnd) return;
    DosSuspendThread(g_tidPreview);
    g_hwndPreview = 0;
    if (p.hps) WinReleasePS(p.hps);
    p.hps = 0;
    p.hwnd = 0;
}

void PreviewStep() {
    Preview& p = g_preview;
    if (!p.hps) return;  // a tick left in the queue after the end
    // The rectangle's right and top are one past its last pels, where the
    // frame lies: both highs stay clear of it.
    const LONG xl = p.rect.xLeft + 1, xh = p.rect.xRight - 2;
    const LONG yl = p.rect.yBottom + 1, yh = p.rect.yTop - 2;
    Advance(p.p1.x, p.dx1, xl, xh);
    Advance(p.p1.y, p.dy1, yl, yh);
    Advance(p.p2.x, p.dx2, xl, xh);
    Advance(p.p2.y, p.dy2, yl, yh);
    GpiSetColor(p.hps, Random() % 6);
    GpiMove(p.hps, &p.p1);
    GpiLine(p.hps, &p.p2);
    // The history starts empty (all zeros, a point on the frame's corner):
    // only lines really drawn are erased.
    const Line& oldest = p.history[kHistory - 1];
    if (oldest.a.x || oldest.a.y || oldest.b.x || oldest.b.y) {
        GpiSetColor(p.hps, CLR_BACKGROUND);
        GpiMove(p.hps, &oldest.a);
        GpiLine(p.hps, &oldest.b);
    }
    for (int n = kHistory - 1; n >= 1; --n) p.history[n] = p.history[n - 1];
    p.history[0] = Line{p.p1, p.p2};
    if (Random() % 49 == 0) ChooseSteps(p);
}

// The installed modules by display name.  A module without its
// configuration entry is listed under its slot name, so that item n stays
// slot n + 1 of the list.
void FillModules(HWND dlg) {
    HWND combo = WinWindowFromID(dlg, CFG_MODULES);
    if (SelectedModule == 0 || ModuleCount == 0) {
        WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(kNoModule));
    } else {
        for (USHORT i = 0; i < ModuleCount; ++i) {
            const char* slot = ModuleSlot(i);
            char name[kModuleSlotSize + 1] = {};
            std::strncpy(name, slot ? slot : "", kModuleSlotSize);
            if (LoadGraphicsModule(name, &g_hmodTemp) == 0) {
                if (PCSZ display = CallModuleQueryName()) {
                    std::strncpy(name, display, kModuleSlotSize);
                    name[kModuleSlotSize] = '\0';
                }
            }
            WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name));
            DosFreeModule(g_hmodTemp);
            g_hmodTemp = 0;
        }
    }
    WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(SHORT(SelectedModule) - 1), MPFROMSHORT(TRUE));
}

void ClickCorner(HWND dlg, const USHORT (&buttons)[4], BYTE code) {
    if (code < 4) WinPostMsg(WinWindowFromID(dlg, buttons[code]), BM_CLICK, MPFROMSHORT(TRUE), MPVOID);
}

// The first checked button of a group; a group with none checked (a stored
// code outside 0..3) keeps its code.
BYTE CheckedCorner(HWND dlg, const USHORT (&buttons)[4], BYTE current) {
    for (BYTE code = 0; code < 4; ++code)
        if (SHORT1FROMMR(WinSendDlgItemMsg(dlg, buttons[code], BM_QUERYCHECK, MPVOID, MPVOID))) return code;
    return current;
}

void End(HWND dlg, BOOL result) {
    StopPreview();
    WinDismissDlg(dlg, result);
}

void Ok(HWND dlg) {
    SHORT item = SHORT(
        SHORT1FROMMR(WinSendDlgItemMsg(dlg, CFG_MODULES, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    // "[- None -]" stands for no module: the selection stays 0 then.
    if (item >= 0 && ModuleCount != 0) SelectedModule = USHORT(item + 1);
    BYTE act = CheckedCorner(dlg, kActivateButtons, ActivateCorner);
    BYTE never = CheckedCorner(dlg, kNeverButtons, NeverCorner);
    if (act == never) {
        WinDlgBox(HWND_DESKTOP, dlg, CornerErrorDlgProc, 0, IDD_CORNERERROR, nullptr);
        return;
    }
    ActivateCorner = act;
    NeverCorner = never;
    End(dlg, TRUE);
}

void ModuleManager(HWND dlg) {
    WinDlgBox(HWND_DESKTOP, dlg, ModuleManagerDlgProc, 0, IDD_MODMANAGER, nullptr);
    WinSendDlgItemMsg(dlg, CFG_MODULES, LM_DELETEALL, MPVOID, MPVOID);
    FillModules(dlg);
}

}  // namespace

MRESULT EXPENTRY ConfigDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            ClickCorner(hwnd, kActivateButtons, ActivateCorner);
            ClickCorner(hwnd, kNeverButtons, NeverCorner);
            FillModules(hwnd);
            WinSetFocus(HWND_DESKTOP, hwnd);
            StartPreview(hwnd);
            return MRFROMSHORT(TRUE);
        case UM_PREVIEWTICK:
            PreviewStep();
            return MRFROMSHORT(0);
        case WM_CONTROL:
            if (SHORT2FROMMP(mp1) == CBN_ENTER) {
                WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(CFG_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
                return MRFROMSHORT(0);
            }
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case CFG_OK:
                    Ok(hwnd);
                    return MRFROMSHORT(0);
                case CFG_CANCEL:
                    End(hwnd, FALSE);
                    return MRFROMSHORT(0);
                case CFG_MODMANAGER:
                    ModuleManager(hwnd);
                    return MRFROMSHORT(0);
                case CFG_PGMPATH:
                    WinDlgBox(HWND_DESKTOP, hwnd, ProgramPathDlgProc, 0, IDD_PGMPATH, nullptr);
                    return MRFROMSHORT(0);
                case CFG_MISC:
                    WinDlgBox(HWND_DESKTOP, hwnd, MiscOptionsDlgProc, 0, IDD_MISCOPTIONS, nullptr);
                    return MRFROMSHORT(0);
                default:
                    return WinDefDlgProc(hwnd, msg, mp1, mp2);
            }
        case WM_DESTROY:
            StopPreview();
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
