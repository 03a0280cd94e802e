// raster.h — the physical primitives: write pixels of a Surface that the
// caller has already clipped to it.  Everything that draws ends here; none of
// these checks bounds, so every caller clips first (see canvas.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/surface.h"
#include "gpi/paint.h"

namespace zpm {

// n pixels of colour c: what std::fill_n does (the reference), faster.
void FillPixels(uint32_t* px, size_t n, uint32_t c);

// Pixels [x0, x1) of framebuffer row `row`.
void RasterSpan(Surface& s, int32_t row, int32_t x0, int32_t x1, const Paint& p);

// One pixel blended with coverage 0..255 (antialiased text); a mix other
// than overpaint writes the pixel when the coverage is at least half.
void RasterBlend(Surface& s, int32_t x, int32_t row, uint8_t coverage, const Paint& p);

// Copies a w × h block of 32-bit pixels row by row; source and target must
// not overlap (callers of overlapping copies go through a temporary).
void RasterCopy(const uint32_t* src, int32_t srcStride, uint32_t* dst, int32_t dstStride, int32_t w,
                int32_t h);

}  // namespace zpm
