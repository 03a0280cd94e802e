// state.h — the objects behind HPS, HDC and HBITMAP, and the tables that
// hold them.  Everything here is used under the SystemLock.
//
// A presentation space draws either into the screen (a window's PS, the
// desktop's PS) or into the bitmap selected into it (a memory PS on a memory
// device context).  ResolveTarget turns a PS into what one drawing call
// needs: the surface, the clip rectangles and the PS origin on the surface.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/surface.h"
#include "core/windraw.h"
#include "gpi/canvas.h"
#include "gpi/colors.h"
#include "gpi/curves.h"
#include "gpi/handles.h"
#include "gpi/paint.h"
#include "pm/gpi.h"

namespace zpm {

struct Bitmap {
    Surface pixels;
    USHORT bitCount = 24;
    HPS selectedIn = 0;
};

struct DeviceContext {
    LONG type = OD_MEMORY;
    HPS ps = 0;  // the PS associated with it, 0 = none
};

enum class PsKind : uint8_t { Window, Memory };

// An open area bracket: the closed figures gathered so far.
struct AreaState {
    bool open = false;
    bool figureOpen = false;  // the last figure still grows with each line
    ULONG flags = 0;
    std::vector<std::vector<PointD>> figures;  // PS coordinates
};

// What GpiResetPS resets and what a CS_OWNPS window keeps between two of
// its presentation spaces.
struct PsAttributes {
    LONG color = CLR_DEFAULT;
    LONG backColor = CLR_DEFAULT;
    Mix mix = Mix::Overpaint;
    Mix backMix = Mix::LeaveAlone;
    LONG pattern = PATSYM_SOLID;
    POINTL pos{0, 0};
    ARCPARAMS arc{1, 1, 0, 0};
    ColorTable colors;
};

struct PresentationSpace : PsAttributes {
    PsKind kind = PsKind::Memory;
    HWND hwnd = 0;       // window PS
    HDC hdc = 0;         // memory PS, 0 once the DC is gone
    HBITMAP bitmap = 0;  // selected bitmap of a memory PS
    SIZEL size{0, 0};

    AreaState area;

    // Cached clip of a window PS, valid while the window tree generation holds.
    uint64_t generation = ~uint64_t(0);
    WindowDrawInfo info;
};

struct GpiTables {
    HandleTable<PresentationSpace> ps{0x50};
    HandleTable<DeviceContext> dc{0x44};
    HandleTable<Bitmap> bitmaps{0x42};
    // Attributes of the last PS released for each CS_OWNPS window.
    std::map<HWND, PsAttributes> kept;
};
GpiTables& Gpi();

struct Target {
    Surface* surface = nullptr;  // null: draws nothing
    std::vector<Rect> clip;
    int64_t ox = 0, oy = 0;  // PS origin on the surface, y up
    Damage damage = Damage::None;

    DevPoint dev(int64_t x, int64_t y) const {
        return {ox + x, int64_t(surface ? surface->height() : 0) - 1 - (oy + y)};
    }
    PointD devD(PointD p) const {
        return {double(ox) + p.x, double(surface ? surface->height() : 0) - 1 - (double(oy) + p.y)};
    }
    // Framebuffer rectangle of a PS rectangle [x0, x1) × [y0, y1) (y up).
    Rect devRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;
    // The part of the surface this PS can read (a window's rectangle, a
    // bitmap's bounds).
    Rect readable;
};

Target ResolveTarget(PresentationSpace& ps);

// The pixel at PS point p, if the PS can read it.
std::optional<uint32_t> ReadPel(PresentationSpace& ps, const POINTL& p);

// The paint of lines and text, and of area interiors (with the pattern).
Paint LinePaint(const PresentationSpace& ps);
Paint AreaPaint(const PresentationSpace& ps);

// A double PS coordinate brought into the range where int64 arithmetic on it
// stays exact and defined.
int64_t ClampCoord(double v);

}  // namespace zpm
