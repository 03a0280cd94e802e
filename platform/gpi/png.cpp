// png.cpp — test access to pixels: raw pel reads and PNG snapshots of what
// a presentation space shows (pm/testing_gpi.h).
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

PM_API BOOL ZpmWritePng(HPS hps, PCSZ path) {
    return QueryPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        Target t = ResolveTarget(ps);
        return path && t.surface && WritePngFile(path, *t.surface, t.readable);
    });
}

}  // extern "C"
