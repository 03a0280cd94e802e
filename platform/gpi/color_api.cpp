// color_api.cpp — colour attributes, mixes and the logical colour table.
#include "gpi/call.h"

namespace zpm {
namespace {

// An index the table does not hold leaves the colour as it was.
BOOL SetColorAttribute(HPS hps, const char* name, LONG lColor, ColorRole role,
                       LONG PresentationSpace::*attr) {
    // The value is resolved only to test it. The attribute keeps the index as given, not the
    // colour found, so GpiQueryColor and GpiQueryBackColor return what was set.
    return BOOL(OnPS(hps, name, NumArg(lColor), FALSE, [&](PresentationSpace& ps) {
        if (!ps.colors.resolve(lColor, role)) return false;
        ps.*attr = lColor;
        return true;
    }));
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

PM_API BOOL GpiSetColor(HPS hps, LONG lColor) {
    return SetColorAttribute(hps, "GpiSetColor", lColor, ColorRole::Foreground, &PresentationSpace::color);
}

PM_API LONG GpiQueryColor(HPS hps) {
    return QueryPS(hps, LONG(CLR_NOINDEX), [](const PresentationSpace& ps) { return ps.color; });
}

PM_API BOOL GpiSetBackColor(HPS hps, LONG lColor) {
    return SetColorAttribute(hps, "GpiSetBackColor", lColor, ColorRole::Background,
                             &PresentationSpace::backColor);
}

PM_API LONG GpiQueryBackColor(HPS hps) {
    return QueryPS(hps, LONG(CLR_NOINDEX), [](const PresentationSpace& ps) { return ps.backColor; });
}

PM_API BOOL GpiSetMix(HPS hps, LONG lMixMode) {
    return BOOL(OnPS(hps, "GpiSetMix", NumArg(lMixMode), FALSE,
                     [&](PresentationSpace& ps) { return MixFromCode(lMixMode, &ps.mix); }));
}

PM_API BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
    return BOOL(OnPS(hps, "GpiSetBackMix", NumArg(lMixMode), FALSE, [&](PresentationSpace& ps) {
        // The default is caught before MixFromCode, which GpiSetMix shares, because the
        // background's default is to leave the target alone.
        if (lMixMode == BM_DEFAULT) {
            ps.backMix = Mix::LeaveAlone;
            return true;
        }
        return MixFromCode(lMixMode, &ps.backMix);
    }));
}

PM_API BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                   PLONG alTable) {
    // The journal text holds the four numbers but not the table's contents.
    return BOOL(OnPS(
        hps, "GpiCreateLogColorTable",
        [&] {
            return std::to_string(flOptions) + "," + std::to_string(lFormat) + "," + std::to_string(lStart) +
                   "," + std::to_string(lCount);
        },
        FALSE,
        [&](PresentationSpace& ps) {
            // These checks come before the format is looked at, so a negative start or count fails
            // even for formats that ignore both. A null table is fine when the count is zero.
            if (lCount < 0 || lStart < 0 || (lCount > 0 && !alTable)) return FALSE;
            switch (lFormat) {
                case LCOLF_DEFAULT:
                    ps.colors.reset();
                    return TRUE;
                case LCOLF_RGB:
                    ps.colors.reset();
                    ps.colors.setRgbMode();
                    return TRUE;
                case LCOLF_CONSECRGB: {
                    // Written as a subtraction because lStart + lCount could overflow. A count
                    // above the maximum makes the left side negative, which is below any valid
                    // start and so is refused too.
                    if (LONG(kMaxColorEntries) - lCount < lStart) return FALSE;
                    ColorTable next = ps.colors;
                    // Without LCOL_RESET the new entries are laid over the existing table, and
                    // indices not named keep their colours.
                    if (flOptions & LCOL_RESET) next.reset();
                    for (LONG i = 0; i < lCount; ++i) next.setEntry(lStart + i, uint32_t(alTable[i]));
                    ps.colors = std::move(next);
                    return TRUE;
                }
                case LCOLF_INDRGB: {
                    // The table holds index and colour pairs, so lCount counts LONGs, two per
                    // entry, and must be even.
                    if (lCount % 2 != 0) return FALSE;
                    // Entries go into a copy because any pair may be refused midway. If the third
                    // of four pairs fails, ps.colors still holds none of the first two.
                    ColorTable next = ps.colors;
                    if (flOptions & LCOL_RESET) next.reset();
                    for (LONG i = 0; i < lCount; i += 2)
                        if (!next.setEntry(alTable[i], uint32_t(alTable[i + 1]))) return FALSE;
                    ps.colors = std::move(next);
                    return TRUE;
                }
                default:
                    return FALSE;
            }
        }));
}

// The screen shows any RGB value; the colours it reports are those of the
// default table, index 0 upwards.
PM_API LONG GpiQueryRealColors(HPS hps, ULONG flOptions, LONG lStart, LONG lCount, PLONG alColors) {
    SystemLock lock;
    if (!Gpi().ps.find(hps) || lStart < 0 || lCount < 0 || (lCount > 0 && !alColors)) return GPI_ALTERROR;
    bool pairs = flOptions & LCOLOPT_INDEX;
    LONG written = 0;
    // A start at or past the end of the default table writes nothing and returns 0, which is not
    // an error.
    for (LONG i = lStart; i < kDefaultColorCount; ++i) {
        if (pairs) {
            // A pair is written whole or not at all: with room for 5 values, two pairs are stored
            // and the fifth slot is left untouched.
            if (written + 2 > lCount) break;
            alColors[written++] = i;
        } else if (written + 1 > lCount) {
            break;
        }
        alColors[written++] = LONG(kDefaultPalette[i]);
    }
    // Counts the LONGs stored, so with LCOLOPT_INDEX it is twice the number of colours.
    return written;
}

PM_API LONG GpiQueryRGBColor(HPS hps, ULONG, LONG lColorIndex) {
    // An index that does not resolve gives the same GPI_ALTERROR as an unknown hps, so the caller
    // cannot tell the two apart. The index is resolved in the foreground role.
    return QueryPS(hps, LONG(GPI_ALTERROR), [&](const PresentationSpace& ps) {
        auto rgb = ps.colors.resolve(lColorIndex, ColorRole::Foreground);
        return rgb ? LONG(*rgb) : GPI_ALTERROR;
    });
}

}  // extern "C"
