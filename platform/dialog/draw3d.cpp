// draw3d.cpp — the shared drawing helpers of the controls.
#include "dialog/draw3d.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace zpm::look {

// Lines, frames and bevels all end up here as filled rectangles, so an empty or inverted one draws
// nothing. Rectangles exclude their right and top edges, while HLine and VLine include both end
// points; the +1 and -1 adjustments convert between the two. Text helpers share the font that
// SystemFont measures.
void Fill(HPS hps, const RECTL& r, LONG color) {
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    WinFillRect(hps, &r, color);
}

void HLine(HPS hps, LONG x0, LONG x1, LONG y, LONG color) { Fill(hps, RECTL{x0, y, x1 + 1, y + 1}, color); }

void VLine(HPS hps, LONG x, LONG y0, LONG y1, LONG color) { Fill(hps, RECTL{x, y0, x + 1, y1 + 1}, color); }

// With edges 0 and 10 the lines run at 0 and 9, inside the rectangle.
void Frame(HPS hps, const RECTL& r, LONG color) {
    LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
    if (rt < l || t < b) return;
    HLine(hps, l, rt, b, color);
    HLine(hps, l, rt, t, color);
    VLine(hps, l, b, t, color);
    VLine(hps, rt, b, t, color);
}

void Bevel3D(HPS hps, const RECTL& r, Bevel bv) {
    LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
    // Two rings need at least 4 pixels each way; anything smaller gets a single dark frame.
    if (rt - l < 3 || t - b < 3) return Frame(hps, r, kDark);
    bool up = bv == Bevel::Raised;
    // Outer ring: the light falls from the upper left.
    LONG tl = up ? kLight : kShadow, br = up ? kDark : kLight;
    // Order matters at the corners: the bottom and right lines come later and so own the
    // bottom-left and top-right pixels.
    HLine(hps, l, rt, t, tl);
    VLine(hps, l, b, t, tl);
    HLine(hps, l, rt, b, br);
    VLine(hps, rt, b, t, br);
    // Inner ring.
    LONG itl = up ? kFace : kDark, ibr = up ? kShadow : kFace;
    HLine(hps, l + 1, rt - 1, t - 1, itl);
    VLine(hps, l + 1, b + 1, t - 1, itl);
    HLine(hps, l + 1, rt - 1, b + 1, ibr);
    VLine(hps, rt - 1, b + 1, t - 1, ibr);
}

// Two frames, each one pixel smaller than the rectangle, are offset diagonally. The shadow one
// goes last and wins where they cross.
void Etched(HPS hps, const RECTL& r) {
    Frame(hps, RECTL{r.xLeft + 1, r.yBottom, r.xRight, r.yTop - 1}, kLight);
    Frame(hps, RECTL{r.xLeft, r.yBottom + 1, r.xRight - 1, r.yTop}, kShadow);
}

void FocusRect(HPS hps, const RECTL& r) {
    LONG l = r.xLeft, b = r.yBottom, rt = r.xRight - 1, t = r.yTop - 1;
    if (rt <= l || t <= b) return;
    GpiSetColor(hps, kDark);
    POINTL p;
    // Every second pixel is set, counted from the left edge: for 0 to 9 that is 0, 2, 4, 6 and 8.
    for (LONG x = l; x <= rt; x += 2) {
        p = {x, b};
        GpiSetPel(hps, &p);
        p = {x, t};
        GpiSetPel(hps, &p);
    }
    for (LONG y = b; y <= t; y += 2) {
        p = {l, y};
        GpiSetPel(hps, &p);
        p = {rt, y};
        GpiSetPel(hps, &p);
    }
}

// A distance too large for the rectangle inverts it, which Fill and Frame then ignore.
RECTL Inset(const RECTL& r, LONG d) { return RECTL{r.xLeft + d, r.yBottom + d, r.xRight - d, r.yTop - d}; }

// The rectangle is a copy, so changes WinDrawText makes to it do not reach the caller.
SHORT Text(HPS hps, std::string_view s, RECTL r, LONG fg, LONG bg, USHORT flags) {
    if (s.empty()) return 0;
    std::string copy(s);  // WinDrawText takes a counted string, but keep it terminated
    return WinDrawText(hps, SHORT(copy.size()), copy.c_str(), &r, fg, bg, flags);
}

LONG TextWidth(HPS hps, std::string_view s) {
    if (s.empty()) return 0;
    POINTL box[TXTBOX_COUNT] = {};
    std::string copy(s);
    // If the query fails, the width is estimated from the average character: 5 characters of 7
    // pixels give 35.
    if (!GpiQueryTextBox(hps, LONG(copy.size()), copy.c_str(), TXTBOX_COUNT, box)) {
        return LONG(s.size()) * SystemFont().avgWidth;
    }
    // Measured to the point where following text would start, so trailing spaces count.
    return box[TXTBOX_CONCAT].x - box[TXTBOX_TOPLEFT].x;
}

Font SystemFont() {
    static std::once_flag once;
    static Font font;
    // Measured by the first caller while concurrent ones wait. A failure is not retried: the
    // defaults of Font then stay for the life of the process.
    std::call_once(once, [] {
        HPS hps = WinGetPS(HWND_DESKTOP);
        FONTMETRICS fm{};
        if (hps && GpiQueryFontMetrics(hps, sizeof fm, &fm) && fm.lAveCharWidth > 0 &&
            fm.lMaxAscender + fm.lMaxDescender > 0) {
            font.ascender = fm.lMaxAscender;
            // Widened where needed so that ascender plus descender covers the full line: ascender
            // 12, descender 3 and extent 16 give 4.
            font.descender = std::max<LONG>(fm.lMaxDescender, fm.lMaxBaselineExt - fm.lMaxAscender);
            font.avgWidth = fm.lAveCharWidth;
        }
        if (hps) WinReleasePS(hps);
    });
    return font;
}

}  // namespace zpm::look
