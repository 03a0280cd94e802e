// bitblt.cpp — GpiBitBlt: block transfers between any two presentation
// spaces (window, desktop, memory) under a raster operation, same-size or
// stretched.  The target clips by its clip region, the source by what it can
// read (pixels whose source lies outside are left alone); a source that
// overlaps the target is read whole before anything is written.
#include "gpi/call.h"
#include "gpi/raster.h"
#include "gpi/rop.h"

namespace zpm {
namespace {

// Source pixels [lo, hi) that target offset i of n covers, out of m: all of
// them when shrinking with BBO_OR / BBO_AND, else the nearest one.
void MapRange(int64_t i, int64_t n, int64_t m, bool combine, int64_t* lo, int64_t* hi) {
    if (n == m) {
        *lo = i;
        *hi = i + 1;
        return;
    }
    if (combine && m > n) {
        *lo = int64_t(__int128(i) * m / n);
        *hi = std::max<int64_t>(*lo + 1, int64_t(__int128(i + 1) * m / n));
        return;
    }
    *lo = std::min<int64_t>(int64_t((__int128(2) * i + 1) * m / (__int128(2) * n)), m - 1);
    *hi = *lo + 1;
}

struct Job {
    Rect dst, src;                    // framebuffer rectangles on target and source
    const Surface* source = nullptr;  // null when the ROP needs none
    Rect readable;                    // of the source
    uint8_t rop = 0xCC;
    ULONG options = BBO_OR;
    Paint pattern;  // the target's area colours and pattern
};

uint32_t PatternPel(const Paint& p, int32_t x, int32_t row) {
    if (!p.pattern) return p.color;
    return p.pattern->set(x, row) ? p.color : p.back;
}

// Same size: source pixel = target pixel + a fixed offset.
void SameSize(Surface& dst, const Job& j, const Rect& area) {
    for (int32_t row = area.y0; row < area.y1; ++row) {
        uint32_t* d = dst.row(row);
        const uint32_t* s =
            j.source ? j.source->row(row - j.dst.y0 + j.src.y0) + (j.src.x0 - j.dst.x0) : nullptr;
        for (int32_t x = area.x0; x < area.x1; ++x)
            d[x] = ApplyRop(j.rop, PatternPel(j.pattern, x, row), s ? s[x] : 0, d[x]);
    }
}

void General(Surface& dst, const Job& j, const Rect& area) {
    int64_t tw = j.dst.width(), th = j.dst.height(), sw = j.src.width(), sh = j.src.height();
    bool combine = j.options != BBO_IGNORE;
    for (int32_t row = area.y0; row < area.y1; ++row) {
        int64_t ry0 = 0, ry1 = 0;
        if (j.source) MapRange(row - j.dst.y0, th, sh, combine, &ry0, &ry1);
        uint32_t* d = dst.row(row);
        for (int32_t x = area.x0; x < area.x1; ++x) {
            uint32_t S = 0;
            if (j.source) {
                int64_t rx0, rx1;
                MapRange(x - j.dst.x0, tw, sw, combine, &rx0, &rx1);
                bool any = false;
                // Only readable source pixels, so the loops are bounded by the source.
                int64_t sy0 = std::max<int64_t>(j.src.y0 + ry0, j.readable.y0);
                int64_t sy1 = std::min<int64_t>(j.src.y0 + ry1, j.readable.y1);
                int64_t sx0 = std::max<int64_t>(j.src.x0 + rx0, j.readable.x0);
                int64_t sx1 = std::min<int64_t>(j.src.x0 + rx1, j.readable.x1);
                for (int64_t sy = sy0; sy < sy1; ++sy) {
                    for (int64_t sx = sx0; sx < sx1; ++sx) {
                        uint32_t v = j.source->at(int32_t(sx), int32_t(sy));
                        S = !any ? v : j.options == BBO_AND ? (S & v) : (S | v);
                        any = true;
                    }
                }
                if (!any) continue;
            }
            d[x] = ApplyRop(j.rop, PatternPel(j.pattern, x, row), S, d[x]);
        }
    }
}

void Execute(Canvas& c, const Job& j) {
    bool same = !j.source || (j.dst.width() == j.src.width() && j.dst.height() == j.src.height());
    for (const Rect& clip : c.clips()) {
        Rect area = j.dst.intersect(clip);
        if (same && j.source) {
            // Only target pixels whose source pixel is readable.
            Rect ok{j.readable.x0 - j.src.x0 + j.dst.x0, j.readable.y0 - j.src.y0 + j.dst.y0,
                    j.readable.x1 - j.src.x0 + j.dst.x0, j.readable.y1 - j.src.y0 + j.dst.y0};
            area = area.intersect(ok);
        }
        if (area.empty()) continue;
        if (same && j.source && j.rop == 0xCC) {
            const uint32_t* s =
                j.source->row(area.y0 - j.dst.y0 + j.src.y0) + (area.x0 - j.dst.x0 + j.src.x0);
            RasterCopy(s, j.source->width(), c.surface()->row(area.y0) + area.x0, c.surface()->width(),
                       area.width(), area.height());
        } else if (same) {
            SameSize(*c.surface(), j, area);
        } else {
            General(*c.surface(), j, area);
        }
        c.touched(area);
    }
}

LONG BitBlt(PresentationSpace& tps, HPS hpsSource, LONG n, const POINTL* pts, LONG lRop, ULONG opts) {
    if (!pts || lRop < 0 || lRop > 0xFF || opts > BBO_IGNORE) return GPI_ERROR;
    Job j;
    j.rop = uint8_t(lRop);
    j.options = opts;
    bool useSrc = RopUsesSource(j.rop);
    if (n != 3 && n != 4 && !(n == 2 && !useSrc)) return GPI_ERROR;
    Target tt = ResolveTarget(tps);
    int64_t tx0 = std::min(pts[0].x, pts[1].x), tx1 = std::max(pts[0].x, pts[1].x);
    int64_t ty0 = std::min(pts[0].y, pts[1].y), ty1 = std::max(pts[0].y, pts[1].y);
    j.dst = tt.devRect(tx0, ty0, tx1, ty1);
    j.pattern = AreaPaint(tps);
    Surface copy;
    if (useSrc) {
        PresentationSpace* sps = Gpi().ps.find(hpsSource);
        if (!sps) return GPI_ERROR;
        Target st = ResolveTarget(*sps);
        int64_t sx0 = pts[2].x, sy0 = pts[2].y, sx1 = sx0 + (tx1 - tx0), sy1 = sy0 + (ty1 - ty0);
        if (n == 4) {
            sx0 = std::min(pts[2].x, pts[3].x);
            sx1 = std::max(pts[2].x, pts[3].x);
            sy0 = std::min(pts[2].y, pts[3].y);
            sy1 = std::max(pts[2].y, pts[3].y);
        }
        if (!st.surface || sx1 == sx0 || sy1 == sy0) return GPI_OK;
        j.src = st.devRect(sx0, sy0, sx1, sy1);
        j.readable = st.readable;
        j.source = st.surface;
        if (st.surface == tt.surface) {
            // Overlap possible: read the part of the source that can be read
            // into a copy first.
            Rect r = j.src.intersect(j.readable);
            if (r.empty()) return GPI_OK;
            copy.resize(r.width(), r.height());
            RasterCopy(st.surface->row(r.y0) + r.x0, st.surface->width(), copy.data(), r.width(), r.width(),
                       r.height());
            j.src = {j.src.x0 - r.x0, j.src.y0 - r.y0, j.src.x1 - r.x0, j.src.y1 - r.y0};
            j.readable = copy.bounds();
            j.source = &copy;
        }
    }
    Canvas c(tt.surface, tt.clip, tt.damage);
    if (!c.empty() && !j.dst.empty()) Execute(c, j);
    return GPI_OK;
}

}  // namespace
}  // namespace zpm

using namespace zpm;

extern "C" {

PM_API LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptl, LONG lRop,
                      ULONG flOptions) {
    return OnPS(
        hpsTarget, "GpiBitBlt",
        [&] {
            char tail[32];
            std::snprintf(tail, sizeof tail, ",0x%X,0x%X", unsigned(lRop), unsigned(flOptions));
            return FormatPoints(aptl, std::clamp<LONG>(lCount, 0, 4)) + tail;
        },
        GPI_ERROR,
        [&](PresentationSpace& ps) { return BitBlt(ps, hpsSource, lCount, aptl, lRop, flOptions); });
}

}  // extern "C"
