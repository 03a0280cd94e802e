// png.cpp — test access to pixels: raw pel reads and PNG snapshots of what
// a presentation space shows, and the count of live drawing objects
// (pm/testing_gpi.h).
#include "drivers/pngfile.h"
#include "gpi/call.h"
#include "pm/testing_gpi.h"

using namespace zpm;

extern "C" {

PM_API LONG ZpmQueryPelRGB(HPS hps, const POINTL* pptl) {
    return QueryPS(hps, LONG(-1), [&](PresentationSpace& ps) {
        auto rgb = pptl ? ReadPel(ps, *pptl) : std::nullopt;
        return rgb ? LONG(*rgb) : -1;
    });
}

PM_API BOOL ZpmReadPels(HPS hps, LONG cx, LONG cy, PULONG pels) {
    if (!pels || cx < 0 || cy < 0) return FALSE;
    return QueryPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        for (LONG row = 0; row < cy; ++row) {
            for (LONG x = 0; x < cx; ++x) {
                auto rgb = ReadPel(ps, POINTL{x, cy - 1 - row});
                pels[size_t(row) * size_t(cx) + size_t(x)] = rgb ? *rgb : 0;
            }
        }
        return BOOL(TRUE);
    });
}

PM_API BOOL ZpmWritePng(HPS hps, PCSZ path) {
    return QueryPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        Target t = ResolveTarget(ps);
        return path && t.surface && WritePngFile(path, *t.surface, t.readable);
    });
}

PM_API VOID ZpmTestGpiObjectCounts(PZPMGPIOBJECTS counts) {
    if (!counts) return;
    SystemLock lock;
    *counts = {};
    Gpi().bitmaps.forEach([&](uint32_t, Bitmap&) { ++counts->cBitmaps; });
    Gpi().ps.forEach([&](uint32_t, PresentationSpace& ps) {
        ++(ps.kind == PsKind::Memory ? counts->cMemoryPS : counts->cWindowPS);
    });
    Gpi().dc.forEach([&](uint32_t, DeviceContext&) { ++counts->cDC; });
}

PM_API VOID ZpmTestGpiObjects(PULONG pcBitmaps, PULONG pcMemoryPS, PULONG pcDC) {
    ZPMGPIOBJECTS counts;
    ZpmTestGpiObjectCounts(&counts);
    if (pcBitmaps) *pcBitmaps = counts.cBitmaps;
    if (pcMemoryPS) *pcMemoryPS = counts.cMemoryPS;
    if (pcDC) *pcDC = counts.cDC;
}

}  // extern "C"
