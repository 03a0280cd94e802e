/* flex.cpp — the flex graphics modules.
 *
 * Two points wander across the saver window and bounce off its edges; each
 * frame a figure is drawn through them in the current colour while the figure
 * drawn numLines frames earlier is redrawn in black, so a ribbon of figures
 * trails across the screen and slowly changes colour.
 *
 * This one source builds all four modules: FLEX_IDENTITY names the small
 * header (qix.h, tri.h, oval.h, box.h) that fixes the module's names, profile
 * application, dialog ids and figure.  Start reading at ZEPLODRAWPROC. */
#include <cstring>

#include "ZEPLODRW.h"
#include "pm/pm.h"
#include "zeplomod.h"
#include "zeploopts.h"
#include "zeplorand.h"

#include FLEX_IDENTITY

constexpr int kHistorySize = 1000;
constexpr int kColorCount = 15;

/* Exported state and routines, defined with the exports below.  Protected:
 * visible by name, but the module's own uses always reach its own copy, even
 * in a process whose program exports the same names (the draw library's). */
#define FLEX_EXPORT __attribute__((visibility("protected")))
extern "C" {
FLEX_EXPORT extern USHORT _screen_cleared;
FLEX_EXPORT extern USHORT _curColor;
FLEX_EXPORT extern USHORT _slopeCount;
FLEX_EXPORT extern LONG _colorTable[kColorCount];
FLEX_EXPORT VOID _generateSlopes(VOID);
}

namespace {

/* The options record as stored: four little-endian 16-bit fields. */
struct FlexOptions {
    USHORT numLines = 100;
    USHORT linesBeforeRandomize = 500;
    USHORT linesPerColor = 50;
    USHORT randomize = 0;
};

struct Segment {
    POINTL p1, p2;
};

struct FlexState {
    FlexOptions options;
    ULONG colorCounter = 0;
    Segment points{};
    SHORT dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
    RECTL bounds{};
    Segment history[kHistorySize]{};
#ifdef FLEX_FIGURE_OVAL
    ARCPARAMS arcParams{};
#endif
};

FlexState g;

/* The module's own generator: never seeded, so every load starts at state 1. */
ZeploRandom g_random;

SHORT Rand() { return g_random.next(); }
LONG RandBelow(SHORT n) { return g_random.below(n); }

/* The history holds 1000 figures; 0 means as many as it holds. */
void LimitNumLines() {
    if (g.options.numLines == 0 || g.options.numLines > kHistorySize) g.options.numLines = kHistorySize;
}

void Rebuild(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    g.bounds = {swp.x, swp.y, LONG(swp.x) + swp.cx, LONG(swp.y) + swp.cy};
    _screen_cleared = 1;
    std::memset(g.history, 0, sizeof g.history);
    g.points.p1.x = RandBelow(swp.cx);
    g.points.p1.y = RandBelow(swp.cy);
    g.points.p2.x = RandBelow(swp.cx);
    g.points.p2.y = RandBelow(swp.cy);
    _generateSlopes();
    LimitNumLines();
    g.colorCounter = 0;
    _slopeCount = 0;
}

/* One coordinate's step: a value beyond a bound (the bound itself is inside)
 * turns the slope round and goes back to where it was. */
void Step(LONG& v, SHORT& slope, LONG low, LONG high) {
    v += slope;
    if (v < low || v > high) {
        slope = SHORT(-slope);
        v += slope;
    }
}

void DrawFigure(HPS hps, const Segment& s) {
#if defined(FLEX_FIGURE_LINE)
    GpiMove(hps, &s.p1);
    GpiLine(hps, &s.p2);
#elif defined(FLEX_FIGURE_TRIANGLE)
    const POINTL corner2{s.p2.x, s.p1.y};
    const POINTL corner3{s.p2.x / 2, s.p2.y};  // half the second x, not between the points
    GpiMove(hps, &s.p1);
    GpiLine(hps, &corner2);
    GpiLine(hps, &corner3);
    GpiLine(hps, &s.p1);
#elif defined(FLEX_FIGURE_OVAL)
    // Half-axes as whole 16.16 values, drawn with the multiplier 1/65536.
    auto asFixed = [](LONG d) { return LONG(ULONG(USHORT(d)) << 16); };
    g.arcParams = {asFixed(s.p1.x - s.p2.x), asFixed(s.p1.y - s.p2.y), 0, 0};
    GpiMove(hps, &s.p2);
    GpiSetArcParams(hps, &g.arcParams);
    GpiFullArc(hps, DRO_OUTLINE, FIXED(1));
#elif defined(FLEX_FIGURE_BOX)
    const POINTL corner2{s.p2.x, s.p1.y};
    const POINTL corner4{s.p1.x, s.p2.y};
    GpiMove(hps, &s.p1);
    GpiLine(hps, &corner2);
    GpiLine(hps, &s.p2);
    GpiLine(hps, &corner4);
    GpiLine(hps, &s.p1);
#else
#error "the identity header must choose a figure"
#endif
}

void FrameStep(HPS hps) {
    Step(g.points.p1.x, g.dx1, g.bounds.xLeft, g.bounds.xRight);
    Step(g.points.p1.y, g.dy1, g.bounds.yBottom, g.bounds.yTop);
    Step(g.points.p2.x, g.dx2, g.bounds.xLeft, g.bounds.xRight);
    Step(g.points.p2.y, g.dy2, g.bounds.yBottom, g.bounds.yTop);

    // Counted so that a limit of 65535 cannot wrap the 16-bit counters.
    if (g.colorCounter >= g.options.linesPerColor) {
        g.colorCounter = 0;
        _curColor = USHORT((_curColor + 1) % kColorCount);
    } else {
        ++g.colorCounter;
    }
    if (g.options.randomize != 0) {
        if (_slopeCount >= g.options.linesBeforeRandomize) {
            _generateSlopes();
            _slopeCount = 0;
        } else {
            ++_slopeCount;
        }
    }

    // Options edited without a rebuild must not reach past the history.
    LimitNumLines();
    const int n = g.options.numLines;

    GpiSetColor(hps, _colorTable[_curColor % kColorCount]);
    DrawFigure(hps, g.points);
    GpiSetColor(hps, CLR_BLACK);
    DrawFigure(hps, g.history[n - 1]);

    std::memmove(&g.history[1], &g.history[0], size_t(n - 1) * sizeof(Segment));
    g.history[0] = g.points;
}

/* ---- Configuration dialog template ----------------------------------------- */

constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kEntry = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_MARGIN;
constexpr ULONG kRadio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const DLGITEM kDialogItems[] = {
    {WC_STATIC, FLEX_TITLE, FLEX_DLG_ID, 0, 104, 254, 8, WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER},
    {WC_STATIC, "Number of lines:", IDT_FLEX_NUMLINES, 11, 82, 94, 8, kLabel},
    {WC_STATIC, "Number of lines/color:", IDT_FLEX_LINESPERCOLOR, 11, 64, 92, 8, kLabel},
    {WC_STATIC, "Number of lines before randomize:", IDT_FLEX_BEFORERANDOMIZE, 11, 27, 164, 8, kLabel},
    {WC_STATIC, "Randomize Mode:", IDT_FLEX_RANDOMIZE, 11, 47, 82, 8, kLabel},
    {WC_ENTRYFIELD, "0", FLEX_ID_NUMLINES, 192, 82, 28, 8, kEntry | WS_GROUP},
    {WC_ENTRYFIELD, "0", FLEX_ID_LINESPERCOLOR, 192, 63, 28, 8, kEntry},
    {WC_BUTTON, "On", FLEX_ID_ON, 175, 45, 28, 10, kRadio | WS_GROUP},
    {WC_BUTTON, "Off", FLEX_ID_OFF, 213, 45, 32, 10, kRadio},
    {WC_ENTRYFIELD, "0", FLEX_ID_BEFORERANDOMIZE, 192, 28, 28, 8, kEntry | WS_GROUP},
    {WC_BUTTON, "~OK", DID_OK, 77, 4, 48, 13, kPush | WS_GROUP},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 138, 4, 48, 14, kPush | BS_DEFAULT},
};

const DLGTEMPLATE kDialog = {
    FLEX_TITLE,
    FLEX_DLG_ID,
    22,
    46,
    257,
    117,
    WS_VISIBLE | WS_SAVEBITS,
    FCF_DLGBORDER,
    kDialogItems,
    USHORT(sizeof kDialogItems / sizeof kDialogItems[0]),
};

const RESOURCEENTRY kResources[] = {
    {RT_DIALOG, FLEX_DLG_ID, &kDialog, sizeof kDialog},
};

}  // namespace

ZPM_RESOURCE_TABLE(kResources)

/* ---- Exports ------------------------------------------------------------------ */

extern "C" {

FLEX_EXPORT extern const char ZpmDescription[] = FLEX_DESCRIPTION;

FLEX_EXPORT char _algName[] = FLEX_NAME;
FLEX_EXPORT USHORT _algClear = 1;
FLEX_EXPORT USHORT _screen_cleared = 0;
FLEX_EXPORT USHORT _curColor = 0;
FLEX_EXPORT USHORT _slopeCount = 0;
FLEX_EXPORT LONG _colorTable[kColorCount] = {
    CLR_DARKRED, CLR_RED,      CLR_PINK, CLR_DARKPINK, CLR_YELLOW,   CLR_BROWN,    CLR_GREEN, CLR_DARKGREEN,
    CLR_CYAN,    CLR_DARKCYAN, CLR_BLUE, CLR_DARKBLUE, CLR_PALEGRAY, CLR_DARKGRAY, CLR_WHITE,
};

/* Each slope is a non-zero value from -6 to 5, drawn in the order dx1, dy1, dx2, dy2. */
FLEX_EXPORT VOID _generateSlopes(VOID) {
    SHORT* const slopes[4] = {&g.dx1, &g.dy1, &g.dx2, &g.dy2};
    for (SHORT* s : slopes) {
        do {
            *s = SHORT(Rand() % 12 - 6);
        } while (*s == 0);
    }
}

PM_API BOOL ZEPLOINITPROC(HAB, HWND, PVOID, PVOID) {
    // A record shorter than ours is damaged: the defaults replace all of it.
    USHORT w[4];
    if (zeplo::ReadOptionWords(FLEX_APP, w, true)) {
        g.options = FlexOptions{w[0], w[1], w[2], w[3]};
        return TRUE;
    }
    g.options = FlexOptions{};
    return FALSE;
}

PM_API BOOL ZEPLOTERMPROC(HAB, HWND, PVOID, PVOID) {
    const FlexOptions& o = g.options;
    return zeplo::WriteOptionWords(FLEX_APP,
                                   {o.numLines, o.linesBeforeRandomize, o.linesPerColor, o.randomize});
}

PM_API VOID ZEPLODRAWPROC(HAB, HPS hps, HWND hwnd, PBYTE, PBYTE, HMODULE, USHORT fsDrawFlags) {
    if (fsDrawFlags & DF_FIRSTFRAME) _screen_cleared = 0;
    if (_screen_cleared == 0) Rebuild(hwnd);
    FrameStep(hps);
}

PM_API VOID ZEPLOQUERYNAME(PSZ* ppszName) { *ppszName = _algName; }

PM_API USHORT ZEPLOQUERYERASE(VOID) { return _algClear; }

PM_API MRESULT FLEX_DLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    FlexOptions& o = g.options;
    return zeplo::OptionsDlgProc(
        hwnd, msg, mp1, mp2,
        [&o](HWND dlg) {
            WinSetDlgItemShort(dlg, FLEX_ID_NUMLINES, o.numLines, FALSE);
            WinSetDlgItemShort(dlg, FLEX_ID_LINESPERCOLOR, o.linesPerColor, FALSE);
            WinSetDlgItemShort(dlg, FLEX_ID_BEFORERANDOMIZE, o.linesBeforeRandomize, FALSE);
            WinPostMsg(WinWindowFromID(dlg, o.randomize ? FLEX_ID_ON : FLEX_ID_OFF), BM_CLICK, MPVOID,
                       MPVOID);
        },
        [&o](HWND dlg) {
            zeplo::QueryShortField(dlg, FLEX_ID_NUMLINES, o.numLines);
            zeplo::QueryShortField(dlg, FLEX_ID_LINESPERCOLOR, o.linesPerColor);
            zeplo::QueryShortField(dlg, FLEX_ID_BEFORERANDOMIZE, o.linesBeforeRandomize);
            o.randomize =
                SHORT1FROMMR(WinSendDlgItemMsg(dlg, FLEX_ID_ON, BM_QUERYCHECK, MPVOID, MPVOID)) ? 1 : 0;
        });
}

PM_API USHORT ZEPLOCONFIGPROC(HWND hwndOwner, HMODULE hmod) {
    return WinDlgBox(HWND_DESKTOP, hwndOwner, FLEX_DLGPROC, hmod, FLEX_DLG_ID, nullptr);
}

}  // extern "C"
