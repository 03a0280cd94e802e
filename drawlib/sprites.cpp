/* sprites.cpp — the algorithms that show pictures from the resource library
 * ZEPRSRC: Bouncing Smiley (picture 5000 moving across the window and
 * bouncing off its edges) and Binky (pictures 5001 to 5018 one after another
 * in the middle of the window, like the frames of a cartoon).
 *
 * ZEPRSRC is loaded on demand and kept; the pictures are selected into the
 * shared sprite presentation space (sprite.h) and copied to the window with
 * one block copy per frame.  Without ZEPRSRC the window stays as the caller
 * left it: the library has no way to report anything. */
#include "sprite.h"

namespace zepdraw {

SpriteSurface sprite;

namespace {

/* The platform keeps what the bitmap algorithms make until it is given back,
 * and they keep it from call to call: the library gives it back as it is
 * unloaded, so a host that frees the library leaks nothing. */
struct ReleaseOnUnload {
    ~ReleaseOnUnload() { ReleaseBitmapObjects(); }
} releaseOnUnload;

}  // namespace

HDC OpenMemoryDC(HAB hab) { return DevOpenDC(hab, OD_MEMORY, "*", 8, _dcdatablk, 0); }

HPS CreateMemoryPS(HAB hab, HDC dc, LONG cx, LONG cy) {
    SIZEL size{cx, cy};
    return GpiCreatePS(hab, dc, &size, PU_PELS | GPIA_ASSOC);
}

namespace {

constexpr USHORT kSmiley = 5000;
constexpr SHORT kFirstBinky = 5001, kLastBinky = 5018;
constexpr USHORT kNewStepsAfter = 500;  // frames between the smiley's changes of direction

HMODULE resources = 0;
char failName[50];

/* Target lower-left, target upper-right, source lower-left, source upper-right. */
POINTL blit[4]{};

BITMAPINFOHEADER smileyHeader{}, binkyHeader{};
POINTL smiley{};
SHORT dx = 0, dy = 0;
BYTE binkySetUp = 0;
SHORT pictureFrames = 0;

void LoadResources() { DosLoadModule(failName, sizeof failName, "ZEPRSRC", &resources); }

/* Loads a picture into the sprite PS, selected, with its size in header. */
HBITMAP LoadPicture(USHORT id, BITMAPINFOHEADER& header) {
    const HBITMAP hbm = GpiLoadBitmap(sprite.ps, resources, id, 0, 0);
    header.cbFix = sizeof header;
    GpiQueryBitmapParameters(hbm, &header);
    GpiSetBitmap(sprite.ps, hbm);
    return hbm;
}

void SetBlit(LONG x, LONG y, const BITMAPINFOHEADER& header) {
    blit[0] = {x, y};
    blit[1] = {x + header.cx, y + header.cy};
    blit[2] = {0, 0};
    blit[3] = {header.cx, header.cy};
}

/* A step that would carry the corner out of [0, limit] turns round, and the
 * corner stays where it was. */
void Bounce(LONG& position, SHORT& step, LONG limit) {
    position += step;
    if (position < 0 || position > limit) {
        step = SHORT(-step);
        position += step;
    }
}

void StartSmiley(HAB hab) {
    shared.initialised = 1;
    if (_hSmileyBMP) return;  // the picture, its place and its steps carry over
    LoadResources();
    if (!resources) return;
    // Binky or Breakdown may have left their surface here; nothing else holds it.
    if (sprite.ps) GpiDestroyPS(sprite.ps);
    if (sprite.dc) DevCloseDC(sprite.dc);
    sprite.dc = OpenMemoryDC(hab);
    sprite.ps = CreateMemoryPS(hab, sprite.dc, shared.cx, shared.cy);
    _hSmileyBMP = LoadPicture(kSmiley, smileyHeader);
    smiley.x = RandBelow(shared.cx);
    smiley.y = RandBelow(shared.cy);
    dx = SHORT(Rand() % 10 + 1);
    dy = SHORT(Rand() % 10 + 1);
}

/* Makes the sprite context and presentation space anew and goes back to the
 * first picture. */
void SetUpBinky(HAB hab) {
    if (!resources) LoadResources();
    if (resources) {
        if (sprite.dc) DevCloseDC(sprite.dc);
        sprite.dc = OpenMemoryDC(hab);
        if (sprite.ps) GpiDestroyPS(sprite.ps);
        sprite.ps = CreateMemoryPS(hab, sprite.dc, shared.cx, shared.cy);
    }
    shared.step = kFirstBinky;
    binkySetUp = 0;
}

}  // namespace

void BouncingSmileyStep(const DrawCall& call) {
    if (!shared.initialised) StartSmiley(call.hab);
    if (!_hSmileyBMP) return;
    if (++_slopeCount > kNewStepsAfter) {
        do dx = SHORT(Rand() % 60 - 30);
        while (dx == 0);
        do dy = SHORT(Rand() % 40 - 20);
        while (dy == 0);
        _slopeCount = 0;
    }
    GpiBitBlt(call.hps, sprite.ps, 4, blit, ROP_ZERO, BBO_OR);  // last frame's picture goes black
    Bounce(smiley.x, dx, shared.cx);
    Bounce(smiley.y, dy, shared.cy);
    SetBlit(smiley.x, smiley.y, smileyHeader);
    GpiBitBlt(call.hps, sprite.ps, 4, blit, ROP_SRCCOPY, BBO_OR);
    WinInvalidateRect(call.hwnd, nullptr, FALSE);
}

void BinkyStep(const DrawCall& call) {
    if (!shared.initialised) {
        shared.initialised = 1;
        binkySetUp = 1;
    }
    if (binkySetUp) SetUpBinky(call.hab);
    if (!_binkyLoaded) {
        _hBinkyBMP = LoadPicture(USHORT(shared.step), binkyHeader);
        _binkyLoaded = 1;
        // Centred; the offsets are 16-bit, so a picture wider than the window wraps.
        const USHORT x = USHORT(shared.cx / 2 - binkyHeader.cx / 2);
        const USHORT y = USHORT(shared.cy / 2 - binkyHeader.cy / 2);
        SetBlit(x, y, binkyHeader);
    }
    GpiBitBlt(call.hps, sprite.ps, 4, blit, ROP_SRCCOPY, BBO_OR);
    WinInvalidateRect(call.hwnd, nullptr, FALSE);
    if (ULONG(LONG(++pictureFrames)) > ULONG(call.param)) {
        pictureFrames = 0;
        if (++shared.step > kLastBinky) shared.step = kFirstBinky;
        _binkyLoaded = 0;
        GpiSetBitmap(sprite.ps, 0);  // a selected bitmap cannot be deleted
        if (!GpiDeleteBitmap(_hBinkyBMP)) DosBeep(2000, 25);
        WinFillRect(call.hps, &shared.window, CLR_BLACK);
    }
}

}  // namespace zepdraw

extern "C" {

ZEPDRAW_API PSZ _dcdatablk[8] = {nullptr, const_cast<PSZ>("DISPLAY")};

ZEPDRAW_API HBITMAP _hSmileyBMP = 0;
ZEPDRAW_API HBITMAP _hBinkyBMP = 0;
ZEPDRAW_API BYTE _binkyLoaded = 0;

}  // extern "C"
