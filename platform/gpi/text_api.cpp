// text_api.cpp — GpiCharStringAt, GpiCharString, GpiQueryTextBox and
// GpiQueryFontMetrics on the system font.  The current position moves to
// the end of the string, where a following string continues.
#include <cstring>

#include "gpi/call.h"
#include "gpi/text.h"

namespace zpm {
namespace {

// The start point is taken by value, so ps.pos may be passed in and then overwritten. Without a
// surface the position still moves, since RenderText returns the advance regardless.
LONG DrawString(PresentationSpace& ps, POINTL at, LONG n, PCSZ s) {
    // A null string is accepted only with a count of 0; rejecting negative counts first keeps the
    // size_t cast from wrapping.
    if (n < 0 || (n > 0 && !s)) return GPI_ERROR;
    std::vector<TextChar> chars = DecodeText(s, size_t(n));
    Target t = ResolveTarget(ps);
    Canvas c(t.surface, t.clip, t.damage);
    int64_t adv = RenderText(c, t, at.x, at.y, chars, 0, chars.size(), LinePaint(ps));
    // The sum is formed in 64 bits and clamped, so a string near the right limit stops there
    // instead of wrapping to a negative x.
    ps.pos = {LONG(std::clamp<int64_t>(at.x + adv, INT32_MIN, INT32_MAX)), at.y};
    // Text ends the growing figure of an area, so a later line does not extend it.
    ps.area.figureOpen = false;
    return GPI_OK;
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

PM_API LONG GpiCharStringAt(HPS hps, const POINTL* pptl, LONG lCount, PCSZ pch) {
    return OnPS(
        hps, "GpiCharStringAt", [&] { return Pt(pptl) + "," + FormatText(pch, lCount); }, GPI_ERROR,
        [&](PresentationSpace& ps) { return pptl ? DrawString(ps, *pptl, lCount, pch) : GPI_ERROR; });
}

PM_API LONG GpiCharString(HPS hps, LONG lCount, PCSZ pch) {
    return OnPS(
        hps, "GpiCharString", [&] { return FormatText(pch, lCount); }, GPI_ERROR,
        [&](PresentationSpace& ps) { return DrawString(ps, ps.pos, lCount, pch); });
}

PM_API BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pch, LONG lCount2, PPOINTL aptl) {
    SystemLock lock;
    if (!Gpi().ps.find(hps) || lCount1 < 0 || (lCount1 > 0 && !pch) || lCount2 < 0 || (lCount2 > 0 && !aptl))
        return FALSE;
    const FontMetricsPx& fm = SystemFontMetrics();
    LONG w = LONG(std::min<int64_t>(TextAdvance(DecodeText(pch, size_t(lCount1))), INT32_MAX));
    // The order matches the TXTBOX_ indices, relative to the baseline start. Width 40, ascender 12
    // and descender 3 give (0,12), (0,-3), (40,12), (40,-3) and (40,0), the last being where a
    // following string would begin.
    const POINTL box[TXTBOX_COUNT] = {
        {0, fm.ascender}, {0, -fm.descender}, {w, fm.ascender}, {w, -fm.descender}, {w, 0}};
    // A caller may ask for fewer points; entries past the fifth are left untouched.
    for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptl[i] = box[i];
    return TRUE;
}

PM_API BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfm) {
    SystemLock lock;
    if (!Gpi().ps.find(hps) || !pfm || lMetricsLength < 0) return FALSE;
    const FontMetricsPx& m = SystemFontMetrics();
    FONTMETRICS fm;
    // Clearing the whole record first means that the unused tail of each name is copied out as
    // zeros.
    std::memset(&fm, 0, sizeof fm);
    std::snprintf(fm.szFamilyname, sizeof fm.szFamilyname, "%s", m.family.c_str());
    std::snprintf(fm.szFacename, sizeof fm.szFacename, "%s", m.face.c_str());
    fm.lMaxAscender = m.ascender;
    fm.lMaxDescender = m.descender;
    fm.lInternalLeading = m.internalLeading;
    fm.lExternalLeading = m.externalLeading;
    fm.lAveCharWidth = m.aveCharWidth;
    fm.lMaxCharInc = m.maxCharInc;
    fm.lEmHeight = m.emHeight;
    fm.lMaxBaselineExt = m.baselineExt;
    // A caller with an older, shorter record gets as much as fits.
    std::memcpy(pfm, &fm, std::min<size_t>(size_t(lMetricsLength), sizeof fm));
    return TRUE;
}

}  // extern "C"
