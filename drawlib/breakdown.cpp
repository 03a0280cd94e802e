/* breakdown.cpp — Breakdown: the screen's picture comes apart one square of
 * 30 × 30 pixels at a time.  A square at a random place is cut out, leaves a
 * black hole and falls straight down, 5 or 10 pixels per frame, across what
 * lies below it, until it reaches the bottom edge; squares of the two lowest
 * rows are only blackened.  It never ends: later picks find black squares.
 *
 * The screen is read through a presentation space of the desktop, so the
 * window is taken to start at the screen's origin.  Three memory bitmaps of
 * the piece's size carry the picture: the piece itself, and two that hold
 * the background the falling piece covers.  Between frames the under bitmap's
 * rows 0 to 29 - v hold what lies beneath the piece's rows py to py + 29 - v,
 * and the strip bitmap's rows 0 to v - 1 what lies beneath its top v rows, so
 * every part of the window the piece leaves gets its own picture back. */
#include <initializer_list>

#include "sprite.h"

ZEPDRAW_EXPORT HBITMAP _hshakeBMP;
ZEPDRAW_EXPORT HBITMAP _backBMP;
ZEPDRAW_EXPORT HBITMAP _back2BMP;
ZEPDRAW_EXPORT PBITMAPINFOHEADER _pBmih;
ZEPDRAW_EXPORT PBITMAPINFO _pBmi;
ZEPDRAW_EXPORT PBITMAPINFOHEADER _pbkBmih;
ZEPDRAW_EXPORT PBITMAPINFO _pbkBmi;
ZEPDRAW_EXPORT PBITMAPINFOHEADER _pbk2Bmih;
ZEPDRAW_EXPORT PBITMAPINFO _pbk2Bmi;
ZEPDRAW_EXPORT BYTE _filled;

namespace zepdraw {
namespace {

constexpr LONG kPiece = 30;
constexpr LONG kMaxColors = 256;

/* The piece's bitmap header, and the one the strip and under bitmaps share. */
BITMAPINFO pieceInfo{}, backInfo{};

HPS screen = 0;
LONG colorCount = 0;
LONG colors[kMaxColors]{};
SHORT columns = 0, rows = 0;

/* One memory bitmap with the context and presentation space it lives in. */
struct Buffer {
    HDC dc = 0;
    HPS ps = 0;
    HBITMAP* bitmap;
    BITMAPINFOHEADER* header;
};
Buffer strip{0, 0, &_backBMP, reinterpret_cast<BITMAPINFOHEADER*>(&backInfo)};
Buffer under{0, 0, &_back2BMP, reinterpret_cast<BITMAPINFOHEADER*>(&backInfo)};
HBITMAP* const pieceBitmap = &_hshakeBMP;
BITMAPINFOHEADER* const pieceHeader = reinterpret_cast<BITMAPINFOHEADER*>(&pieceInfo);

BYTE pieceDue = 0;
LONG px = 0, py = 0;
RECTL hole{};
SHORT fall = 5;

/* Deselects before deleting: the graphics layer keeps a selected bitmap. */
void Release(HDC& dc, HPS& ps, HBITMAP& bitmap) {
    if (ps) GpiSetBitmap(ps, 0);
    if (bitmap) GpiDeleteBitmap(bitmap);
    if (ps) GpiDestroyPS(ps);
    if (dc) DevCloseDC(dc);
    dc = 0;
    ps = 0;
    bitmap = 0;
}

/* A 30 × 30 presentation space with the screen's colours and a bitmap of
 * the format the display's memory context reports. */
void Make(HAB hab, HDC dc, HPS& ps, HBITMAP& bitmap, BITMAPINFOHEADER& header) {
    ps = CreateMemoryPS(hab, dc, kPiece, kPiece);
    GpiCreateLogColorTable(ps, 0, LCOLF_CONSECRGB, 0, colorCount, colors);
    LONG format[2] = {1, 24};
    DevQueryCaps(sprite.dc, CAPS_COLOR_PLANES, 2, format);
    header = {sizeof(BITMAPINFOHEADER), USHORT(kPiece), USHORT(kPiece), USHORT(format[0]), USHORT(format[1])};
    bitmap = GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
    GpiSetBitmap(ps, bitmap);
}

/* Copies (x1, y1)-(x2, y2) of `from` to the same-size area at (tx, ty) of `to`. */
void Copy(HPS to, LONG tx, LONG ty, HPS from, LONG x1, LONG y1, LONG x2, LONG y2) {
    const POINTL pts[4] = {{tx, ty}, {tx + x2 - x1, ty + y2 - y1}, {x1, y1}, {x2, y2}};
    GpiBitBlt(to, from, 4, pts, ROP_SRCCOPY, BBO_OR);
}

void StartUp(HAB hab) {
    shared.initialised = 1;
    pieceDue = 1;
    if (screen) WinReleasePS(screen);
    screen = WinGetPS(HWND_DESKTOP);
    colorCount = GpiQueryRealColors(screen, 0, 0, kMaxColors, colors);
    if (colorCount < 0) colorCount = 0;
    columns = SHORT(shared.cx / kPiece + 1);
    rows = SHORT(shared.cy / kPiece + 1);

    Release(sprite.dc, sprite.ps, *pieceBitmap);
    Release(strip.dc, strip.ps, *strip.bitmap);
    Release(under.dc, under.ps, *under.bitmap);
    sprite.dc = OpenMemoryDC(hab);
    strip.dc = OpenMemoryDC(hab);
    under.dc = OpenMemoryDC(hab);
    Make(hab, sprite.dc, sprite.ps, *pieceBitmap, *pieceHeader);
    Make(hab, strip.dc, strip.ps, *strip.bitmap, *strip.header);
    Make(hab, under.dc, under.ps, *under.bitmap, *under.header);
}

void Pick(SHORT cy) {
    _filled = 0;
    px = LONG(Rand() % columns) * kPiece;
    py = LONG(Rand() % rows) * kPiece;
    hole = {px, py, px + kPiece, py + kPiece};
    Copy(sprite.ps, 0, 0, screen, px, py, px + kPiece, py + kPiece);
    fall = cy > 480 ? 10 : 5;
    Copy(strip.ps, 0, 0, screen, px, py + kPiece - fall, px + kPiece, py + kPiece);
    Copy(under.ps, 0, 0, screen, px, py, px + kPiece, py + kPiece - fall);
    pieceDue = 0;
}

}  // namespace

void BreakdownStep(const DrawCall& call) {
    if (!shared.initialised) StartUp(call.hab);
    if (pieceDue) Pick(shared.cy);
    const LONG v = fall;
    if (hole.yBottom <= kPiece) {
        // The two lowest rows have nowhere to fall.
        WinFillRect(call.hps, &hole, CLR_BLACK);
        py = -1;
    }
    if (py < 0 || !call.awake()) {
        pieceDue = 1;
        return;
    }
    if (hole.yBottom > py + kPiece && !_filled) {
        WinFillRect(call.hps, &hole, CLR_BLACK);  // the piece has left its square
        _filled = 1;
    }
    Copy(call.hps, px, py + kPiece - v, strip.ps, 0, 0, kPiece, v);         // the top strip's own picture
    Copy(strip.ps, 0, 0, under.ps, 0, kPiece - 2 * v, kPiece, kPiece - v);  // next top strip's
    py -= v;
    if (py < 0) {
        WinInvalidateRect(call.hwnd, nullptr, FALSE);  // what is left of it stays at the bottom
        return;
    }
    Copy(under.ps, 0, v, under.ps, 0, 0, kPiece, kPiece - 2 * v);  // overlapping: read whole first
    Copy(under.ps, 0, 0, screen, px, py, px + kPiece, py + v);     // newly covered strip
    Copy(call.hps, px, py, sprite.ps, 0, 0, kPiece, kPiece);
    WinInvalidateRect(call.hwnd, nullptr, FALSE);
}

void ReleaseBitmapObjects() {
    // In this order: a selected bitmap cannot be deleted, and a PS goes
    // before the context it is associated with.
    for (HPS ps : {sprite.ps, strip.ps, under.ps})
        if (ps) GpiSetBitmap(ps, 0);
    if (_binkyLoaded) GpiDeleteBitmap(_hBinkyBMP);
    _binkyLoaded = 0;
    _hBinkyBMP = 0;
    for (HBITMAP* bitmap : {&_hSmileyBMP, pieceBitmap, strip.bitmap, under.bitmap}) {
        if (*bitmap) GpiDeleteBitmap(*bitmap);
        *bitmap = 0;
    }
    for (HPS* ps : {&sprite.ps, &strip.ps, &under.ps}) {
        if (*ps) GpiDestroyPS(*ps);
        *ps = 0;
    }
    if (screen) WinReleasePS(screen);
    screen = 0;
    for (HDC* dc : {&sprite.dc, &strip.dc, &under.dc}) {
        if (*dc) DevCloseDC(*dc);
        *dc = 0;
    }
}

}  // namespace zepdraw

using namespace zepdraw;

extern "C" {

ZEPDRAW_API HBITMAP _hshakeBMP = 0;
ZEPDRAW_API HBITMAP _backBMP = 0;
ZEPDRAW_API HBITMAP _back2BMP = 0;
ZEPDRAW_API PBITMAPINFOHEADER _pBmih = reinterpret_cast<PBITMAPINFOHEADER>(&pieceInfo);
ZEPDRAW_API PBITMAPINFO _pBmi = &pieceInfo;
ZEPDRAW_API PBITMAPINFOHEADER _pbkBmih = reinterpret_cast<PBITMAPINFOHEADER>(&backInfo);
ZEPDRAW_API PBITMAPINFO _pbkBmi = &backInfo;
ZEPDRAW_API PBITMAPINFOHEADER _pbk2Bmih = reinterpret_cast<PBITMAPINFOHEADER>(&backInfo);
ZEPDRAW_API PBITMAPINFO _pbk2Bmi = &backInfo;
ZEPDRAW_API BYTE _filled = 0;

}  // extern "C"
