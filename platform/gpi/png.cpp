// png.cpp — access to pixels: raw pel reads and PNG snapshots of what a
// presentation space shows (pm/pels.h), for previews and tests.
#include "drivers/pngfile.h"
#include "gpi/call.h"
#include "pm/pels.h"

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

}  // extern "C"
