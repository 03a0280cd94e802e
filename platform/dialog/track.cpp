// track.cpp — moving and sizing frames by keyboard and mouse.
//
// A track remembers where the frame was and which of its edges follow:
// all four for a move, the grabbed ones for a size.  Every step sets the
// frame from that start and the distance travelled, so a drag never drifts
// and Esc can put the frame back exactly.  A keyboard size picks its edges
// by the first arrow along each axis (Left: the left edge, Up: the top, …).
#include "dialog/track.h"

#include <algorithm>

#include "dialog/controls.h"
#include "dialog/dialog.h"
#include "dialog/dlgnav.h"

namespace zpm {
namespace {

enum Edge : unsigned { kLeft = 1, kRight = 2, kBottom = 4, kTop = 8, kAll = 15 };

constexpr LONG kKeyStep = 8;  // pels per arrow key

struct Track {
    HWND frame = 0;
    TrackKind kind = TrackKind::Move;
    bool keyboard = false;
    unsigned edges = 0;
    SWP start{};
    POINTL grab{};  // the pointer where the drag began, in the parent's coordinates
    LONG dx = 0, dy = 0;
    HWND focusBefore = 0;
};

Track g_track;  // the window system runs on one thread at a time

LONG Title(HWND frame) {
    return (FrameCreateFlags(frame) & FCF_TITLEBAR) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
}

// The frame's place from the start and the distance, kept usable: no
// smaller than its decorations, and with some of its title bar on screen.
void Apply(const Track& t) {
    const LONG b = FrameBorderWidth(FrameCreateFlags(t.frame)), title = Title(t.frame);
    LONG l = t.start.x, bo = t.start.y, r = t.start.x + t.start.cx, tp = t.start.y + t.start.cy;
    if (t.edges & kLeft) l += t.dx;
    if (t.edges & kRight) r += t.dx;
    if (t.edges & kBottom) bo += t.dy;
    if (t.edges & kTop) tp += t.dy;
    const LONG minCx = 2 * b + 3 * std::max<LONG>(title, 8), minCy = 2 * b + title + 8;
    if (r - l < minCx) (t.edges & kLeft) ? l = r - minCx : r = l + minCx;
    if (tp - bo < minCy) (t.edges & kBottom) ? bo = tp - minCy : tp = bo + minCy;
    if (t.edges == kAll && WinQueryWindow(t.frame, QW_PARENT, FALSE) == HWND_DESKTOP) {
        const LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                   sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        const LONG keep = std::max<LONG>(title, 16), cx = r - l, cy = tp - bo;
        l = std::clamp<LONG>(l, keep - cx, std::max<LONG>(keep - cx, sw - keep));
        bo = std::clamp<LONG>(bo, keep - cy, std::max<LONG>(keep - cy, sh - cy));
        r = l + cx;
        tp = bo + cy;
    }
    WinSetWindowPos(t.frame, 0, SHORT(l), SHORT(bo), SHORT(r - l), SHORT(tp - bo), SWP_MOVE | SWP_SIZE);
}

void End(bool keep) {
    Track t = g_track;
    g_track = Track{};
    if (!keep) {
        t.dx = t.dy = 0;
        Apply(t);
    }
    if (!t.keyboard) {
        if (WinQueryCapture(HWND_DESKTOP, FALSE) == t.frame) WinSetCapture(HWND_DESKTOP, 0);
        return;
    }
    HWND back = t.focusBefore;
    if (!back || !WinIsWindow(0, back) || !WinIsChild(back, t.frame) || !CanTakeFocus(back))
        back = NextTabStop(t.frame, 0, TabDir::Next);
    if (back) WinSetFocus(HWND_DESKTOP, back);
}

// The edges a press at p grabs: the title bar moves, the sizing border
// sizes, its corners (as long as the title bar is tall) both ways.
unsigned EdgesAt(HWND frame, POINTL p) {
    RECTL r;
    WinQueryWindowRect(frame, &r);
    const LONG b = FrameBorderWidth(FrameCreateFlags(frame)), title = Title(frame);
    if (title > 0 && p.x >= b && p.x < r.xRight - b && p.y >= r.yTop - b - title && p.y < r.yTop - b)
        return kAll;
    if (!CanSize(frame) || b <= 0) return 0;
    const bool left = p.x < b, right = p.x >= r.xRight - b, bottom = p.y < b, top = p.y >= r.yTop - b;
    if (!(left || right || bottom || top)) return 0;
    // A corner reaches as far along each edge as the title bar is tall.
    const LONG corner = std::max<LONG>(title, 16);
    const bool across = left || right, along = bottom || top;
    unsigned e = 0;
    if (left || (along && p.x < corner)) e |= kLeft;
    if (right || (along && p.x >= r.xRight - corner)) e |= kRight;
    if (bottom || (across && p.y < corner)) e |= kBottom;
    if (top || (across && p.y >= r.yTop - corner)) e |= kTop;
    return e;
}

bool Arrow(Track& t, USHORT vk) {
    LONG sx = 0, sy = 0;
    switch (vk) {
        case VK_LEFT:
            sx = -kKeyStep;
            break;
        case VK_RIGHT:
            sx = kKeyStep;
            break;
        case VK_DOWN:
            sy = -kKeyStep;
            break;
        case VK_UP:
            sy = kKeyStep;
            break;
        default:
            return false;
    }
    if (t.kind == TrackKind::Size) {
        if (sx && !(t.edges & (kLeft | kRight))) t.edges |= sx < 0 ? kLeft : kRight;
        if (sy && !(t.edges & (kBottom | kTop))) t.edges |= sy < 0 ? kBottom : kTop;
    }
    t.dx += sx;
    t.dy += sy;
    Apply(t);
    return true;
}

bool KeyboardMessage(Track& t, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CHAR: {
            USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
            if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) return true;
            if (vk == VK_ESC) {
                End(false);
            } else if (vk == VK_NEWLINE || vk == VK_ENTER) {
                End(true);
            } else {
                Arrow(t, vk);
            }
            return true;
        }
        case WM_BUTTON1DOWN:
        case WM_BUTTON2DOWN:
            End(true);
            return true;
        case WM_SETFOCUS:
            if (!SHORT1FROMMP(mp2)) End(true);  // the focus went elsewhere: stop where it is
            return true;
        default:
            return false;
    }
}

bool MouseMessage(Track& t, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_MOUSEMOVE: {
            SWP now{};
            WinQueryWindowPos(t.frame, &now);
            POINTL p = MousePos(mp1);
            t.dx = now.x + p.x - t.grab.x;
            t.dy = now.y + p.y - t.grab.y;
            Apply(t);
            return true;
        }
        case WM_BUTTON1UP:
            End(true);
            return true;
        case WM_CHAR:
            // Esc during a drag puts the frame back; other keys wait.
            if (!(SHORT1FROMMP(mp1) & KC_KEYUP) && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) &&
                SHORT2FROMMP(mp2) == VK_ESC)
                End(false);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool CanSize(HWND frame) { return FrameCreateFlags(frame) & FCF_SIZEBORDER; }

void BeginKeyboardTrack(HWND frame, TrackKind kind) {
    if (g_track.frame) End(true);
    if (kind == TrackKind::Size && !CanSize(frame)) return;
    Track t;
    t.frame = frame;
    t.kind = kind;
    t.keyboard = true;
    t.edges = kind == TrackKind::Move ? unsigned(kAll) : 0u;
    WinQueryWindowPos(frame, &t.start);
    t.focusBefore = WinQueryFocus(HWND_DESKTOP, FALSE);
    g_track = t;
    // The keys come to the frame itself while it moves.
    WinSetFocus(HWND_DESKTOP, frame);
}

bool BeginMouseTrack(HWND frame, POINTL p) {
    unsigned edges = EdgesAt(frame, p);
    if (!edges) return false;
    if (g_track.frame) End(true);
    Track t;
    t.frame = frame;
    t.kind = edges == kAll ? TrackKind::Move : TrackKind::Size;
    t.edges = edges;
    WinQueryWindowPos(frame, &t.start);
    t.grab = {t.start.x + p.x, t.start.y + p.y};
    g_track = t;
    WinSetCapture(HWND_DESKTOP, frame);
    return true;
}

bool IsTracking(HWND frame) { return frame && g_track.frame == frame; }

bool TrackMessage(HWND frame, USHORT msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
    if (!IsTracking(frame)) return false;
    bool took =
        g_track.keyboard ? KeyboardMessage(g_track, msg, mp1, mp2) : MouseMessage(g_track, msg, mp1, mp2);
    if (took && result) *result = MRFROMSHORT(TRUE);
    return took;
}

}  // namespace zpm
