// raster.cpp — the physical primitives (unclipped).
#include "gpi/raster.h"

#include <cstring>

namespace zpm {

// Sixteen pixels a store round; built for AVX2 too where the processor has
// it (a plain loop is not vectorised at -O2).  The clone's resolver runs while
// the library is relocated, before ThreadSanitizer's runtime is up, so that
// build keeps the one portable version.
#if defined(__SANITIZE_THREAD__)
#define ZPM_FILL_CLONES
#else
#define ZPM_FILL_CLONES __attribute__((target_clones("avx2", "default")))
#endif
ZPM_FILL_CLONES void FillPixels(uint32_t* px, size_t n, uint32_t c) {
    typedef uint32_t V8 __attribute__((vector_size(32)));
    const V8 v = {c, c, c, c, c, c, c, c};
    for (; n >= 16; n -= 16, px += 16) {
        std::memcpy(px, &v, sizeof v);
        std::memcpy(px + 8, &v, sizeof v);
    }
    if (n >= 8) {
        std::memcpy(px, &v, sizeof v);
        px += 8;
        n -= 8;
    }
    for (; n > 0; --n) *px++ = c;
}

void RasterSpan(Surface& s, int32_t row, int32_t x0, int32_t x1, const Paint& p) {
    uint32_t* px = s.row(row);
    if (p.pattern == nullptr) {
        if (p.mix == Mix::Overpaint) {
            if (x1 > x0) FillPixels(px + x0, size_t(x1 - x0), p.color);
            return;
        }
        for (int32_t x = x0; x < x1; ++x) px[x] = ApplyMix(p.mix, px[x], p.color);
        return;
    }
    uint8_t bits = p.pattern->rows[row & 7];
    for (int32_t x = x0; x < x1; ++x) {
        if ((bits >> (7 - (x & 7))) & 1)
            px[x] = ApplyMix(p.mix, px[x], p.color);
        else if (p.backMix != Mix::LeaveAlone)
            px[x] = ApplyMix(p.backMix, px[x], p.back);
    }
}

void RasterBlend(Surface& s, int32_t x, int32_t row, uint8_t coverage, const Paint& p) {
    if (coverage == 0) return;
    uint32_t& d = s.at(x, row);
    if (p.mix != Mix::Overpaint) {
        if (coverage >= 128) d = ApplyMix(p.mix, d, p.color);
        return;
    }
    if (coverage == 255) {
        d = p.color;
        return;
    }
    uint32_t a = coverage, na = 255 - coverage;
    auto ch = [&](int shift) {
        uint32_t v = (((p.color >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * na + 127) / 255;
        return v << shift;
    };
    d = ch(16) | ch(8) | ch(0);
}

void RasterCopy(const uint32_t* src, int32_t srcStride, uint32_t* dst, int32_t dstStride, int32_t w,
                int32_t h) {
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(dst + size_t(y) * size_t(dstStride), src + size_t(y) * size_t(srcStride),
                    size_t(w) * sizeof(uint32_t));
}

}  // namespace zpm
